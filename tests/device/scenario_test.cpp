// Scenario files: every kept file loads; a bad one is refused with a clear line
// and Initialize fails with the same reason, without bringing anything down.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/sim_harness.hpp"

namespace {

using testing_support::take;

// Calls Cleanup before and after each test, so every Initialize starts from an uninitialised
// library. The call log is off and the time scale is set.
class ScenarioFiles : public ::testing::Test {
protected:
    void SetUp() override {
        Cleanup();
        unsetenv("TERRAVO_SIM_LOG");
        setenv("TERRAVO_SIM_TIME_SCALE", testing_support::kTestTimeScale, 1);
    }
    void TearDown() override {
        Cleanup();
        unsetenv("TERRAVO_SIM_SCENARIO");
        unsetenv("TERRAVO_SIM_TIME_SCALE");
        unsetenv("TERRAVO_SIM_LOG");
    }
};

TEST_F(ScenarioFiles, EveryKeptScenarioLoads) {
    int files = 0;
    // DEVICESIM_SCENARIO_DIR names the folder of kept scenarios. Only .json files count, and a
    // failure shows the library's last error text.
    for (const auto& entry : std::filesystem::directory_iterator(DEVICESIM_SCENARIO_DIR)) {
        if (entry.path().extension() != ".json") continue;
        ++files;
        SCOPED_TRACE(entry.path().string());
        setenv("TERRAVO_SIM_SCENARIO", entry.path().string().c_str(), 1);
        EXPECT_EQ(Initialize(), 0) << take(GetLastPluginError());
        // Cleanup before the next file, so each Initialize loads its own file.
        Cleanup();
    }
    // An empty or wrong folder would otherwise let the loop pass without checking anything.
    EXPECT_GT(files, 0);
}

struct BadFile {
    const char* name;
    std::string content;   // written to a file unless `path` is set
    std::string reason;    // a part of the expected reason
};

TEST_F(ScenarioFiles, BadScenariosAreRefusedWithTheirReason) {
    // The minimal valid device fields. Each case below breaks one rule next to them.
    const std::string device = R"("udid":"u1","connectionTypes":["USB"])";
    // Each reason names the JSON path of the bad value, e.g. devices[1] for the second device in
    // duplicate-udid.
    const std::vector<BadFile> cases = {
        {"not-json", "{\"devices\": [", "not valid JSON"},
        {"empty", "", "not valid JSON"},
        {"not-object", "[]", "the scenario must be an object"},
        {"no-devices", "{}", "devices is required"},
        {"devices-not-list", R"({"devices":{}})", "devices must be a list"},
        {"wrong-bool", R"({"devices":[{)" + device + R"(,"isPaired":"yes"}]})", "devices[0].isPaired must be true or false"},
        {"missing-udid", R"({"devices":[{"connectionTypes":["USB"]}]})", "devices[0].udid is required"},
        {"no-types", R"({"devices":[{"udid":"u1","connectionTypes":[]}]})", "devices[0].connectionTypes must be a non-empty list"},
        {"unknown-key", R"({"devices":[{)" + device + R"(,"isPared":true}]})", "devices[0].isPared is not a known key"},
        {"bad-outcome", R"({"devices":[{)" + device + R"(,"pairing":{"outcome":"maybe"}}]})",
         "devices[0].pairing.outcome must be one of \"trust\", \"deny\", \"timeout\", \"fail\", \"none\""},
        {"negative-delay", R"({"devices":[{)" + device + R"(,"connection":{"stepMs":-5}}]})",
         "devices[0].connection.stepMs must be a number of milliseconds"},
        {"bad-timeline", R"({"devices":[{)" + device + R"(,"timeline":[{"atMs":5,"action":"explode"}]}]})",
         "devices[0].timeline[0].action must be one of"},
        {"odd-hex", R"({"devices":[{)" + device + R"(,"rawTexts":{"name":"4d7"}}]})",
         "devices[0].rawTexts.name must be hexadecimal bytes"},
        {"not-hex", R"({"devices":[{)" + device + R"(,"rawTexts":{"productType":"zz"}}]})",
         "devices[0].rawTexts.productType must be hexadecimal bytes"},
        {"raw-udid", R"({"devices":[{)" + device + R"(,"rawTexts":{"udid":"41"}}]})", "devices[0].rawTexts.udid is not a known key"},
        {"duplicate-udid", R"({"devices":[{)" + device + "},{" + device + "}]}", "devices[1].udid repeats \"u1\""},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own file name, so the cases never read one another's content.
        auto path = testing_support::tempFile(std::string("bad-") + c.name);
        std::ofstream(path) << c.content;
        setenv("TERRAVO_SIM_SCENARIO", path.string().c_str(), 1);

        ::testing::internal::CaptureStderr();
        // One failure reaches three places: a nonzero status, GetLastPluginError, and exactly one
        // stderr line with the [mobile_device] prefix. The reason also contains the file's path.
        EXPECT_NE(Initialize(), 0);
        const std::string err = ::testing::internal::GetCapturedStderr();
        const std::string reason = take(GetLastPluginError());
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        EXPECT_NE(reason.find(path.string()), std::string::npos) << "the reason names the file: " << reason;
        EXPECT_EQ(err, "[mobile_device] " + reason + "\n");
    }

    // A failed Initialize leaves the library usable.
    unsetenv("TERRAVO_SIM_SCENARIO");
    // Sixteen failed loads in a row still leave the library able to initialise with the built-in
    // scenario.
    EXPECT_EQ(Initialize(), 0) << take(GetLastPluginError());
}

TEST_F(ScenarioFiles, UnreadableFilesAndBadSettingsAreRefused) {
    struct Case {
        const char* variable;
        std::string value;
        std::string reason;
    };
    const auto dir = std::filesystem::temp_directory_path();
    // The cases cover a missing file, a folder given as the scenario, a non-numeric scale, a zero
    // scale, and a log path whose folder does not exist.
    const std::vector<Case> cases = {
        {"TERRAVO_SIM_SCENARIO", "/nonexistent/scenario.json", "cannot be read (No such file or directory)"},
        {"TERRAVO_SIM_SCENARIO", dir.string(), "cannot be read (it is a folder)"},
        {"TERRAVO_SIM_TIME_SCALE", "fast", "TERRAVO_SIM_TIME_SCALE must be a positive number"},
        {"TERRAVO_SIM_TIME_SCALE", "0", "TERRAVO_SIM_TIME_SCALE must be a positive number"},
        {"TERRAVO_SIM_LOG", "/nonexistent/calls.jsonl", "Simulator log '/nonexistent/calls.jsonl' cannot be opened"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        setenv(c.variable, c.value.c_str(), 1);
        ::testing::internal::CaptureStderr();
        EXPECT_NE(Initialize(), 0);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(take(GetLastPluginError()).find(c.reason), std::string::npos);
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
        // Unsets only the variable this case changed, then restores the time scale, because two
        // cases replace it.
        unsetenv(c.variable);
        setenv("TERRAVO_SIM_TIME_SCALE", testing_support::kTestTimeScale, 1);
    }
}

TEST_F(ScenarioFiles, LogFolderMustBeAFolder) {
    auto file = testing_support::tempFile("not-a-folder");
    std::ofstream(file) << "x";
    // An empty string and a regular file are both refused as log folders.
    EXPECT_NE(SetLogDir(""), 0);
    EXPECT_NE(SetLogDir(file.string().c_str()), 0);
    // The process id keeps this folder apart from other runs, and it is removed first so the test
    // starts with no folder at all.
    auto folder = file.parent_path() / ("logs-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    EXPECT_EQ(SetLogDir(folder.string().c_str()), 0);
    unsetenv("TERRAVO_SIM_SCENARIO");
    ASSERT_EQ(Initialize(), 0);
    // The folder need not exist beforehand: after SetLogDir accepts it, Initialize leaves
    // mobile_device.log inside it.
    EXPECT_TRUE(std::filesystem::exists(folder / "mobile_device.log"));
    std::filesystem::remove_all(folder);
}

}  // namespace
