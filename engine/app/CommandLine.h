// The game's command line: window options, the data folder, and the headless runner's options.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace wb {

/// Everything the command line can say.
struct CommandLine {
    bool windowed = false;                          ///< --windowed
    bool fullscreen = false;                        ///< --fullscreen
    int width = 0, height = 0;                      ///< --size WxH, 16..8192 a side (0 = default)
    std::string dataDir;                            ///< --data-dir DIR
    bool version = false;                           ///< --version
    bool help = false;                              ///< --help
    bool headless = false;                          ///< --headless
    std::string scene;                              ///< --scene NAME
    std::map<std::string, std::string> selections;  ///< --planet NAME, --weapon NAME, ...
    int frames = -1;                                ///< --frames N, at most 1e8 (-1 = run until closed)
    double step = 1.0 / 60.0;                       ///< --step SECONDS (headless frame step)
    std::string inputFile;                          ///< --input FILE
    std::string screenshot;                         ///< --screenshot FILE.png
    std::string report;                             ///< --report FILE.json
    std::optional<unsigned long long> seed;         ///< --seed N
    bool noRender = false;                          ///< --no-render
    bool soak = false;                              ///< --soak: seeded random input drives the game
    std::string list;                               ///< --list WHAT
    int shaderLevel = 0;                            ///< --shader-level N (pretend a device class)
    std::string error;                              ///< set when the command line is malformed
};

/// Parses argv. selectionNames are the extra "--NAME VALUE" options the game accepts (planet, weapon).
CommandLine parseCommandLine(int argc, const char* const* argv,
                             const std::vector<std::string>& selectionNames);

/// How the game names itself in --help.
struct HelpNames {
    std::string title;    ///< the game's name
    std::string summary;  ///< what the game is, in a few words (may be empty)
    std::string command;  ///< the executable's name
};

/// The --help text.
std::string commandLineHelp(const HelpNames& names, const std::vector<std::string>& selectionNames);

}  // namespace wb
