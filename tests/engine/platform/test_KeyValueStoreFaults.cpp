// The store on media that fight back: a file we may read but not write, a disk that fills during
// play, and a damaged file whose write-ahead log still holds the newest values. In each the player's
// values must not be thrown away, and no failed save may be reported as done.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/SaveNotice.h"
#include "tests/engine/platform/TempDir.h"

namespace wb {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

long errorLines(const LogCapture& log, const char* containing) {
    long n = 0;
    for (const auto& line : log.lines())
        n += line.level == LogLevel::Error && line.text.find(containing) != std::string::npos;
    return n;
}

// ---- A disk with a quota: writes that would grow the store's files past it fail as a full disk does.

struct QuotaFile {
    sqlite3_file base;
    sqlite3_file* real;  // the default VFS's file, right after this struct
    std::string* path;
};

struct Quota {
    sqlite3_vfs vfs{};
    sqlite3_vfs* real = nullptr;
    sqlite3_io_methods methods{};
    std::string folder;    // files under here count
    long long limit = -1;  // bytes; -1 = no limit
    long long used() const {
        long long total = 0;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(folder, ec))
            if (e.is_regular_file(ec)) total += static_cast<long long>(e.file_size(ec));
        return total;
    }
};

Quota g_quota;

sqlite3_file* realOf(sqlite3_file* f) {
    return reinterpret_cast<QuotaFile*>(f)->real;
}

int quotaWrite(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
    sqlite3_file* real = realOf(f);
    sqlite3_int64 size = 0;
    real->pMethods->xFileSize(real, &size);
    const long long growth = std::max<long long>(0, offset + amount - size);
    if (g_quota.limit >= 0 && growth > 0 && g_quota.used() + growth > g_quota.limit) return SQLITE_FULL;
    return real->pMethods->xWrite(real, data, amount, offset);
}

int quotaClose(sqlite3_file* f) {
    auto* q = reinterpret_cast<QuotaFile*>(f);
    const int rc = q->real->pMethods ? q->real->pMethods->xClose(q->real) : SQLITE_OK;
    delete q->path;
    return rc;
}

int quotaOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* q = reinterpret_cast<QuotaFile*>(f);
    q->real = reinterpret_cast<sqlite3_file*>(q + 1);
    q->path = new std::string(name ? name : "");
    const int rc = g_quota.real->xOpen(g_quota.real, name, q->real, flags, outFlags);
    q->base.pMethods = rc == SQLITE_OK ? &g_quota.methods : nullptr;
    if (rc != SQLITE_OK) delete q->path;
    return rc;
}

