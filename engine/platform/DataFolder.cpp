/*
 * Decides which directory holds the user's files and reads, replaces and deletes whole files by
 * path. The directory comes from one process-wide state: an override wins, otherwise the platform
 * folder is resolved on first need and cached. The file helpers take full paths and do not consult
 * that state, so callers build a path with file() first. Successful writes and removals end in
 * persist(), which matters only in the browser.
 */
#include "engine/platform/DataFolder.h"

#include <SDL.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"

namespace wb {
namespace {

namespace fs = std::filesystem;

// An empty override means none is set, and an empty platform means it has not been resolved yet.
struct FolderState {
    std::string appName;  // the game's name, given by the game at start
    std::string override;
    std::string platform;  // resolved once
};

// Built on the first call, so it is ready even when used during the start-up of other static
// objects.
FolderState& state() {
    static FolderState s;
    return s;
}

// "/data//" becomes "/data", while "/" stays as it is because the last character is never removed.
// file() relies on this when it adds its own separator.
std::string withoutTrailingSeparator(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return dir;
}

std::string resolvePlatformFolder(const std::string& appName) {
    if (appName.empty()) {
        Log::error("no application name was set for the user data folder");
    } else if (char* pref = SDL_GetPrefPath(appName.c_str(), appName.c_str())) {
        // SDL's string ends in a separator and belongs to the caller, so it is copied before
        // SDL_free releases it.
        std::string dir = withoutTrailingSeparator(pref);
        SDL_free(pref);
        return dir;
    }
    std::error_code ec;
    fs::path fallback = fs::temp_directory_path(ec);
    if (ec) fallback = "/tmp";
    fallback /= appName.empty() ? std::string("unnamed-game") : appName;
    fs::create_directories(fallback, ec);
    Log::error(
        fmt::format("no user data folder available ({}); using {}", SDL_GetError(), fallback.string()));
    return fallback.string();
}

// Loops because write may accept only part of the data. A call interrupted by a signal is repeated
// from the same position; any other error ends the loop with errno still set for the caller.
bool writeAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::string DataFolder::path() {
    FolderState& s = state();
    if (!s.override.empty()) return s.override;
    if (s.platform.empty()) s.platform = resolvePlatformFolder(s.appName);
    return s.platform;
}

void DataFolder::setAppName(const std::string& name) {
    if (state().appName == name) return;
    state().appName = name;
    // Drops the cached folder, so the next path() resolves it under the new name. An override
    // stays in force.
    state().platform.clear();
}

bool DataFolder::setOverride(const std::string& dir) {
    if (dir.empty()) return false;
    std::error_code ec;
    fs::create_directories(dir, ec);
    // The override is stored only after the directory is known to exist, so a failed call leaves
    // the previous one active.
    if (ec || !fs::is_directory(dir, ec)) {
        Log::error(fmt::format("cannot use data folder {}: {}", dir, ec ? ec.message() : "not a directory"));
        return false;
    }
    state().override = withoutTrailingSeparator(dir);
    return true;
}

void DataFolder::clearOverride() {
    state().override.clear();
}

std::string DataFolder::file(const std::string& name) {
    return path() + "/" + name;
}

std::optional<std::string> DataFolder::readFile(const std::string& path) {
    FileContents file = readWholeFile(path);
    if (file.ok()) return std::move(file.data);
    // A missing file is an ordinary case and stays silent; other read failures are logged.
    if (!file.missing) Log::error(file.error);
    return std::nullopt;
}

bool DataFolder::writeFile(const std::string& path, const std::string& data) {
    static std::atomic<unsigned> counter{0};
    // Process id and counter keep simultaneous writers off each other's temporary file, as in
    // "a.json.tmp-812-0". It sits beside the target because rename cannot cross file systems.
    const std::string temp = fmt::format("{}.tmp-{}-{}", path, ::getpid(), counter++);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::error(fmt::format("cannot write {}: {}", path, std::strerror(errno)));
        return false;
    }
    // The data must be on disk before the rename publishes it, or a crash could leave an empty file.
    const bool written = writeAll(fd, data) && ::fsync(fd) == 0;
    // Saved because close may overwrite the reason that the write or flush failed.
    const int savedErrno = errno;
    const bool closed = ::close(fd) == 0;
    // Evaluated left to right, so rename runs only once the data is written, flushed and closed.
    if (!written || !closed || ::rename(temp.c_str(), path.c_str()) != 0) {
        // Read before unlink, which may change errno. After a failed rename the reason is in errno
        // itself.
        const int err = written && closed ? errno : savedErrno;
        ::unlink(temp.c_str());
        Log::error(fmt::format("cannot write {}: {}", path, std::strerror(err)));
        return false;
    }
    // Make the rename itself durable.
    const std::string dir = fs::path(path).has_parent_path() ? fs::path(path).parent_path().string() : ".";
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failing to open the directory does not fail the write, because the new file is already in
    // place.
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    persist();
    return true;
}

bool DataFolder::exists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool DataFolder::remove(const std::string& path) {
    if (::unlink(path.c_str()) == 0) {
        persist();
        return true;
    }
    // A file that was never there meets the promise that it is gone, so nothing is logged and no
    // sync is started.
    if (errno == ENOENT) return true;
    Log::error(fmt::format("cannot remove {}: {}", path, std::strerror(errno)));
    return false;
}

void DataFolder::persist() {
#ifdef __EMSCRIPTEN__
    // The page's script (tools/web/pre.js) mounts the folder on IndexedDB and runs one sync at a time.
    EM_ASM({
        if (Module.wbPersist) Module.wbPersist();
    });
#endif
}

}  // namespace wb
