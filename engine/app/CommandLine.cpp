#include "engine/app/CommandLine.h"

#include <fmt/format.h>
#include <algorithm>
#include <cstdlib>

namespace wb {
namespace {

bool parseSize(const std::string& s, int& w, int& h) {
    auto x = s.find('x');
    if (x == std::string::npos) return false;
    char* end = nullptr;
    long a = std::strtol(s.c_str(), &end, 10);
    if (end != s.c_str() + x) return false;
    long b = std::strtol(s.c_str() + x + 1, &end, 10);
    if (*end != '\0') return false;
    if (a < 16 || b < 16 || a > 16384 || b > 16384) return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

}  // namespace

CommandLine parseCommandLine(int argc, const char* const* argv,
                             const std::vector<std::string>& selectionNames) {
    CommandLine c;
    auto fail = [&](std::string msg) {
        if (c.error.empty()) c.error = std::move(msg);
    };
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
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
                fail("--size wants WxH, for example 1280x720");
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
            unsigned long long n = std::strtoull(v.c_str(), &end, 10);
            if (v.empty() || *end != '\0' || v[0] == '-') {
                fail(a + " wants a whole number");
                continue;
            }
            if (a == "--frames")
                c.frames = static_cast<int>(std::min<unsigned long long>(n, 100000000ULL));
            else if (a == "--seed")
                c.seed = n;
            else
                c.shaderLevel = static_cast<int>(std::min<unsigned long long>(n, 1000ULL));
        } else if (a == "--step") {
            std::string v = value("seconds");
            char* end = nullptr;
            double d = std::strtod(v.c_str(), &end);
            if (v.empty() || *end != '\0' || !(d > 0.0) || d > 1.0)
                fail("--step wants seconds between 0 and 1");
            else
                c.step = d;
        } else if (a.rfind("--", 0) == 0 && std::find(selectionNames.begin(), selectionNames.end(),
                                                      a.substr(2)) != selectionNames.end()) {
            std::string v = value("a name");
            if (!v.empty()) c.selections[a.substr(2)] = v;
        } else {
            fail("unknown option " + a + " (see --help)");
        }
    }
    return c;
}

std::string commandLineHelp(const std::vector<std::string>& selectionNames) {
    std::string sel;
    for (auto& s : selectionNames)
        sel += fmt::format(" [--{} NAME]", s);
    return fmt::format(
        "Worldbreaker, a planet-destruction sandbox.\n"
        "\n"
        "Play:\n"
        "  worldbreaker [--windowed | --fullscreen] [--size WxH] [--data-dir DIR]\n"
        "\n"
        "Run headless (tests, screenshots, replays):\n"
        "  worldbreaker --headless --scene NAME{} [--frames N] [--step SECONDS]\n"
        "               [--input FILE] [--screenshot FILE.png] [--report FILE.json] [--size WxH]\n"
        "               [--seed N] [--no-render]\n"
        "  worldbreaker --list scenes{}\n"
        "\n"
        "Options:\n"
        "  --windowed, --fullscreen  window mode (F11 toggles while playing)\n"
        "  --size WxH                window or headless frame size in pixels\n"
        "  --data-dir DIR            keep settings and saves in DIR instead of the user data folder\n"
        "  --frames N                stop after N frames (also in a window)\n"
        "  --step SECONDS            headless frame step (default 1/60)\n"
        "  --input FILE              scripted pointer input: a JSON array of\n"
        "                            {{\"frame\": F, \"type\": \"down\"|\"move\"|\"up\", \"x\": X, \"y\": Y, "
        "\"finger\": K}}\n"
        "                            with X, Y in 0..1 of the screen, origin top left\n"
        "  --screenshot FILE.png     write the last frame as a PNG\n"
        "  --report FILE.json        write the game's probes as JSON\n"
        "  --seed N                  seed the random numbers (default 1 when headless)\n"
        "  --no-render               simulate without drawing\n"
        "  --soak                    drive the game with seeded random input (reliability runs)\n"
        "  --shader-level N          pretend a device class (35 = GLES 3, 30 = older)\n"
        "  --version, --help\n",
        sel, selectionNames.empty() ? "" : "|" + [&] {
            std::string s;
            for (std::size_t i = 0; i < selectionNames.size(); ++i)
                s += (i ? "|" : "") + selectionNames[i] + "s";
            return s;
        }());
}

}  // namespace wb
