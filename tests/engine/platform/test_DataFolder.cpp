/*
 * Tests the choice of data folder and the whole-file helpers against real directories. The
 * override outlives a single call, so the first test clears it before it ends. The other tests
 * hand full paths to the helpers and do not depend on it.
 */
#include "engine/platform/DataFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "tests/engine/platform/TempDir.h"

namespace wb {
namespace {

namespace fs = std::filesystem;

TEST(DataFolder, OverrideIsCreatedAndUsedWithoutTrailingSeparator) {
    test::TempDir dir;
    ASSERT_TRUE(DataFolder::setOverride(dir.file("a/b/")));
    EXPECT_EQ(DataFolder::path(), dir.file("a/b"));
    EXPECT_TRUE(fs::is_directory(dir.file("a/b")));
    EXPECT_EQ(DataFolder::file("CustomPlanetSaveGameData2"), dir.file("a/b/CustomPlanetSaveGameData2"));

    LogCapture log;
    EXPECT_FALSE(DataFolder::setOverride(""));
    // A regular file already holds this name, so no directory can be made there and the override
    // must be refused.
    std::ofstream(dir.file("plainfile")) << "x";
    EXPECT_FALSE(DataFolder::setOverride(dir.file("plainfile")));
    EXPECT_EQ(DataFolder::path(), dir.file("a/b"));  // unchanged by the failures

    DataFolder::clearOverride();
    EXPECT_NE(DataFolder::path(), dir.file("a/b"));
    EXPECT_FALSE(DataFolder::path().empty());
    EXPECT_NE(DataFolder::path().back(), '/');
}

TEST(DataFolder, FilesRoundTripAndReplaceAtomically) {
    test::TempDir dir;
    const std::string path = dir.file("slot");
    EXPECT_FALSE(DataFolder::exists(path));
    EXPECT_FALSE(DataFolder::readFile(path));
    // The explicit length of 8 keeps the leading NUL byte, where a plain C string would end at
    // once.
    const std::string binary("\x00\x01\xff text", 8);
    ASSERT_TRUE(DataFolder::writeFile(path, binary));
    EXPECT_EQ(DataFolder::readFile(path), binary);
    ASSERT_TRUE(DataFolder::writeFile(path, ""));
    // An empty file reads back as an empty string, which is distinct from the failed read of an
    // absent file above.
    EXPECT_EQ(DataFolder::readFile(path), "");
    EXPECT_TRUE(DataFolder::exists(path));
    // Only the file itself is left: no temporaries.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    EXPECT_TRUE(DataFolder::remove(path));
    EXPECT_FALSE(DataFolder::exists(path));
    EXPECT_TRUE(DataFolder::remove(path));  // already gone
}

TEST(DataFolder, FailedWriteKeepsTheOldFileAndLogs) {
    test::TempDir dir;
    LogCapture log;
    EXPECT_FALSE(DataFolder::writeFile(dir.file("missing/folder/file"), "x"));
    EXPECT_FALSE(log.lines().empty());
    // Renaming over a directory fails: the directory must survive and no temporary remain.
    fs::create_directory(dir.file("occupied"));
    EXPECT_FALSE(DataFolder::writeFile(dir.file("occupied"), "x"));
    EXPECT_TRUE(fs::is_directory(dir.file("occupied")));
    // The one entry is the occupied directory itself, so the earlier failed write did not create
    // the missing folder either.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    EXPECT_FALSE(DataFolder::readFile(dir.file("occupied")));
    EXPECT_FALSE(DataFolder::exists(dir.file("occupied")));
}

}  // namespace
}  // namespace wb
