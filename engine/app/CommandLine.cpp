/*
 * Turns the program's arguments into a CommandLine value and builds the matching --help text.
 * Parsing is one left-to-right pass that stores each option in its field, and nothing is thrown or
 * printed here for bad input: the first problem is kept as text in the error field. The selection
 * names supplied by the caller extend both halves, as extra options for the parser and as extra
 * entries in the help. The size and frame limits are shared constants, so the help shows the same
 * bounds that the parser enforces.
 */
#include "engine/app/CommandLine.h"

#include <fmt/format.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace wb {
namespace {

// One frame at 8192x8192 already takes over 250 MB of pixels; larger asks are refused, not tried.
constexpr long kMaxSide = 8192;
// Well below the largest 32-bit int (2147483647), so a frame count that passes this limit can be
// cast to int without loss.
constexpr unsigned long long kMaxFrames = 100000000ULL;

// Writes w and h only on success, so a rejected size leaves the caller's values alone. For
// "1280x720" the x is at index 4: the first number must stop exactly there, and the second is read
// from index 5 to the end of the string.
bool parseSize(const std::string& s, int& w, int& h) {
    auto x = s.find('x');
    if (x == std::string::npos) return false;
    char* end = nullptr;
    long a = std::strtol(s.c_str(), &end, 10);
    if (end != s.c_str() + x) return false;
    long b = std::strtol(s.c_str() + x + 1, &end, 10);
    if (*end != '\0') return false;
    // The range test also catches a missing number: "x720" and "1280x" get past the checks above
    // because strtol returns 0 when it finds no digits, and 0 is below 16. A number too big for
    // long comes back as LONG_MAX or LONG_MIN and fails here too.
    if (a < 16 || b < 16 || a > kMaxSide || b > kMaxSide) return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

}  // namespace

// Parsing goes on after an error, so the result can be partly filled. Callers must look at error
// before trusting any other field.
CommandLine parseCommandLine(int argc, const char* const* argv,
                             const std::vector<std::string>& selectionNames) {
    CommandLine c;
    auto fail = [&](std::string msg) {
        // The first message wins. A missing value often sets off a second complaint further down,
        // and that one must not replace the more exact "needs" message.
        if (c.error.empty()) c.error = std::move(msg);
    };
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the argument after the current option. It captures i by reference and moves it on,
        // so the loop doesn't read the value as an option of its own; call it at most once per
        // option.
        auto value = [&](const char* what) -> std::string {
            if (i + 1 >= argc) {
                fail(fmt::format("{} needs {}", a, what));
                return {};
            }
            return argv[++i];
        };
        if (a == "--windowed")
            c.windowed = true;
        else if (a == "--fullscreen")
            c.fullscreen = true;
        else if (a == "--version")
            c.version = true;
        else if (a == "--help" || a == "-h")
            c.help = true;
        else if (a == "--headless")
            c.headless = true;
        else if (a == "--soak")
            c.soak = true;
        else if (a == "--no-render")
            c.noRender = true;
        else if (a == "--size") {
            std::string v = value("WxH");
            if (!v.empty() && !parseSize(v, c.width, c.height))
                fail(fmt::format("--size wants WxH from 16 to {}, for example 1280x720", kMaxSide));
        } else if (a == "--data-dir")
            c.dataDir = value("a folder");
        else if (a == "--scene")
            c.scene = value("a scene name");
        else if (a == "--input")
            c.inputFile = value("a file");
        else if (a == "--screenshot")
            c.screenshot = value("a PNG file");
        else if (a == "--report")
            c.report = value("a JSON file");
        else if (a == "--list")
            c.list = value("scenes or a selection name");
        else if (a == "--frames" || a == "--seed" || a == "--shader-level") {
            std::string v = value("a number");
            char* end = nullptr;
            // strtoull reports overflow only through errno and never clears it, so a stale ERANGE
            // would make a good --frames value fail.
            errno = 0;
            unsigned long long n = std::strtoull(v.c_str(), &end, 10);
            // The sign is checked by hand because strtoull accepts "-1" and wraps it round to the
            // largest unsigned value.
            if (v.empty() || *end != '\0' || v[0] == '-') {
                fail(a + " wants a whole number");
                continue;
            }
            if (a == "--frames" && (n > kMaxFrames || errno == ERANGE)) {
                fail(fmt::format("--frames wants at most {}", kMaxFrames));
            } else if (a == "--frames")
                c.frames = static_cast<int>(n);
            else if (a == "--seed")
                c.seed = n;
            else
                c.shaderLevel = static_cast<int>(std::min<unsigned long long>(n, 1000ULL));
        } else if (a == "--step") {
            std::string v = value("seconds");
            char* end = nullptr;
            double d = std::strtod(v.c_str(), &end);
            // Written as !(d > 0.0) rather than d <= 0.0 so that "nan", which strtod accepts, is
            // refused as well. Exactly 1 is allowed.
            if (v.empty() || *end != '\0' || !(d > 0.0) || d > 1.0)
                fail("--step wants seconds between 0 and 1");
            else
                c.step = d;
        } else if (a.rfind("--", 0) == 0 && std::find(selectionNames.begin(), selectionNames.end(),
                                                      a.substr(2)) != selectionNames.end()) {
            // The built-in options are matched first, so a selection sharing one of their names
            // never gets here. "--planet mars" stores "mars" under "planet", and a repeated option
            // overwrites the earlier value. Whether the name exists isn't checked here.
            std::string v = value("a name");
            if (!v.empty()) c.selections[a.substr(2)] = v;
        } else {
            fail("unknown option " + a + " (see --help)");
        }
    }
    // Nothing is drawn without rendering, so there would be no picture to write.
    if (c.noRender && !c.screenshot.empty()) fail("--screenshot needs rendering; drop --no-render");
    return c;
}

