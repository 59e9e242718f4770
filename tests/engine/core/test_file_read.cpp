// The one whole-file reader: what it refuses, by name, and what it reads exactly.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace wb {
namespace {

namespace fs = std::filesystem;

TEST(FileRead, RefusesWhatIsNotAFileByNameAndReadsFilesExactly) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("wb-read-" + std::to_string(::getpid()));
    fs::create_directories(dir / "folder");
    // The length is given because the first byte is zero: without it the string would end there
    // and be empty.
    const std::string bytes("\x00\x01 text\xff", 8);
    std::ofstream(dir / "file", std::ios::binary) << bytes;
    // Opening and closing the stream is enough to create a file of zero bytes.
    std::ofstream(dir / "empty");
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);  // opening must not wait for a writer

    struct Case {
        std::string path;
        std::size_t limit;
        std::string why;  // "" when the read succeeds
    };
    // The limit is inclusive: the 8-byte file passes with a limit of 8 and is refused with 7.
    const Case cases[] = {
        {(dir / "file").string(), kMaxFileBytes, ""},
        {(dir / "file").string(), 8, ""},
        {(dir / "empty").string(), kMaxFileBytes, ""},
        {(dir / "file").string(), 7, ": it is larger than 7 bytes"},
        {(dir / "folder").string(), kMaxFileBytes, ": it is a directory"},
        {(dir / "pipe").string(), kMaxFileBytes, ": it is a pipe"},
        {"/dev/null", kMaxFileBytes, ": it is a device"},
        {(dir / "absent").string(), kMaxFileBytes, ": No such file or directory"},
        {"", kMaxFileBytes, ": no file named"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const FileContents got = readWholeFile(c.path, c.limit);
        if (c.why.empty()) {
            EXPECT_TRUE(got.ok()) << got.error;
            EXPECT_EQ(got.data, c.path.find("empty") != std::string::npos ? "" : bytes);
        } else {
            EXPECT_FALSE(got.ok());
            // The message is built from the path and the reason, so an empty path gives "cannot
            // read : no file named".
            EXPECT_EQ(got.error, "cannot read " + c.path + c.why);
            EXPECT_TRUE(got.data.empty());
            // Only the absent file counts as missing, which lets a caller tell it from a path that
            // exists but cannot be read as a file.
            EXPECT_EQ(got.missing, c.path.find("absent") != std::string::npos);
        }
    }

    // Asset reads go through it, and a refused one is a counted failure with the path in the log.
    LogCapture log;
    // The counter is shared by the whole process, so the test compares it with its earlier value.
    const long before = Resources::failureCount();
    // Old contents show that a failed read empties the output instead of leaving it as it was.
    std::string out = "stale";
    EXPECT_FALSE(Resources::readFile((dir / "folder").string(), out));
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(Resources::failureCount(), before + 1);
    EXPECT_TRUE(
        log.contains(LogLevel::Error, "cannot read " + (dir / "folder").string() + ": it is a directory"));
    EXPECT_TRUE(Resources::readFile((dir / "file").string(), out));
    EXPECT_EQ(out, bytes);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace wb
