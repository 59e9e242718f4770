/*
 * Turns resource names into paths under one asset root and reads the files found there. The root
 * is worked out on first use from the environment, then the installed folder, then the build
 * default, and setRoot replaces it. loadText searches with find and hands the match to readFile,
 * which logs and counts a failed read.
 */
#include "engine/core/Resources.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"

#ifndef WB_ASSETS_DIR
#define WB_ASSETS_DIR "assets"
#endif
// Where an installed game keeps its assets, relative to the folder of the executable.
#ifndef WB_ASSETS_RELATIVE
#define WB_ASSETS_RELATIVE "../share/worldbreaker"
#endif

namespace wb {
namespace {

std::atomic<long> g_failures{0};

std::string& rootStorage() {
    static std::string r = [] {
        if (const char* env = std::getenv("WB_ASSETS")) return std::string(env);
        // An installed game finds its assets next to itself, wherever the prefix is, before the
        // folder of the build it came from.
        std::error_code ec;
        const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (!ec) {
            const std::filesystem::path installed = exe.parent_path() / WB_ASSETS_RELATIVE;
            // The config subfolder must exist too, so an unrelated folder at that place is not
            // taken for the assets.
            if (std::filesystem::is_directory(installed / "config", ec))
                return std::filesystem::weakly_canonical(installed, ec).string();
        }
        return std::string(WB_ASSETS_DIR);
    }();
    return r;
}

}  // namespace

const std::string& Resources::root() {
    return rootStorage();
}
void Resources::setRoot(std::string dir) {
    rootStorage() = std::move(dir);
}

std::string Resources::path(std::string_view resourcePath) {
    std::string p = root();
    // An empty root gets no slash, which would turn a relative name into an absolute path.
    if (!p.empty() && p.back() != '/') p += '/';
    p += resourcePath;
    return p;
}

std::string Resources::find(std::string_view resourcePath,
                            std::initializer_list<std::string_view> extensions) {
    std::error_code ec;
    // Order sets priority: loadText tries name.json, then name.txt, then the bare name.
    for (auto ext : extensions) {
        std::string p = path(resourcePath);
        p += ext;
        // The error code overload returns false on a failed check instead of throwing.
        if (std::filesystem::is_regular_file(p, ec)) return p;
    }
    return {};
}

bool Resources::readFile(const std::string& fullPath, std::string& out) {
    FileContents file = readWholeFile(fullPath);
    if (!file.ok()) {
        out.clear();
        reportFailure(file.error);
        return false;
    }
    out = std::move(file.data);
    return true;
}

bool Resources::loadText(std::string_view resourcePath, std::string& out) {
    std::string p = find(resourcePath, {".json", ".txt", ""});
    // A name that matches no file returns false without being logged or counted, unlike a file
    // that is found but cannot be read.
    if (p.empty()) {
        out.clear();
        return false;
    }
    return readFile(p, out);
}

void Resources::reportFailure(std::string_view message) {
    ++g_failures;
    Log::error(message);
}

long Resources::failureCount() {
    return g_failures.load();
}

}  // namespace wb
