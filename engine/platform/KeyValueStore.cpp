#include "engine/platform/KeyValueStore.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/SaveNotice.h"

namespace wb {
namespace {

namespace fs = std::filesystem;

// Stored type tags. Floats are kept as their 32-bit pattern in an INTEGER column: SQLite turns a NaN
// REAL into NULL, and the bit pattern brings back exactly the float that was set.
enum StoredType : int { kStoredInt = 0, kStoredFloat = 1, kStoredString = 2 };

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)"
    " WITHOUT ROWID";

bool isUnreadable(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::uint32_t floatBits(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float floatFromBits(std::uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// A prepared statement that finalizes itself.
class Statement {
  public:
    Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return rc_ == SQLITE_OK && stmt_ != nullptr; }
    int prepareCode() const { return rc_; }
    sqlite3_stmt* get() const { return stmt_; }

  private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_;
};

int bindKey(sqlite3_stmt* stmt, const std::string& key) {
    return sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

std::string timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

}  // namespace

KeyValueStore::KeyValueStore(const std::string& path) : path_(path) {
    if (path_.empty()) return;
    // A damaged store's connection deletes its log as it closes, and the log may hold the newest
    // values: copy the log aside before any connection touches the file.
    keepJournalCopies();
    std::string reason;
    OpenResult result = openFile(Access::ReadWrite, reason);
    if (result == OpenResult::Failed) {
        // Read-only media, a file we may not write, a full disk: read what is there, so the
        // player's settings still apply, and let every save say that it failed.
        // Where not even the index beside the file can be made, read the file as it stands.
        std::string readOnlyReason;
        if (openFile(Access::ReadOnly, readOnlyReason) == OpenResult::Ok ||
            openFile(Access::Unchanging, readOnlyReason) == OpenResult::Ok) {
            readOnly_ = true;
            Log::error(
                fmt::format("settings store {} cannot be written ({}); using it read-only, changes "
                            "will not be kept",
                            path_, reason));
            dropJournalCopies();
            return;
        }
        reason += "; read-only: " + readOnlyReason;
    }
    if (result == OpenResult::Unreadable) {
        moveAside(reason);
        if (movedAside_.empty()) {
            result = OpenResult::Failed;
        } else {
            values_.clear();
            result = openFile(Access::ReadWrite, reason);
        }
    }
    dropJournalCopies();
    if (result != OpenResult::Ok) {
        closeFile();
        values_.clear();
        openFailed_ = true;
        Log::error(
            fmt::format("settings store {} cannot be opened ({}); settings will not be kept", path_, reason));
    }
}

KeyValueStore::~KeyValueStore() {
    // A save that failed has said so already; trying again unchanged would only say it twice.
    if ((!pending_.empty() || pendingClear_) && !failedUnchanged_) save();
    closeFile();
}

KeyValueStore::OpenResult KeyValueStore::openFile(Access access, std::string& reason) {
    const bool readOnly = access != Access::ReadWrite;
    int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    std::string name = path_;
    if (access == Access::Unchanging) {
        // "immutable": no locks and no index file, for a folder nothing may be created in.
        flags |= SQLITE_OPEN_URI;
        name = "file:";
        for (const char c : path_) {
            if (c == '%' || c == '?' || c == '#')
                name += fmt::format("%{:02X}", static_cast<unsigned char>(c));
            else
                name += c;
        }
        name += "?immutable=1";
    }
    int rc = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        closeFile();
        return isUnreadable(rc) ? OpenResult::Unreadable : OpenResult::Failed;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 5000);
    // SQLite quietly opens a write-protected file read-only; that is the read-only case, not success.
    if (!readOnly && sqlite3_db_readonly(db_, "main") == 1) {
        reason = "the file is write-protected";
        closeFile();
        return OpenResult::Failed;
    }
    // WAL with synchronous=FULL: every commit is flushed to disk before save() returns.
    const char* setup[] = {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", kSchema};
    for (const char* sql : setup) {
        if (readOnly) break;
        rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            reason = sqlite3_errmsg(db_);
            closeFile();
            return isUnreadable(rc) ? OpenResult::Unreadable : OpenResult::Failed;
        }
    }
    {
        // A damaged page can hide anywhere; the store is small, so check all of it once at open.
        Statement check(db_, "PRAGMA quick_check");
        rc = check.ok() ? sqlite3_step(check.get()) : check.prepareCode();
        if (rc != SQLITE_ROW) {
            reason = sqlite3_errmsg(db_);
            closeFile();
            return isUnreadable(rc) ? OpenResult::Unreadable : OpenResult::Failed;
        }
        const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
        if (verdict == nullptr || std::strcmp(verdict, "ok") != 0) {
            reason = verdict ? verdict : "integrity check failed";
            closeFile();
            return OpenResult::Unreadable;
        }
    }
    if (readOnly && !hasPrefsTable()) return OpenResult::Ok;  // an empty store nobody wrote yet
    const OpenResult loaded = loadRows(reason);
    if (loaded != OpenResult::Ok) closeFile();
    return loaded;
}

bool KeyValueStore::hasPrefsTable() {
    Statement query(db_, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs'");
    return query.ok() && sqlite3_step(query.get()) == SQLITE_ROW;
}

KeyValueStore::OpenResult KeyValueStore::loadRows(std::string& reason) {
    Statement query(db_, "SELECT key, type, value FROM prefs");
    if (!query.ok()) {
        // A database whose "prefs" table has other columns is some other program's file.
        reason = fmt::format("not a settings store: {}", sqlite3_errmsg(db_));
        return isUnreadable(query.prepareCode()) || (query.prepareCode() & 0xff) == SQLITE_ERROR
                   ? OpenResult::Unreadable
                   : OpenResult::Failed;
    }
    sqlite3_stmt* stmt = query.get();
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        std::string key(keyText ? keyText : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
        const int type = sqlite3_column_int(stmt, 1);
        const int valueType = sqlite3_column_type(stmt, 2);
        if (type == kStoredInt && valueType == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
            if (v >= std::numeric_limits<std::int32_t>::min() &&
                v <= std::numeric_limits<std::int32_t>::max()) {
                values_[key] = static_cast<std::int32_t>(v);
                continue;
            }
        } else if (type == kStoredFloat && valueType == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
            if (v >= 0 && v <= std::numeric_limits<std::uint32_t>::max()) {
                values_[key] = floatFromBits(static_cast<std::uint32_t>(v));
                continue;
            }
        } else if (type == kStoredString && (valueType == SQLITE_TEXT || valueType == SQLITE_BLOB)) {
            const void* data = valueType == SQLITE_TEXT
                                   ? static_cast<const void*>(sqlite3_column_text(stmt, 2))
                                   : sqlite3_column_blob(stmt, 2);
            const auto size = static_cast<std::size_t>(sqlite3_column_bytes(stmt, 2));
            values_[key] = std::string(data ? static_cast<const char*>(data) : "", data ? size : 0);
            continue;
        }
        Log::warning(fmt::format("settings store {}: ignoring malformed value for key \"{}\"", path_, key));
    }
    if (rc != SQLITE_DONE) {
        reason = sqlite3_errmsg(db_);
        return isUnreadable(rc) ? OpenResult::Unreadable : OpenResult::Failed;
    }
    return OpenResult::Ok;
}

void KeyValueStore::closeFile() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

std::string KeyValueStore::journalCopy(const char* suffix) const {
    return fmt::format("{}{}.kept", path_, suffix);
}

void KeyValueStore::keepJournalCopies() {
    std::error_code ec;
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string from = path_ + suffix;
        fs::remove(journalCopy(suffix), ec);
        if (fs::is_regular_file(from, ec) && fs::file_size(from, ec) > 0) {
            fs::copy_file(from, journalCopy(suffix), fs::copy_options::overwrite_existing, ec);
            if (ec) {
                // A partial copy must never stand in for the log; the live one is then moved as it is.
                Log::warning(fmt::format("settings store {}: cannot keep a copy of {}: {}", path_, from,
                                         ec.message()));
                std::error_code ignored;
                fs::remove(journalCopy(suffix), ignored);
            }
        }
    }
}

void KeyValueStore::dropJournalCopies() {
    std::error_code ec;
    for (const char* suffix : {"-wal", "-shm"})
        fs::remove(journalCopy(suffix), ec);
}

void KeyValueStore::moveAside(const std::string& reason) {
    std::error_code ec;
    std::string target = fmt::format("{}.corrupt-{}", path_, timestamp());
    for (int n = 1; fs::exists(target, ec); ++n)
        target = fmt::format("{}.corrupt-{}-{}", path_, timestamp(), n);
    fs::rename(path_, target, ec);
    if (ec) {
        Log::error(fmt::format("settings store {} is unreadable ({}) and cannot be moved aside: {}", path_,
                               reason, ec.message()));
        return;
    }
    // The log and its index belong to the damaged file and go with it, as they were before the
    // failed open (which may have deleted the live ones). A log left beside the fresh file would be
    // replayed into it, so the live ones go in any case.
    std::error_code ignored;
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string live = path_ + suffix;
        if (fs::exists(journalCopy(suffix), ignored)) {
            fs::rename(journalCopy(suffix), target + suffix, ignored);
            fs::remove(live, ignored);
        } else {
            fs::rename(live, target + suffix, ignored);
            if (ignored) fs::remove(live, ignored);
        }
    }
    fs::remove(path_ + "-journal", ignored);
    movedAside_ = target;
    Log::error(fmt::format("settings store {} is unreadable ({}); moved it to {} and starting with defaults",
                           path_, reason, target));
}

std::int32_t KeyValueStore::getInt(const std::string& key, std::int32_t fallback) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const auto* v = std::get_if<std::int32_t>(&it->second);
    return v ? *v : fallback;
}

