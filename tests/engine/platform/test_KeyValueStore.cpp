/*
 * Exercises the typed key-value store and the Prefs facade over it, mostly on real SQLite files. A
 * value is visible in its own store at once but reaches the file only through save or the
 * destructor, so tests open another store on the same path to see what was written. The damage
 * tests change the file behind the store's back: a file that cannot be used is moved aside and
 * replaced, while single bad rows are skipped. The Prefs tests share one static store and close it
 * before they end.
 */
#include "engine/platform/KeyValueStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Prefs.h"
#include "tests/engine/platform/TempDir.h"

namespace wb {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Gives the exact bit pattern, because == cannot check these values: NaN never equals itself, and
// -0.0 equals 0.0.
std::uint32_t bitsOf(float f) {
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

TEST(KeyValueStore, GetReturnsFallbackForAbsentKeysAndOtherTypes) {
    KeyValueStore store{std::string()};
    EXPECT_EQ(store.getInt("missing", 7), 7);
    EXPECT_EQ(store.getFloat("missing", 2.5f), 2.5f);
    EXPECT_EQ(store.getString("missing", "x"), "x");

    store.setInt("i", 3);
    store.setFloat("f", 1.5f);
    store.setString("s", "12");
    // A number is not converted between types: the integer 3 is not offered as 3.0f, and the
    // caller gets its fallback.
    EXPECT_EQ(store.getFloat("i", -1.0f), -1.0f);
    EXPECT_EQ(store.getString("i", "d"), "d");
    EXPECT_EQ(store.getInt("f", -1), -1);
    EXPECT_EQ(store.getString("f", "d"), "d");
    EXPECT_EQ(store.getInt("s", -1), -1);  // no parsing of "12"
    EXPECT_EQ(store.getFloat("s", -1.0f), -1.0f);

    // Setting another type replaces the value and its type.
    store.setString("i", "now text");
    EXPECT_EQ(store.getInt("i", -1), -1);
    EXPECT_EQ(store.getString("i"), "now text");
    EXPECT_TRUE(store.hasKey("i"));
    store.deleteKey("i");
    EXPECT_FALSE(store.hasKey("i"));
    store.deleteKey("never there");
    store.deleteAll();
    EXPECT_FALSE(store.hasKey("f"));
    EXPECT_TRUE(store.save());
}

TEST(KeyValueStore, ValuesSurviveReopenExactly) {
    TempDir dir;
    const std::string path = dir.file("prefs.db");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Length 3 keeps the NUL in the middle. The string is used below as both key and value, so
    // neither may be cut at the NUL.
    const std::string withNul("a\0b", 3);
    {
        KeyValueStore store(path);
        ASSERT_TRUE(store.isPersistent());
        store.setInt("min", std::numeric_limits<std::int32_t>::min());
        store.setInt("max", std::numeric_limits<std::int32_t>::max());
        store.setFloat("nan", nan);
        store.setFloat("negzero", -0.0f);
        store.setFloat("inf", -std::numeric_limits<float>::infinity());
        store.setFloat("tiny", std::numeric_limits<float>::denorm_min());
        store.setString("empty", "");
        store.setString("utf8", "Zerst\xc3\xb6rung \xe6\x98\x9f");
        store.setString(withNul, withNul);
        store.setString("", "empty key");
        store.setInt("gone", 1);
        EXPECT_TRUE(store.save());
        // The key is already in the file by now, so the destructor has to write the deletion as
        // well as new values.
        store.deleteKey("gone");
        store.setInt("unsaved", 5);  // written by the destructor
    }
    KeyValueStore store(path);
    EXPECT_EQ(store.getInt("min"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(store.getInt("max"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(bitsOf(store.getFloat("nan")), bitsOf(nan));
    EXPECT_EQ(bitsOf(store.getFloat("negzero")), bitsOf(-0.0f));
    EXPECT_EQ(store.getFloat("inf"), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(store.getFloat("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_TRUE(store.hasKey("empty"));
    // A stored empty string is a value, so the fallback must not be used.
    EXPECT_EQ(store.getString("empty", "fallback"), "");
    EXPECT_EQ(store.getString("utf8"), "Zerst\xc3\xb6rung \xe6\x98\x9f");
    EXPECT_EQ(store.getString(withNul), withNul);
    EXPECT_EQ(store.getString(""), "empty key");
    EXPECT_FALSE(store.hasKey("gone"));
    EXPECT_EQ(store.getInt("unsaved"), 5);

    // The clear and the new key go out in one save. The clear must take effect first, or it would
    // remove the new key too.
    store.deleteAll();
    store.setInt("after clear", 1);
    EXPECT_TRUE(store.save());
    KeyValueStore cleared(path);
    EXPECT_FALSE(cleared.hasKey("min"));
    EXPECT_EQ(cleared.getInt("after clear"), 1);
}

TEST(KeyValueStore, OnlySavedValuesReachTheFile) {
    TempDir dir;
    const std::string path = dir.file("prefs.db");
    KeyValueStore writer(path);
    writer.setInt("a", 1);
    // The temporary store reads the file while the writer is still open, so it sees only what was
    // saved.
    EXPECT_FALSE(KeyValueStore(path).hasKey("a"));
    ASSERT_TRUE(writer.save());
    EXPECT_EQ(KeyValueStore(path).getInt("a"), 1);
}

// Writes a store with enough keys to span several pages, so damage can land past the header.
void writeLargeStore(const std::string& path) {
    KeyValueStore store(path);
    // 400 values of 100 bytes make 40000 bytes, more than nine pages of 4096, so the file reaches
    // well past the offsets damaged below.
    for (int i = 0; i < 400; ++i)
        store.setString("key" + std::to_string(i), std::string(100, 'v'));
    ASSERT_TRUE(store.save());
}

void overwrite(const std::string& path, std::size_t offset, std::size_t count) {
    // Opening for both reading and writing keeps the existing content; an output-only stream would
    // cut the file to nothing.
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(offset));
    // The cast keeps the low byte, so the pattern runs 0xa5, 0xa4, 0xa7 and repeats after 256
    // bytes.
    for (std::size_t i = 0; i < count; ++i)
        f.put(static_cast<char>(0xa5 ^ i));
}

TEST(KeyValueStore, UnreadableFileIsMovedAsideAndStoreStartsEmpty) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*damage)(const std::string& path);
    };
    const Case cases[] = {
        {"text file",
         [](const std::string& p) { std::ofstream(p) << "these are not the settings you want\n"; }},
        {"damaged header",
         [](const std::string& p) {
             writeLargeStore(p);
             // The first 100 bytes are the SQLite database header.
             overwrite(p, 0, 100);
         }},
        {"damaged inner page",
         [](const std::string& p) {
             writeLargeStore(p);
             // Offset 12296 is 8 bytes into the fourth page of 4096, and 2000 bytes stay inside
             // that page. The header remains intact, so the damage shows only when deeper pages
             // are read.
             overwrite(p, 4096 * 3 + 8, 2000);
         }},
        {"another program's database",
         [](const std::string& p) {
             sqlite3* db = nullptr;
             sqlite3_open(p.c_str(), &db);
             // This is a healthy SQLite file with a table of the expected name but other columns,
             // so being readable is not enough for a file to be accepted.
             sqlite3_exec(db, "CREATE TABLE prefs(name TEXT, data BLOB)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
        {"truncated to half",
         [](const std::string& p) {
             writeLargeStore(p);
             fs::resize_file(p, fs::file_size(p) / 2);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file("prefs.db");
        c.damage(path);
        // Fold the write-ahead log into the file so the damage is what a reader sees.
        fs::remove(path + "-wal");
        // Removing a file that does not exist is no error, so this also suits the cases that leave
        // no log behind.
        fs::remove(path + "-shm");
        // Measured before the store opens, since opening moves this file away and puts a new one
        // at the same path.
        const auto damagedSize = fs::file_size(path);

        LogCapture log;
        {
            KeyValueStore store(path);
            EXPECT_TRUE(store.isPersistent());
            EXPECT_FALSE(store.hasKey("key1"));
            ASSERT_FALSE(store.movedAsidePath().empty());
            // Searching with rfind from position 0 tests for a prefix; the rest of the name after
            // ".corrupt-" is left open.
            EXPECT_EQ(store.movedAsidePath().rfind(path + ".corrupt-", 0), 0u) << store.movedAsidePath();
            EXPECT_EQ(fs::file_size(store.movedAsidePath()), damagedSize);  // kept as it was
            store.setInt("fresh", 9);
            EXPECT_TRUE(store.save());
        }
        bool logged = false;
        for (const auto& line : log.lines()) {
            logged = logged ||
                     (line.level == LogLevel::Error && line.text.find("moved it to") != std::string::npos);
        }
        EXPECT_TRUE(logged);
        // The first store is closed by now. The replacement file must load normally and must not
        // be moved aside again.
        KeyValueStore reopened(path);
        EXPECT_EQ(reopened.getInt("fresh"), 9);
        EXPECT_TRUE(reopened.movedAsidePath().empty());
    }
}

TEST(KeyValueStore, FileThatCannotBeOpenedFallsBackToMemoryAndSaveFails) {
    TempDir dir;
    LogCapture log;
    // The parent folders do not exist. There is no damaged file to move, so the store works for
    // the session, but save must admit that nothing was kept.
    KeyValueStore store(dir.file("no/such/folder/prefs.db"));
    EXPECT_FALSE(store.isPersistent());
    EXPECT_TRUE(store.movedAsidePath().empty());
    store.setInt("a", 1);
    EXPECT_EQ(store.getInt("a"), 1);
    EXPECT_FALSE(store.save());
    EXPECT_FALSE(log.lines().empty());
}

TEST(KeyValueStore, MalformedRowsAreSkippedOthersLoad) {
    TempDir dir;
    const std::string path = dir.file("prefs.db");
    {
        // Lets the store create its own table first, which the raw inserts below need.
        KeyValueStore store(path);
        store.setInt("good", 4);
        ASSERT_TRUE(store.save());
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // Each row breaks one rule. 4294967296 is 2^32, which would turn into 0 if it were cut to 32
    // bits; the others hold text where an integer belongs, an unknown type number, and NULL for a
    // float.
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO prefs VALUES('big', 0, 4294967296);"
                           "INSERT INTO prefs VALUES('textint', 0, 'x');"
                           "INSERT INTO prefs VALUES('oddtype', 9, 1);"
                           "INSERT INTO prefs VALUES('nullfloat', 1, NULL);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    LogCapture log;
    KeyValueStore store(path);
    EXPECT_EQ(store.getInt("good"), 4);
    for (const char* key : {"big", "textint", "oddtype", "nullfloat"})
        EXPECT_FALSE(store.hasKey(key)) << key;
    EXPECT_TRUE(store.movedAsidePath().empty());
    // Exactly one line for each bad row, and none for the good one.
    EXPECT_EQ(log.lines().size(), 4u);
}

TEST(Prefs, FacadeUsesTheOpenedStore) {
    TempDir dir;
    const std::string path = dir.file("settings.db");
    ASSERT_TRUE(Prefs::open(path));
    Prefs::setInt("TimesLoaded", 3);
    Prefs::setFloat("volume", 0.25f);
    Prefs::setString("USER_LOCALE", "English");
    EXPECT_TRUE(Prefs::save());
    Prefs::close();

    // Opened again after the close, so the values checked next come from the file.
    ASSERT_TRUE(Prefs::open(path));
    EXPECT_EQ(Prefs::getInt("TimesLoaded"), 3);
    EXPECT_EQ(Prefs::getFloat("volume"), 0.25f);
    EXPECT_EQ(Prefs::getString("USER_LOCALE"), "English");
    Prefs::deleteKey("TimesLoaded");
    EXPECT_FALSE(Prefs::hasKey("TimesLoaded"));
    // Swaps the file store for an empty one in memory, so keys saved in the file are no longer
    // visible.
    Prefs::useMemory();
    EXPECT_FALSE(Prefs::hasKey("USER_LOCALE"));
    Prefs::close();
}

TEST(Prefs, DefaultStoreLivesInTheDataFolder) {
    TempDir dir;
    ASSERT_TRUE(DataFolder::setOverride(dir.file("data")));
    // Drops any store still open, so that the next access picks its path under the override set
    // above.
    Prefs::close();
    // No open call comes before this: the first use has to open the default store by itself.
    Prefs::setInt("ReviewLeft", 1);
    EXPECT_TRUE(Prefs::save());
    EXPECT_EQ(Prefs::store().path(), dir.file("data") + "/" + Prefs::kDefaultFileName);
    Prefs::close();
    EXPECT_TRUE(DataFolder::exists(dir.file("data/settings.db")));
    // Without this, later tests would keep using this test's folder.
    DataFolder::clearOverride();
}

}  // namespace
}  // namespace wb
