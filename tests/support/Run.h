// Runs a command for end-to-end tests and collects its exit code and output.
#pragma once

#include <string>

namespace wbtest {

/// What a finished command left behind.
struct RunResult {
    int exitCode = -1;   ///< the process's exit status, or -1 when it did not exit normally
    std::string output;  ///< stdout and stderr together
};

/// Runs a shell command line (the caller quotes it), capturing its output.
RunResult run(const std::string& commandLine);

/// A fresh empty folder under the system's temporary folder.
std::string makeTempDir(const std::string& prefix);

/// Reads a whole file ("" when missing).
std::string readFile(const std::string& path);

}  // namespace wbtest
