/*
 * Tests that rememberFolderOf records the folder of a picked file in a record file and that
 * readLastFolder reads it back. readLastFolder gives std::nullopt when there is no record, when
 * the recorded folder no longer exists, or when the recorded text is a relative path.
 * rememberFolderOf returns false for a relative path or a folder name with a newline. Each test
 * works inside a TempDir that it removes on exit.
 */
#include "lib/last_folder.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using terravo::readLastFolder;
using terravo::rememberFolderOf;

namespace {

struct TempDir {
    // The folder name joins gtest's random seed with the current test's name, so each test gets
    // its own folder and runs with different seeds do not share one.
    fs::path path = fs::temp_directory_path() / ("terravo-last-folder-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    TempDir() { fs::create_directories(path); }
    ~TempDir() { fs::remove_all(path); }
};

}  // namespace

TEST(LastFolder, RemembersTheFolderOfThePickedFileAcrossRestarts) {
    TempDir dir;
    const auto tracks = dir.path / "My Tracks";
    fs::create_directories(tracks);
    // The "data" folder is never created here, so the successful write shows that rememberFolderOf
    // creates the missing folders above the record itself.
    const auto record = dir.path / "data" / "last-folder";
    EXPECT_EQ(readLastFolder(record), std::nullopt);
    ASSERT_TRUE(rememberFolderOf(record, tracks / "walk.gpx"));
    EXPECT_EQ(readLastFolder(record), tracks);
}

TEST(LastFolder, ForgetsAFolderThatIsGoneAndRefusesWhatWouldNotReadBack) {
    TempDir dir;
    const auto gone = dir.path / "gone";
    fs::create_directories(gone);
    const auto record = dir.path / "last-folder";
    ASSERT_TRUE(rememberFolderOf(record, gone / "a.gpx"));
    fs::remove(gone);
    EXPECT_EQ(readLastFolder(record), std::nullopt);

    EXPECT_FALSE(rememberFolderOf(record, "relative/a.gpx"));
    // A newline inside a folder name would split the stored text, so the path could not come back
    // as one folder; the call refuses it instead.
    EXPECT_FALSE(rememberFolderOf(record, dir.path / "two\nlines" / "a.gpx"));
    // A relative path written straight into the record is rejected on reading too, not only on
    // writing.
    std::ofstream(record) << "relative\n";
    EXPECT_EQ(readLastFolder(record), std::nullopt);
}
