/*
 * Test helpers that run a shell command through a pipe, create scratch folders and load files,
 * signalling failure by default or empty results.
 */
#include "tests/support/Run.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace wbtest {

RunResult run(const std::string& commandLine) {
    RunResult r;
    std::string cmd = commandLine + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    std::size_t n;
    // Drain to end of file first: pclose closes the pipe, and a child still writing could die of
    // SIGPIPE.
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
        r.output.append(buf.data(), n);
    int status = pclose(p);
    if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    return r;
}

std::string makeTempDir(const std::string& prefix) {
    std::string tmpl = "/tmp/" + prefix + "-XXXXXX";
    // mkdtemp overwrites the six X's in place, so it needs a writable buffer.
    char* d = mkdtemp(tmpl.data());
    return d ? std::string(d) : std::string();
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace wbtest
