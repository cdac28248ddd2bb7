// The event bridge as the library drives it: through the callback pointer the
// bridge registered with the (recording) library.
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "event_bridge/event_bridge.hpp"
#include "recording_library/recording_library.hpp"
#include "support/recording_sink.hpp"

namespace {

using nlohmann::json;
using testing_support::applicationSink;
using testing_support::RecordingSink;

// Registers the bridge with applicationSink(), then takes the callback pointer that the recording
// library stored. Tests therefore drive the bridge only through that pointer, as the library
// would.
class EventBridge : public ::testing::Test {
protected:
    void SetUp() override {
        std::ostringstream out;
        terravo::event_bridge::registerEventBridge(applicationSink(), out);
        callback = recording::registeredCallback();
        // A null pointer means the bridge never reached RegisterDeviceEventCallback, and every
        // test below needs it.
        ASSERT_NE(callback, nullptr);
        // Drops anything a previous test left in the sink.
        applicationSink().clear();
    }

    // What one callback produced: exactly one "mobile_device:event".
    json fire(std::int32_t code, const char* text) {
        // Clearing first means the count below covers only this callback.
        applicationSink().clear();
        callback(code, text);
        auto events = applicationSink().events();
        EXPECT_EQ(events.size(), 1u);
        // On any count other than one, fire returns null, so the caller's comparison fails instead
        // of indexing an empty list.
        if (events.size() != 1) return nullptr;
        EXPECT_EQ(events[0].name, "mobile_device:event");
        return events[0].payload;
    }

    MobileDeviceEventCallback callback = nullptr;
};

// Codes in the bridge's table get their name, and every other code gets "unknown:" plus its
// decimal value. Negative codes and INT32_MIN keep their full sign and digits, e.g. -2147483648.
TEST_F(EventBridge, NamesCodesByTheTableAndEverythingElseUnknown) {
    struct Case {
        std::int32_t code;
        std::string name;
    };
    const std::vector<Case> cases = {
        {0, "device:attached"},     {3, "device:unpaired"},       {7, "device:list_updated"},
        {9, "device:devmode_failed"}, {21, "connection:success"}, {23, "connection:disconnected"},
        {42, "location:failed"},    {60, "tunnel:started"},       {61, "tunnel:stopped"},
        {62, "tunnel:failed"},      {81, "diskimage:downloading"}, {83, "diskimage:ready"},
        {100, "plugin:error"},      {10, "unknown:10"},           {99, "unknown:99"},
        {101, "unknown:101"},       {-1, "unknown:-1"},           {INT32_MIN, "unknown:-2147483648"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        json payload = fire(c.code, R"({"udid":"u1"})");
        EXPECT_EQ(payload, (json{{"eventType", c.code}, {"eventName", c.name}, {"data", {{"udid", "u1"}}}}));
    }
}

// Data is the text as one whole JSON value. Text that does not parse gives null, and that includes
// empty text and a value followed by extra words. A null pointer gives an empty object, and each
// ill-formed byte becomes U+FFFD.
TEST_F(EventBridge, DataIsTheParsedTextOrNull) {
    struct Case {
        const char* text;
        json data;
    };
    const std::vector<Case> cases = {
        {"[]", json::array()},
        {R"([{"udid":"a","connectionType":"USB"}])", json::array({{{"udid", "a"}, {"connectionType", "USB"}}})},
        {R"({"udid":"a","data":{"progress":0.4}})", {{"udid", "a"}, {"data", {{"progress", 0.4}}}}},
        {"not json", nullptr},
        {"", nullptr},
        {R"({"udid":"a"} trailing)", nullptr},
        {nullptr, json::object()},
        {"{\"name\":\"iPad \xC0\xAF\"}", {{"name", "iPad \xEF\xBF\xBD\xEF\xBF\xBD"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        // Code 81 only carries the text here; its name plays no part.
        EXPECT_EQ(fire(81, c.text).at("data"), c.data);
    }
}

TEST_F(EventBridge, LeavesTheLibrarysBufferAlone) {
    // The library owns this buffer. The bridge must repair the invalid byte in a copy, which the
    // comparison afterwards checks.
    char text[] = "{\"udid\":\"\xFF\"}";
    const std::string before(text);
    fire(0, text);
    EXPECT_EQ(std::string(text), before);
}

TEST_F(EventBridge, AFailingSinkNeitherUnwindsIntoTheLibraryNorStopsLaterEvents) {
    // throwOn makes the sink throw for this event name. The callback must not let that exception
    // escape into its C caller.
    applicationSink().throwOn("mobile_device:event");
    callback(0, "{}");
    EXPECT_TRUE(applicationSink().events().empty());
    // fire clears the sink first. This delivery shows that the earlier throw left the bridge able
    // to deliver later events.
    EXPECT_EQ(fire(1, "{}").at("eventName"), "device:detached");
}

TEST_F(EventBridge, SecondRegistrationKeepsTheFirstHandle) {
    RecordingSink other;
    std::ostringstream out;
    // A second registration prints the same line, yet the stored callback still delivers only to
    // the first sink.
    terravo::event_bridge::registerEventBridge(other, out);
    EXPECT_EQ(out.str(), "[EventBridge] Device event callback registered\n");

    recording::registeredCallback()(21, R"({"udid":"u1"})");
    EXPECT_TRUE(other.events().empty());
    EXPECT_EQ(applicationSink().events().size(), 1u);
}

}  // namespace