// Installs the quota VFS as the default for the life of the object.
class QuotaDisk {
  public:
    explicit QuotaDisk(const std::string& folder) {
        Quota& q = g_quota;
        q.real = sqlite3_vfs_find(nullptr);
        q.folder = folder;
        q.limit = -1;
        q.vfs = *q.real;
        q.vfs.zName = "wb-quota";
        q.vfs.szOsFile = static_cast<int>(sizeof(QuotaFile)) + q.real->szOsFile;
        q.vfs.xOpen = quotaOpen;
        q.methods.iVersion = 3;
        q.methods.xClose = quotaClose;
        q.methods.xRead = [](sqlite3_file* f, void* d, int n, sqlite3_int64 o) {
            return realOf(f)->pMethods->xRead(realOf(f), d, n, o);
        };
        q.methods.xWrite = quotaWrite;
        q.methods.xTruncate = [](sqlite3_file* f, sqlite3_int64 s) {
            return realOf(f)->pMethods->xTruncate(realOf(f), s);
        };
        q.methods.xSync = [](sqlite3_file* f, int fl) { return realOf(f)->pMethods->xSync(realOf(f), fl); };
        q.methods.xFileSize = [](sqlite3_file* f, sqlite3_int64* s) {
            return realOf(f)->pMethods->xFileSize(realOf(f), s);
        };
        q.methods.xLock = [](sqlite3_file* f, int l) { return realOf(f)->pMethods->xLock(realOf(f), l); };
        q.methods.xUnlock = [](sqlite3_file* f, int l) { return realOf(f)->pMethods->xUnlock(realOf(f), l); };
        q.methods.xCheckReservedLock = [](sqlite3_file* f, int* r) {
            return realOf(f)->pMethods->xCheckReservedLock(realOf(f), r);
        };
        q.methods.xFileControl = [](sqlite3_file* f, int op, void* a) {
            return realOf(f)->pMethods->xFileControl(realOf(f), op, a);
        };
        q.methods.xSectorSize = [](sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); };
        q.methods.xDeviceCharacteristics = [](sqlite3_file* f) {
            return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f));
        };
        q.methods.xShmMap = [](sqlite3_file* f, int r, int s, int e, void volatile** p) {
            return realOf(f)->pMethods->xShmMap(realOf(f), r, s, e, p);
        };
        q.methods.xShmLock = [](sqlite3_file* f, int o, int n, int fl) {
            return realOf(f)->pMethods->xShmLock(realOf(f), o, n, fl);
        };
        q.methods.xShmBarrier = [](sqlite3_file* f) { realOf(f)->pMethods->xShmBarrier(realOf(f)); };
        q.methods.xShmUnmap = [](sqlite3_file* f, int d) {
            return realOf(f)->pMethods->xShmUnmap(realOf(f), d);
        };
        q.methods.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
            return realOf(f)->pMethods->xFetch(realOf(f), o, n, p);
        };
        q.methods.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) {
            return realOf(f)->pMethods->xUnfetch(realOf(f), o, p);
        };
        sqlite3_vfs_register(&q.vfs, 1);
    }
    ~QuotaDisk() {
        sqlite3_vfs_unregister(&g_quota.vfs);
        sqlite3_vfs_register(g_quota.real, 1);
    }
    QuotaDisk(const QuotaDisk&) = delete;
    QuotaDisk& operator=(const QuotaDisk&) = delete;

    /// From now on the folder may grow by at most extra bytes.
    void fillLeaving(long long extra) { g_quota.limit = g_quota.used() + extra; }
    void unlimited() { g_quota.limit = -1; }
};

TEST(KeyValueStoreFaults, AFullDiskFreesTheLogAndRetriesOnceThenSaysWhatFailed) {
    TempDir dir;
    const std::string path = dir.file("prefs.db");
    QuotaDisk disk(dir.path());
    SaveNotice::reset();
    LogCapture log;
    {
        KeyValueStore first(path);  // every key once, folded into the file as the store closes
        for (int i = 0; i < 40; ++i)
            first.setString("key" + std::to_string(i), std::string(300, '-'));
        ASSERT_TRUE(first.save());
    }
    KeyValueStore store(path);
    // Many saves of the same keys grow the log, not the file (it is only folded in now and then).
    for (int i = 0; i < 150; ++i) {
        store.setString("key" + std::to_string(i % 40), std::string(300, static_cast<char>('a' + i % 26)));
        ASSERT_TRUE(store.save());
    }
    const auto fullLog = fs::file_size(path + "-wal");
    ASSERT_GT(fullLog, 64u * 1024);

    // The disk is full: the next save needs room the log is holding.
    disk.fillLeaving(0);
    store.setInt("late", 1);
    EXPECT_TRUE(store.save());
    EXPECT_LT(fs::file_size(path + "-wal"), fullLog / 8);  // checkpointed, cut, and just this save
    EXPECT_FALSE(SaveNotice::failing());
    EXPECT_EQ(KeyValueStore(path).getInt("late"), 1);

    // Still full after freeing the log: one clear line, the notice, and the value kept for later.
    disk.fillLeaving(0);
    store.setString("big", std::string(200000, 'x'));
    EXPECT_FALSE(store.save());
    EXPECT_EQ(errorLines(log, "also after freeing the log"), 1);
    EXPECT_TRUE(SaveNotice::failing());
    EXPECT_NE(SaveNotice::message().find(path), std::string::npos);
    EXPECT_FALSE(KeyValueStore(path).hasKey("big"));
    disk.unlimited();
    EXPECT_TRUE(store.save());  // space came back: the kept change lands
    EXPECT_FALSE(SaveNotice::failing());
    EXPECT_EQ(KeyValueStore(path).getString("big").size(), 200000u);
    SaveNotice::reset();
}

// ---- A store we may read but not write: for root, a child that gives up root; otherwise chmod.

