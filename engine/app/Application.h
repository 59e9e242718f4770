// The main loop: a window (or the headless runner), input, the frame tick, drawing and presenting.
// The game describes itself with a GameDescription and hands over to runApplication.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/app/CommandLine.h"

namespace wb {

/// A named choice the runner accepts on the command line (--planet NAME, --weapon NAME).
struct Selection {
    std::string option;                               ///< "planet"
    std::function<std::vector<std::string>()> names;  ///< the accepted names
};

/// What the game tells the engine about itself.
struct GameDescription {
    std::string title;                     ///< the game's name: window title, data folder, --help
    std::string summary;                   ///< what the game is, in a few words for --help
    std::string command;                   ///< the executable's name, used in messages and --help
    std::function<void()> registerScenes;  ///< registers every scene recipe
    std::string firstScene;                ///< the scene a player starts in
    std::vector<Selection> selections;     ///< runner selections
    std::function<void()> onStarted;       ///< after settings are open, before the first scene
    std::function<void(int frame)>
        beforeFrame;  ///< each frame after input is gathered (replay and soak drivers)
};

/// The selections given on the command line, for game code to apply at scene start.
class LaunchOptions {
  public:
    /// The name given for an option ("" when none).
    static std::string selection(const std::string& option);
    /// True when running headless.
    static bool headless();
    /// True when random input drives the game (--soak).
    static bool soak();
    /// Engine use.
    static void set(const CommandLine& cl);
};

/// Exit codes of runApplication.
enum ExitCode : int {
    kExitOk = 0,            ///< the run finished
    kExitFailure = 1,       ///< no window, or the screenshot or report could not be written
    kExitBadLaunch = 2,     ///< a bad command line, scene or selection name, or input file
    kExitAssetsFailed = 3,  ///< a headless run finished, but game data failed to load
};

/// Runs the game in frame order (check the launch, open the device, then pump events and run one
/// frame until done, then shut down); returns one of ExitCode.
int runApplication(int argc, const char* const* argv, const GameDescription& game);

}  // namespace wb
