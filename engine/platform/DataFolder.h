// The user's data folder (settings store, custom planet files) and small whole-file helpers. Writes are
// atomic: a reader sees either the old file or the new one, also after a crash mid-write.
#pragma once

#include <optional>
#include <string>

namespace wb {

/// The process-wide user data folder and file helpers.
class DataFolder {
  public:
    /// The data folder, without a trailing separator: the override if one is set, otherwise the
    /// platform's per-user folder for this game (created on first use). Never empty: if the platform
    /// cannot give one, a folder under the system temp directory is used and an error is logged.
    static std::string path();
    /// The game's name, which names its per-user folder; the game sets it before the first path().
    static void setAppName(const std::string& name);
    /// Uses dir as the data folder from now on (the --data-dir flag), creating it and its parents.
    /// false (override unchanged) when dir is empty or cannot be created.
    static bool setOverride(const std::string& dir);
    /// Forgets the override; path() returns the platform folder again.
    static void clearOverride();
    /// path() + "/" + name.
    static std::string file(const std::string& name);

    /// The whole content of the file at path; std::nullopt when it is missing or unreadable (a
    /// directory, a device, a file over kMaxFileBytes: these log an error naming the path).
    static std::optional<std::string> readFile(const std::string& path);
    /// Replaces the file at path with data atomically (temporary file, flush to disk, rename).
    /// false, with an error logged and the old file intact, on failure.
    static bool writeFile(const std::string& path, const std::string& data);
    /// True when a regular file exists at path.
    static bool exists(const std::string& path);
    /// Deletes the file at path; true when it is gone afterwards (a missing file counts as removed).
    static bool remove(const std::string& path);
    /// Makes what was written to the data folder last beyond the session: in the browser, copies the
    /// folder to IndexedDB in the background; elsewhere files are already durable and it does nothing.
    static void persist();
};

}  // namespace wb
