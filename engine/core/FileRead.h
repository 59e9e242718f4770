// The one way the game reads a whole file: settings, assets, meshes, sounds and scripted input all
// come through readWholeFile, so a directory, a device or a huge file named where a file is expected
// is a clear error naming the path instead of an exception or a hang.
#pragma once

#include <cstddef>
#include <string>

namespace wb {

/// What readWholeFile found: the bytes, or an error that names the path.
struct FileContents {
    std::string data;      ///< the whole file (empty on failure)
    std::string error;     ///< empty when the read succeeded
    bool missing = false;  ///< true when nothing exists at the path

    /// True when the whole file was read.
    bool ok() const { return error.empty(); }
};

/// Largest file readWholeFile reads unless told otherwise (64 MiB; the biggest asset is a few MiB).
inline constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;

/// Reads the regular file at path whole. Refuses, with an error naming the path, a missing file, a
/// directory, a device, pipe or socket, and a file larger than maxBytes. Never throws, never blocks
/// on a pipe.
FileContents readWholeFile(const std::string& path, std::size_t maxBytes = kMaxFileBytes);

}  // namespace wb