float KeyValueStore::getFloat(const std::string& key, float fallback) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const auto* v = std::get_if<float>(&it->second);
    return v ? *v : fallback;
}

std::string KeyValueStore::getString(const std::string& key, const std::string& fallback) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const auto* v = std::get_if<std::string>(&it->second);
    return v ? *v : fallback;
}

void KeyValueStore::set(const std::string& key, Value value) {
    failedUnchanged_ = false;
    values_[key] = value;
    pending_[key] = std::move(value);
}

void KeyValueStore::setInt(const std::string& key, std::int32_t value) {
    set(key, value);
}
void KeyValueStore::setFloat(const std::string& key, float value) {
    set(key, value);
}
void KeyValueStore::setString(const std::string& key, const std::string& value) {
    set(key, value);
}

bool KeyValueStore::hasKey(const std::string& key) const {
    return values_.count(key) != 0;
}

void KeyValueStore::deleteKey(const std::string& key) {
    if (values_.erase(key) == 0) return;  // every stored key is in values_, so nothing to delete
    failedUnchanged_ = false;
    pending_[key] = std::nullopt;
}

void KeyValueStore::deleteAll() {
    values_.clear();
    pending_.clear();
    pendingClear_ = true;
    failedUnchanged_ = false;
}

bool KeyValueStore::save() {
    if (pending_.empty() && !pendingClear_) return !openFailed_;  // read-only: nothing was lost
    if (readOnly_ || openFailed_) {
        const std::string message =
            fmt::format("settings store {} is {}; {} change(s) not saved", path_,
                        readOnly_ ? "read-only" : "not open", pending_.size() + (pendingClear_ ? 1 : 0));
        Log::error(message);
        SaveNotice::reportFailure(message);
        failedUnchanged_ = true;
        return false;
    }
    if (!db_) {
        pending_.clear();  // memory-only by choice: nothing to write
        pendingClear_ = false;
        return true;
    }
    std::string failure;
    int code = writePending(failure);
    if ((code & 0xff) == SQLITE_FULL) {
        // The log may hold most of the space the disk had: fold it into the file, cut it to
        // nothing, and try once more.
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        code = writePending(failure);
        if (code != SQLITE_OK) failure += " (also after freeing the log)";
    }
    if (code != SQLITE_OK) {
        const std::string message = fmt::format("settings store {}: save failed at {}", path_, failure);
        Log::error(message);
        SaveNotice::reportFailure(message);
        failedUnchanged_ = true;
        return false;
    }
    pending_.clear();
    pendingClear_ = false;
    DataFolder::persist();
    SaveNotice::reportSuccess();
    return true;
}