// Runs body in a child process that cannot write folder; the child's exit code is body's result.
int runWithoutWriteAccess(const std::string& folder, int (*body)(const std::string&),
                          const std::string& arg) {
    const bool root = ::geteuid() == 0;
    if (!root) {
        for (const auto& e : fs::directory_iterator(folder))
            ::chmod(e.path().c_str(), 0444);
        ::chmod(folder.c_str(), 0555);
    } else {
        ::chmod(folder.c_str(), 0755);
    }
    const pid_t child = fork();
    if (child == 0) {
        if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0)) _exit(100);
        Log::setEcho(false);
        _exit(body(arg));
    }
    int status = 0;
    waitpid(child, &status, 0);
    ::chmod(folder.c_str(), 0700);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
}

int readOnlyChecks(const std::string& path) {
    SaveNotice::reset();
    LogCapture log;
    KeyValueStore store(path);
    if (!store.isReadOnly() || store.isPersistent()) return 1;
    if (store.getInt("volume") != 7 || store.getString("USER_LOCALE") != "Deutsch") return 2;  // kept
    if (!store.movedAsidePath().empty()) return 3;
    if (!store.save()) return 4;  // nothing to write yet: nothing failed
    store.setInt("volume", 3);
    if (store.save()) return 5;  // never "saved" when it did not reach the disk
    if (errorLines(log, "read-only; 1 change(s) not saved") != 1) return 6;
    if (!SaveNotice::failing() || SaveNotice::message().find("read-only") == std::string::npos) return 7;
    if (store.getInt("volume") != 3) return 8;  // the session goes on with the player's change
    return 0;
}

TEST(KeyValueStoreFaults, AStoreThatCannotBeWrittenIsReadAndEverySaveFails) {
    TempDir dir;
    const std::string path = dir.file("prefs.db");
    {
        KeyValueStore store(path);
        store.setInt("volume", 7);
        store.setString("USER_LOCALE", "Deutsch");
        ASSERT_TRUE(store.save());
    }
    const std::string before = contents(path);
    EXPECT_EQ(runWithoutWriteAccess(dir.path(), readOnlyChecks, path), 0);
    EXPECT_EQ(contents(path), before);  // nothing moved aside, nothing written
    EXPECT_EQ(KeyValueStore(path).getInt("volume"), 7);
}

// ---- A damaged file whose log holds the newest values.

// A writer killed after its last save leaves its log beside the file, not yet folded in.
void saveAndDie(const std::string& path) {
    const pid_t child = fork();
    if (child == 0) {
        Log::setEcho(false);
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_exec(db, "PRAGMA wal_autocheckpoint=0", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "INSERT OR REPLACE INTO prefs VALUES('newest', 0, 42)", nullptr, nullptr, nullptr);
        _exit(0);  // no close: the log stays
    }
    int status = 0;
    waitpid(child, &status, 0);
}

TEST(KeyValueStoreFaults, ADamagedFileKeepsItsLogWhenMovedAside) {
    TempDir dir;
    const std::string path = dir.file("prefs.db");
    {
        KeyValueStore store(path);
        for (int i = 0; i < 400; ++i)
            store.setString("key" + std::to_string(i), std::string(100, 'v'));
        ASSERT_TRUE(store.save());
    }
    saveAndDie(path);
    const std::string wal = contents(path + "-wal");
    ASSERT_FALSE(wal.empty());
    {
        // Damage a page the log does not hold.
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(4096 * 5 + 8);
        for (int i = 0; i < 2000; ++i)
            f.put(static_cast<char>(0xa5 ^ i));
    }
    LogCapture log;
    KeyValueStore store(path);
    ASSERT_FALSE(store.movedAsidePath().empty());
    EXPECT_EQ(contents(store.movedAsidePath() + "-wal"), wal);  // the newest values, whole
    EXPECT_FALSE(fs::exists(path + "-wal.kept"));
    EXPECT_FALSE(store.hasKey("key1"));
    store.setInt("fresh", 1);
    EXPECT_TRUE(store.save());
    // The log really holds what the writer saved: opened beside the moved file, it gives it back.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(store.movedAsidePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = 'newest'", -1, &stmt, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 42);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

}  // namespace
}  // namespace wb
