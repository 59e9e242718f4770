#include "engine/app/Application.h"

#include <GLES3/gl3.h>
#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/app/Probes.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Prefs.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"

namespace wb {
namespace {

CommandLine g_launch;

struct ScriptedEvent {
    int frame = 0;
    std::string type;
    double x = 0, y = 0;
    int finger = 0;
};

bool loadScript(const std::string& path, std::vector<ScriptedEvent>& out, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read input file " + path;
        return false;
    }
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.is_array()) {
        error = "input file " + path + " is not a JSON array";
        return false;
    }
    for (std::size_t i = 0; i < j.size(); ++i) {
        const auto& e = j[i];
        ScriptedEvent ev;
        if (!e.is_object() || !e.contains("frame") || !e["frame"].is_number_integer() ||
            !e.contains("type") || !e["type"].is_string()) {
            error = "input event " + std::to_string(i) + " needs an integer frame and a type";
            return false;
        }
        // Integers too large for 64 bits come back negative here, so one range check covers them.
        const auto frame = e["frame"].get<std::int64_t>();
        if (frame < 0 || frame > INT32_MAX) {
            error =
                "input event " + std::to_string(i) + " has a frame outside 0.." + std::to_string(INT32_MAX);
            return false;
        }
        ev.frame = static_cast<int>(frame);
        ev.type = e["type"].get<std::string>();
        if (ev.type != "down" && ev.type != "move" && ev.type != "up" && ev.type != "wheel" &&
            ev.type != "key") {
            error = "input event " + std::to_string(i) + " has an unknown type " + ev.type;
            return false;
        }
        // Optional fields of the wrong kind are errors, not exceptions that end the runner.
        auto finiteOrAbsent = [&](const char* key) {
            return !e.contains(key) || (e[key].is_number() && std::isfinite(e[key].get<double>()));
        };
        const bool fingerOk = !e.contains("finger") ||
                              (e["finger"].is_number_integer() && e["finger"].get<std::int64_t>() >= 0 &&
                               e["finger"].get<std::int64_t>() < 32);
        if (!finiteOrAbsent("x") || !finiteOrAbsent("y") || !fingerOk) {
            error =
                "input event " + std::to_string(i) + " needs numbers for x and y and a finger from 0 to 31";
            return false;
        }
        ev.x = e.value("x", 0.5);
        ev.y = e.value("y", 0.5);
        ev.finger = e.value("finger", 0);
        if (ev.type == "key" && !(ev.x >= 0 && ev.x < static_cast<double>(SDL_NUM_SCANCODES))) {
            error = "input event " + std::to_string(i) + " is a key event whose x is not a scancode";
            return false;
        }
        out.push_back(ev);
    }
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.frame < b.frame; });
    return true;
}

void feedScripted(const ScriptedEvent& e) {
    // Script positions are 0..1 from the top left; the engine counts pixels from the bottom left.
    glm::vec2 p(static_cast<float>(e.x * Screen::width()),
                static_cast<float>((1.0 - e.y) * Screen::height()));
    if (e.type == "down")
        Input::touchDown(e.finger, p);
    else if (e.type == "move")
        Input::touchMove(e.finger, p);
    else if (e.type == "up")
        Input::touchUp(e.finger, p);
    else if (e.type == "wheel")
        Input::mouseWheel(static_cast<float>(e.x));
    else if (e.type == "key") {
        // x holds the SDL scancode, y 1 for down and 0 for up.
        Input::key(static_cast<int>(e.x), e.y > 0.5);
    }
}

glm::vec2 toEngine(float x, float y) {
    return {x, static_cast<float>(Screen::height()) - y};
}

// Mouse coordinates come in window units; the drawable may be denser on high-DPI screens.
glm::vec2 windowToPixels(SDL_Window* w, int x, int y) {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(w, &ww, &wh);
    float sx = static_cast<float>(Screen::width()) / static_cast<float>(std::max(ww, 1));
    float sy = static_cast<float>(Screen::height()) / static_cast<float>(std::max(wh, 1));
    return toEngine(static_cast<float>(x) * sx, static_cast<float>(y) * sy);
}

void setPaused(bool paused, bool& state) {
    if (paused == state) return;
    state = paused;
    if (AudioDevice* a = AudioDevice::current()) {
        // Going to the background mutes without touching the player's mute choice.
        static float before = 1.0f;
        if (paused) {
            before = a->listenerVolume();
            a->setListenerVolume(0.0f);
        } else {
            a->setListenerVolume(before);
        }
    }
    SceneManager::applicationPause(paused);
}

bool writeReport(const std::string& path, int frames) {
    nlohmann::json r = Probes::readAll();
    r["frames"] = frames;
    std::ofstream out(path);
    if (!out) return false;
    out << r.dump(2) << "\n";
    return static_cast<bool>(out);
}

bool takeScreenshot(const std::string& path) {
    PixelImage img = Screenshot::capture(Screen::width(), Screen::height(), 0);
    return Screenshot::writePng(img, path);
}

