// The device set-up steps: order of the library calls and the diagnostic lines.
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "lib/setup.hpp"
#include "recording_library/recording_library.hpp"
#include "support/recording_sink.hpp"

namespace {

using nlohmann::json;
using testing_support::applicationSink;
using recording::Call;

struct Lines {
    std::string out;
    std::string err;
};

// Runs the real set-up against the recording library and returns what it wrote to each stream.
Lines runSetup(const std::optional<std::filesystem::path>& logDir) {
    std::ostringstream out, err;
    terravo::runSetup(logDir, applicationSink(), out, err);
    return {out.str(), err.str()};
}

const std::string kRegistered = "[EventBridge] Device event callback registered\n";

class DeviceSetup : public ::testing::Test {
protected:
    // Forgets calls, answers and texts before each test; the bridge's registered callback stays.
    void SetUp() override { recording::reset(); }
};

// SetLogDir, Initialize and the registration must come in this order. The registration's argument
// true means a non-null callback was passed.
TEST_F(DeviceSetup, CallsSetLogDirInitializeAndRegistersInThatOrder) {
    Lines lines = runSetup(std::filesystem::path("/home/u/.config/com.pinshift.app"));
    EXPECT_EQ(recording::calls(), (std::vector<Call>{{"SetLogDir", {"/home/u/.config/com.pinshift.app"}},
                                                     {"Initialize", json::array()},
                                                     {"RegisterDeviceEventCallback", {true}}}));
    EXPECT_EQ(lines.err, "");
    EXPECT_EQ(lines.out, kRegistered);
}

TEST_F(DeviceSetup, WithoutALogFolderSkipsSetLogDirSilently) {
    // With no folder, SetLogDir is not called and nothing is printed to err.
    Lines lines = runSetup(std::nullopt);
    EXPECT_EQ(recording::calls(),
              (std::vector<Call>{{"Initialize", json::array()}, {"RegisterDeviceEventCallback", {true}}}));
    EXPECT_EQ(lines.err, "");
}

// Both calls fail. The SetLogDir line carries a fixed text, while the Initialize line carries
// GetLastPluginError's text; set-up frees that text, leaving one free and nothing outstanding.
TEST_F(DeviceSetup, FailuresLeaveOneLineEachAndSetUpGoesOn) {
    recording::answer("SetLogDir", -1);
    recording::answer("Initialize", -1);
    recording::answerText("GetLastPluginError", "Scenario '/tmp/s.json': not valid JSON");
    Lines lines = runSetup(std::filesystem::path("/nowhere"));

    EXPECT_EQ(lines.err,
              "[Setup] Failed to set log dir: Failed to set log dir\n"
              "[Setup] Failed to initialize mobile_device: Scenario '/tmp/s.json': not valid JSON\n");
    EXPECT_EQ(lines.out, kRegistered);
    // Registration still happens after both failures.
    EXPECT_EQ(recording::calls().back(), (Call{"RegisterDeviceEventCallback", {true}}));
    EXPECT_EQ(recording::textsFreed(), 1u);
    EXPECT_EQ(recording::outstandingTexts(), 0u);
}

// Each platform gives a folder name that is not valid UTF-8, and SetLogDir must receive it with
// U+FFFD in place of the bad unit or byte.
TEST_F(DeviceSetup, LogFolderThatIsNotUtf8IsHandedOverRepaired) {
#ifdef _WIN32
    // Windows folder names are UTF-16 and may hold an unpaired surrogate.
    runSetup(std::filesystem::path(std::wstring{L'C', L':', L'\\', 0xD800, L'u'}));
    EXPECT_EQ(recording::calls().front(), (Call{"SetLogDir", {"C:\\\xEF\xBF\xBDu"}}));
#else
    runSetup(std::filesystem::path("/home/\xFFu/.config"));
    EXPECT_EQ(recording::calls().front(), (Call{"SetLogDir", {"/home/\xEF\xBF\xBDu/.config"}}));
#endif
}

}  // namespace