std::string commandLineHelp(const HelpNames& names, const std::vector<std::string>& selectionNames) {
    std::string sel;
    for (auto& s : selectionNames)
        sel += fmt::format(" [--{} NAME]", s);
    std::string lists;
    // Adds an "s" to each name for the --list line: planet and weapon give
    // "scenes|planets|weapons".
    for (std::size_t i = 0; i < selectionNames.size(); ++i)
        lists += "|" + selectionNames[i] + "s";
    const std::string& cmd = names.command;
    // As many spaces as the command has characters, so continuation lines stay aligned under the
    // first whatever its length.
    const std::string pad(cmd.size(), ' ');
    // Doubled braces in the text print as single ones; single braces are filled from the named
    // arguments. The step default and the exit codes are typed out by hand, so change them here
    // when CommandLine::step or ExitCode changes.
    return fmt::format(
        "{title}{summary}\n"
        "\n"
        "Play:\n"
        "  {cmd} [--windowed | --fullscreen] [--size WxH] [--data-dir DIR]\n"
        "\n"
        "Run headless (tests, screenshots, replays):\n"
        "  {cmd} --headless --scene NAME{sel} [--frames N] [--step SECONDS]\n"
        "  {pad}            [--input FILE] [--screenshot FILE.png] [--report FILE.json] [--size WxH]\n"
        "  {pad}            [--seed N] [--no-render]\n"
        "  {cmd} --list scenes{lists}\n"
        "\n"
        "Options:\n"
        "  --windowed, --fullscreen  window mode (F11 toggles while playing)\n"
        "  --size WxH                window or headless frame size in pixels, 16 to {maxSide} a side\n"
        "  --data-dir DIR            keep settings and saves in DIR instead of the user data folder\n"
        "  --frames N                stop after N frames, at most {maxFrames} (also in a window)\n"
        "  --step SECONDS            headless frame step (default 1/60)\n"
        "  --input FILE              scripted pointer input: a JSON array of\n"
        "                            {{\"frame\": F, \"type\": \"down\"|\"move\"|\"up\", \"x\": X, \"y\": Y, "
        "\"finger\": K}}\n"
        "                            with X, Y in 0..1 of the screen, origin top left\n"
        "  --screenshot FILE.png     write the last frame as a PNG (not with --no-render)\n"
        "  --report FILE.json        write the game's probes as JSON\n"
        "  --seed N                  seed the random numbers (default 1 when headless)\n"
        "  --no-render               simulate without drawing\n"
        "  --soak                    drive the game with seeded random input (reliability runs)\n"
        "  --shader-level N          pretend a device class (35 = GLES 3, 30 = older)\n"
        "  --version, --help\n"
        "\n"
        "Exit codes:\n"
        "  0  the run finished\n"
        "  1  a failure: no window, or the screenshot or report could not be written\n"
        "  2  a bad command line, scene or selection name, or input file\n"
        "  3  a headless run finished, but game data failed to load (see the log)\n",
        fmt::arg("title", names.title),
        fmt::arg("summary", names.summary.empty() ? "" : ", " + names.summary + "."), fmt::arg("cmd", cmd),
        fmt::arg("pad", pad), fmt::arg("sel", sel), fmt::arg("lists", lists), fmt::arg("maxSide", kMaxSide),
        fmt::arg("maxFrames", kMaxFrames));
}

}  // namespace wb