// Names on the command line match regardless of case, spaces, dashes and underscores.
std::string foldName(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != ' ' && c != '_' && c != '-')
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string joinNames(const std::vector<std::string>& names) {
    std::string s;
    for (auto& n : names)
        s += (s.empty() ? "" : ", ") + n;
    return s;
}

}  // namespace

std::string LaunchOptions::selection(const std::string& option) {
    auto it = g_launch.selections.find(option);
    return it == g_launch.selections.end() ? std::string() : it->second;
}
bool LaunchOptions::headless() {
    return g_launch.headless;
}
bool LaunchOptions::soak() {
    return g_launch.soak;
}
void LaunchOptions::set(const CommandLine& cl) {
    g_launch = cl;
}

int runApplication(int argc, const char* const* argv, const GameDescription& game) {
    std::vector<std::string> selNames;
    for (auto& s : game.selections)
        selNames.push_back(s.option);
    CommandLine cl = parseCommandLine(argc, argv, selNames);
    if (!cl.error.empty()) {
        std::fprintf(stderr, "worldbreaker: %s\n", cl.error.c_str());
        return 2;
    }
    if (cl.help) {
        std::fputs(commandLineHelp(selNames).c_str(), stdout);
        return 0;
    }
    if (cl.version) {
        std::printf("worldbreaker %s\n", AppInfo::version().c_str());
        return 0;
    }
    if (game.registerScenes) game.registerScenes();

    if (!cl.list.empty()) {
        std::vector<std::string> names;
        if (cl.list == "scenes") {
            names = SceneManager::sceneNames();
        } else {
            bool found = false;
            for (auto& s : game.selections) {
                if (cl.list == s.option + "s" || cl.list == s.option) {
                    names = s.names();
                    found = true;
                }
            }
            if (!found) {
                std::fprintf(stderr, "worldbreaker: --list takes scenes%s\n",
                             selNames.empty() ? ""
                                              : (", " +
                                                 [&] {
                                                     std::string t;
                                                     for (auto& n : selNames)
                                                         t += (t.empty() ? "" : ", ") + n + "s";
                                                     return t;
                                                 }())
                                                    .c_str());
                return 2;
            }
        }
        for (auto& n : names)
            std::printf("%s\n", n.c_str());
        return 0;
    }

    std::string scene = cl.scene.empty() ? game.firstScene : cl.scene;
    if (!SceneManager::hasScene(scene)) {
        std::fprintf(stderr, "worldbreaker: unknown scene '%s'; the scenes are: %s\n", scene.c_str(),
                     joinNames(SceneManager::sceneNames()).c_str());
        return 2;
    }
    for (auto& [opt, value] : cl.selections) {
        for (auto& s : game.selections) {
            if (s.option != opt) continue;
            auto names = s.names();
            bool known = false;
            for (auto& n : names)
                known = known || foldName(n) == foldName(value);
            if (!known) {
                std::fprintf(stderr, "worldbreaker: unknown %s '%s'; the %ss are: %s\n", opt.c_str(),
                             value.c_str(), opt.c_str(), joinNames(names).c_str());
                return 2;
            }
        }
    }
    std::vector<ScriptedEvent> script;
    if (!cl.inputFile.empty()) {
        std::string err;
        if (!loadScript(cl.inputFile, script, err)) {
            std::fprintf(stderr, "worldbreaker: %s\n", err.c_str());
            return 2;
        }
    }

    if (cl.headless) {
        // The runner needs no display and no sound card; the caller may still choose other drivers.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
    }
    LaunchOptions::set(cl);

    if (!cl.dataDir.empty() && !DataFolder::setOverride(cl.dataDir)) {
        std::fprintf(stderr, "worldbreaker: cannot use %s as the data folder\n", cl.dataDir.c_str());
        return 2;
    }
    if (!Prefs::open(DataFolder::file(Prefs::kDefaultFileName))) {
        Log::warning("settings cannot be stored this session; using defaults");
        Prefs::useMemory();
    }
    Random::seed(cl.seed.value_or(
        cl.headless
            ? 1ULL
            : static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count())));

    GraphicsDeviceSettings gs;
    gs.hidden = cl.headless;
    gs.width = cl.width > 0 ? cl.width : (cl.headless ? 960 : 1280);
    gs.height = cl.height > 0 ? cl.height : (cl.headless ? 540 : 720);
    gs.vsync = !cl.headless;
    auto device = GraphicsDevice::create(gs);
    if (!device) {
        std::fprintf(stderr, "worldbreaker: cannot open a window with OpenGL ES 3 (see the log above)\n");
        Prefs::close();
        return 1;
    }
    if (cl.shaderLevel > 0) device->setShaderLevelOverride(cl.shaderLevel);
    if (cl.fullscreen) SDL_SetWindowFullscreen(device->window(), SDL_WINDOW_FULLSCREEN_DESKTOP);
    // Touches arrive as touches; SDL's mouse copies of them would count twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    Screen::setSize(device->drawableWidth(), device->drawableHeight());
    {
        float ddpi = 0;
        if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0) Screen::setDpi(ddpi);
    }

    // Opening the sound device takes a few milliseconds; do it now rather than on the first shot.
    AudioDevice::instance();
    Time::reset();
    if (game.onStarted) game.onStarted();
    SceneManager::loadSceneNow(scene);

    int exitCode = 0;
    bool running = true, paused = false;
    int frame = 0;
    std::size_t nextScripted = 0;
    auto last = std::chrono::steady_clock::now();
    while (running) {
        Input::newFrame();
        while (nextScripted < script.size() && script[nextScripted].frame <= frame)
            feedScripted(script[nextScripted++]);
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            switch (ev.type) {
                case SDL_QUIT:
                    running = false;
                    break;
                case SDL_APP_WILLENTERBACKGROUND:
                    setPaused(true, paused);
                    break;
                case SDL_APP_DIDENTERFOREGROUND:
                    setPaused(false, paused);
                    break;
                case SDL_WINDOWEVENT:
                    if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                        ev.window.event == SDL_WINDOWEVENT_RESIZED)
                        Screen::setSize(device->drawableWidth(), device->drawableHeight());
                    else if (ev.window.event == SDL_WINDOWEVENT_MINIMIZED)
                        setPaused(true, paused);
                    else if (ev.window.event == SDL_WINDOWEVENT_RESTORED)
                        setPaused(false, paused);
                    else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                        Input::reset();
                    break;
                case SDL_KEYDOWN:
                    if (ev.key.keysym.scancode == SDL_SCANCODE_F11 && !ev.key.repeat) {
                        bool fs = SDL_GetWindowFlags(device->window()) & SDL_WINDOW_FULLSCREEN_DESKTOP;
                        SDL_SetWindowFullscreen(device->window(), fs ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                    }
                    if (!ev.key.repeat) Input::key(ev.key.keysym.scancode, true);
                    break;
                case SDL_KEYUP:
                    Input::key(ev.key.keysym.scancode, false);
                    break;
                case SDL_MOUSEMOTION:
                    if (ev.motion.which != SDL_TOUCH_MOUSEID)
                        Input::mouseMove(windowToPixels(device->window(), ev.motion.x, ev.motion.y));
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                    if (ev.button.which != SDL_TOUCH_MOUSEID) {
                        int b = ev.button.button == SDL_BUTTON_LEFT     ? 0
                                : ev.button.button == SDL_BUTTON_RIGHT  ? 1
                                : ev.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                        : -1;
                        Input::mouseButton(b, ev.type == SDL_MOUSEBUTTONDOWN,
                                           windowToPixels(device->window(), ev.button.x, ev.button.y));
                    }
                    break;
                case SDL_MOUSEWHEEL: {
                    float dy = ev.wheel.preciseY;
                    if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) dy = -dy;
                    Input::mouseWheel(dy);
                    break;
                }
                case SDL_FINGERDOWN:
                case SDL_FINGERMOTION:
                case SDL_FINGERUP: {
                    glm::vec2 p(ev.tfinger.x * static_cast<float>(Screen::width()),
                                (1.0f - ev.tfinger.y) * static_cast<float>(Screen::height()));
                    int id = static_cast<int>(ev.tfinger.fingerId);
                    if (ev.type == SDL_FINGERDOWN)
                        Input::touchDown(id, p);
                    else if (ev.type == SDL_FINGERMOTION)
                        Input::touchMove(id, p);
                    else
                        Input::touchUp(id, p);
                    break;
                }
                default:
                    break;
            }
        }
        if (!running) break;
        if (game.beforeFrame) game.beforeFrame(frame);

        float dt;
        if (cl.headless) {
            dt = static_cast<float>(cl.step);
        } else {
            auto now = std::chrono::steady_clock::now();
            dt = std::chrono::duration<float>(now - last).count();
            last = now;
        }
        if (paused) {
            SDL_Delay(50);
            continue;
        }
        SceneManager::tick(dt);

        bool lastFrame = cl.frames >= 0 && frame + 1 >= cl.frames;
        if (!cl.noRender) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glViewport(0, 0, Screen::width(), Screen::height());
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            // The app presents once, after every scene and its interface have drawn.
            for (Scene* sc : {SceneManager::activeScene(), &SceneManager::persistentScene()})
                if (RenderSystem* rs = sc ? sc->findSystem<RenderSystem>() : nullptr) rs->setPresent(false);
            SceneManager::render();
            if (lastFrame && !cl.screenshot.empty()) {
                glFinish();
                if (!takeScreenshot(cl.screenshot)) {
                    Log::error("cannot write the screenshot " + cl.screenshot);
                    exitCode = 1;
                }
            }
            device->swap();
        }
        ++frame;
        if (lastFrame) running = false;
    }

    if (!cl.report.empty() && !writeReport(cl.report, frame)) {
        Log::error("cannot write the report " + cl.report);
        exitCode = 1;
    }
    SceneManager::applicationQuit();
    SceneManager::shutdown();
    Prefs::save();
    Prefs::close();
    device.reset();
    AudioDevice::shutdown();
    return exitCode;
}

}  // namespace wb
