// A persistent key-value store of int, float and string values, on SQLite. Values set since the last
// save() live in memory; save() writes them in one durable transaction, so a crash or kill at any
// moment keeps every value whose save() returned true. A file that is not a readable store is moved
// aside with its log and the store starts empty, so a damaged file never stops the game. A file that
// can be read but not written is used read-only: its values apply and every save reports failure.
// Every save's outcome goes to SaveNotice.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

struct sqlite3;

namespace wb {

/// One store file (or a store that lives only in memory). Not copyable; not thread-safe.
class KeyValueStore {
  public:
    /// Opens or creates the store at path. An empty path gives a store that lives only in memory.
    /// Never fails: an unreadable file is moved aside with its log files (see movedAsidePath()); a
    /// file that cannot be written is opened read-only (see isReadOnly()); if the file cannot be
    /// opened at all the store works in memory. In both last cases an error is logged and every
    /// save() with changes fails.
    explicit KeyValueStore(const std::string& path);
    /// Saves pending values (errors are logged) and closes the file.
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    /// The int stored under key; fallback when absent or stored with another type.
    std::int32_t getInt(const std::string& key, std::int32_t fallback = 0) const;
    /// The float stored under key; fallback when absent or stored with another type.
    float getFloat(const std::string& key, float fallback = 0.0f) const;
    /// The string stored under key; fallback when absent or stored with another type.
    std::string getString(const std::string& key, const std::string& fallback = std::string()) const;
    /// Sets key to an int, replacing any value of any type (in memory until save()).
    void setInt(const std::string& key, std::int32_t value);
    /// Sets key to a float, replacing any value of any type (in memory until save()).
    void setFloat(const std::string& key, float value);
    /// Sets key to a string, replacing any value of any type (in memory until save()).
    void setString(const std::string& key, const std::string& value);
    /// True when key holds a value of any type.
    bool hasKey(const std::string& key) const;
    /// Removes key (in memory until save()); unknown keys are ignored.
    void deleteKey(const std::string& key);
    /// Removes every key (in memory until save()).
    void deleteAll();
    /// Writes every change since the last save in one synchronous transaction. true when it is on
    /// disk (or the store is memory-only by choice); false, with one error line logged, the failure
    /// reported to SaveNotice and the changes kept for the next save, otherwise. When the disk is
    /// full the log is checkpointed and truncated and the write tried once more.
    bool save();

    /// The file path; empty for a memory-only store.
    const std::string& path() const { return path_; }
    /// True when values reach a file.
    bool isPersistent() const { return db_ != nullptr && !readOnly_; }
    /// True when the file is read but cannot be written (read-only media, wrong owner).
    bool isReadOnly() const { return readOnly_; }
    /// Where an unreadable file was moved by the constructor; empty when nothing was moved.
    const std::string& movedAsidePath() const { return movedAside_; }

  private:
    using Value = std::variant<std::int32_t, float, std::string>;

    enum class OpenResult { Ok, Unreadable, Failed };
    enum class Access { ReadWrite, ReadOnly, Unchanging };

    OpenResult openFile(Access access, std::string& reason);
    OpenResult loadRows(std::string& reason);
    bool hasPrefsTable();
    void closeFile();
    std::string journalCopy(const char* suffix) const;
    void keepJournalCopies();
    void dropJournalCopies();
    void moveAside(const std::string& reason);
    int writePending(std::string& failure);
    void set(const std::string& key, Value value);

    std::string path_;
    std::string movedAside_;
    sqlite3* db_ = nullptr;
    bool openFailed_ = false;
    bool readOnly_ = false;
    bool failedUnchanged_ = false;  // the last save failed and nothing changed since
    std::map<std::string, Value> values_;
    std::map<std::string, std::optional<Value>> pending_;  // nullopt: delete the key
    bool pendingClear_ = false;
};

}  // namespace wb