int KeyValueStore::writePending(std::string& failure) {
    auto fail = [&](const char* step) {
        const int code = sqlite3_extended_errcode(db_);
        failure = fmt::format("{}: {}", step, sqlite3_errmsg(db_));
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return code == SQLITE_OK ? SQLITE_ERROR : code;
    };

    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return fail("begin");
    if (pendingClear_ && sqlite3_exec(db_, "DELETE FROM prefs", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return fail("clear");
    }
    Statement upsert(db_, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)");
    Statement remove(db_, "DELETE FROM prefs WHERE key = ?1");
    if (!upsert.ok() || !remove.ok()) return fail("prepare");
    for (const auto& [key, value] : pending_) {
        sqlite3_stmt* stmt = value ? upsert.get() : remove.get();
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        int rc = bindKey(stmt, key);
        if (value) {
            if (const auto* i = std::get_if<std::int32_t>(&*value)) {
                sqlite3_bind_int(stmt, 2, kStoredInt);
                rc = rc == SQLITE_OK ? sqlite3_bind_int64(stmt, 3, *i) : rc;
            } else if (const auto* f = std::get_if<float>(&*value)) {
                sqlite3_bind_int(stmt, 2, kStoredFloat);
                rc = rc == SQLITE_OK ? sqlite3_bind_int64(stmt, 3, floatBits(*f)) : rc;
            } else {
                const auto& s = std::get<std::string>(*value);
                sqlite3_bind_int(stmt, 2, kStoredString);
                rc = rc == SQLITE_OK
                         ? sqlite3_bind_text(stmt, 3, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT)
                         : rc;
            }
        }
        if (rc != SQLITE_OK || sqlite3_step(stmt) != SQLITE_DONE) return fail("write");
    }
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return fail("commit");
    return SQLITE_OK;
}

}  // namespace wb
