#include "engine/core/Resources.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#ifndef WB_ASSETS_DIR
#define WB_ASSETS_DIR "assets"
#endif

namespace wb {
namespace {

std::string& rootStorage() {
    static std::string r = [] {
        if (const char* env = std::getenv("WB_ASSETS")) return std::string(env);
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
    if (!p.empty() && p.back() != '/') p += '/';
    p += resourcePath;
    return p;
}

std::string Resources::find(std::string_view resourcePath,
                            std::initializer_list<std::string_view> extensions) {
    std::error_code ec;
    for (auto ext : extensions) {
        std::string p = path(resourcePath);
        p += ext;
        if (std::filesystem::is_regular_file(p, ec)) return p;
    }
    return {};
}

bool Resources::readFile(const std::string& fullPath, std::string& out) {
    out.clear();
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return false;
    out = ss.str();
    return true;
}

bool Resources::loadText(std::string_view resourcePath, std::string& out) {
    std::string p = find(resourcePath, {".json", ".txt", ""});
    if (p.empty()) {
        out.clear();
        return false;
    }
    return readFile(p, out);
}

}  // namespace wb
