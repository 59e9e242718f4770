// A scratch folder per fuzzing process (in memory where /dev/shm exists), for readers that take a
// resource path instead of bytes.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace wb::fuzz {

/// The process's scratch folder, made on first use.
inline const std::string& scratchFolder(const char* tag) {
    static const std::string dir = [tag] {
        namespace fs = std::filesystem;
        const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        const fs::path d = base / (std::string("wb-fuzz-") + tag + "-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d.string();
    }();
    return dir;
}

/// Writes bytes to path, replacing the file.
inline void writeFile(const std::string& path, const void* data, std::size_t size) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace wb::fuzz
