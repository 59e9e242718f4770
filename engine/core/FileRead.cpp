/*
 * Opens a path, checks the open descriptor rather than the name, and reads until end of file. Each
 * refusal leaves through one lambda that empties the data and puts the path in the error. The size
 * from fstat gives an early refusal and the first buffer, but the bytes actually read settle the
 * final length.
 */
#include "engine/core/FileRead.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace wb {
namespace {

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "not a regular file";
}

}  // namespace

FileContents readWholeFile(const std::string& path, std::size_t maxBytes) {
    FileContents out;
    auto fail = [&](const std::string& why) {
        out.data.clear();
        out.error = fmt::format("cannot read {}: {}", path, why);
        return out;
    };
    if (path.empty()) return fail("no file named");
    // O_NONBLOCK: opening a pipe must not wait for a writer; it is refused just below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // ENOENT alone sets missing, so a caller can tell an absent file from one that exists but
        // will not open.
        out.missing = errno == ENOENT;
        return fail(std::strerror(errno));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // Saved first because close may overwrite errno.
        const int err = errno;
        ::close(fd);
        return fail(std::strerror(err));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(fmt::format("it is {}", kindOf(st.st_mode)));
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        ::close(fd);
        return fail(fmt::format("it is larger than {} bytes", maxBytes));
    }
    out.data.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    for (;;) {
        // A file that grows while we read is cut at the limit rather than read without end.
        if (done == out.data.size()) {
            if (done >= maxBytes + 1) break;
            // A 10-byte file fills its buffer, grows it to 4106 bytes, and the next read returns 0
            // and ends the loop. The one byte past the limit tells a file that outgrew it from one
            // exactly at it.
            out.data.resize(std::min(maxBytes + 1, done + 4096));
        }
        const ssize_t n = ::read(fd, out.data.data() + done, out.data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            return fail(std::strerror(err));
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (done > maxBytes) return fail(fmt::format("it is larger than {} bytes", maxBytes));
    out.data.resize(done);
    return out;
}

}  // namespace wb
