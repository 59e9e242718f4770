#include "engine/app/Application.h"

#include <GLES3/gl3.h>
#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>
#endif

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/app/Probes.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/DesktopServices.h"
#include "engine/platform/NullServices.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/Prefs.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"

namespace wb {
namespace {

CommandLine g_launch;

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

bool writeReport(const std::string& path, int frames) {
    nlohmann::json r = Probes::readAll();
    r["frames"] = frames;
    std::ofstream out(path);
    if (!out) return false;
    out << r.dump(2) << "\n";
    return static_cast<bool>(out);
}

// Window geometry kept in the settings between runs.
constexpr const char* kWindowWidthKey = "WindowWidth";
constexpr const char* kWindowHeightKey = "WindowHeight";
constexpr const char* kWindowXKey = "WindowX";
constexpr const char* kWindowYKey = "WindowY";
constexpr const char* kWindowFullscreenKey = "WindowFullscreen";

// "screenshots/worldbreaker-20261225-074512.png" style names in the data folder.
std::string screenshotPath(const std::string& command) {
    char stamp[32] = {};
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::filesystem::path dir = std::filesystem::path(DataFolder::path()) / "screenshots";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::filesystem::path p = dir / (command + "-" + stamp + ".png");
    for (int i = 2; std::filesystem::exists(p, ec); ++i)
        p = dir / (command + "-" + stamp + "-" + std::to_string(i) + ".png");
    return p.string();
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

std::string joinNames(const std::vector<std::string>& names, const std::string& suffix = "") {
    std::string s;
    for (auto& n : names)
        s += (s.empty() ? "" : ", ") + n + suffix;
    return s;
}

// One run of the game, step by step in frame order.
class Runner {
  public:
    Runner(int argc, const char* const* argv, const GameDescription& game)
        : argc_(argc), argv_(argv), game_(game) {}

    int run() {
        if (auto done = checkLaunch()) return *done;
        if (auto done = openDevice()) return *done;
#ifdef __EMSCRIPTEN__
        // The browser owns the loop and calls one frame per animation frame after main has returned;
        // runApplication keeps this runner alive for it.
        emscripten_set_main_loop_arg([](void* self) { static_cast<Runner*>(self)->browserFrame(); }, this, 0,
                                     false);
        return kExitOk;
#endif
        while (running_) {
            pumpEvents();
            if (!running_) break;
            runFrame();
        }
        return shutDown();
    }

    /// Frames run so far.
    int frame() const {
        return frame_;
    }

  private:
#ifdef __EMSCRIPTEN__
    // One frame in the browser: the page's size first (the canvas fills the page and follows it),
    // then the usual steps.
    void browserFrame() {
        double cssW = 0, cssH = 0;
        if (emscripten_get_element_css_size("#canvas", &cssW, &cssH) == EMSCRIPTEN_RESULT_SUCCESS) {
            const int w = std::max(1, static_cast<int>(cssW)), h = std::max(1, static_cast<int>(cssH));
            int ww = 0, wh = 0;
            SDL_GetWindowSize(device_->window(), &ww, &wh);
            if (w != ww || h != wh) {
                SDL_SetWindowSize(device_->window(), w, h);
                Screen::setSize(device_->drawableWidth(), device_->drawableHeight());
            }
        }
        pumpEvents();
        if (running_) runFrame();
        if (!running_) {
            emscripten_cancel_main_loop();
            shutDown();
        }
    }
#endif

    // Reads the command line and everything it names before any device opens; a bad launch, or one
    // that only asks for help, a version or a list, ends here with its exit code.
    std::optional<int> checkLaunch() {
        for (auto& s : game_.selections)
            selectionNames_.push_back(s.option);
        cl_ = parseCommandLine(argc_, argv_, selectionNames_);
        if (!cl_.error.empty()) return complain(cl_.error);
        if (cl_.help) {
            std::fputs(commandLineHelp({game_.title, game_.summary, game_.command}, selectionNames_).c_str(),
                       stdout);
            return kExitOk;
        }
        if (cl_.version) {
            std::printf("%s %s\n", game_.command.c_str(), AppInfo::version().c_str());
            return kExitOk;
        }
        if (game_.registerScenes) game_.registerScenes();
        if (!cl_.list.empty()) return listNames();

        scene_ = cl_.scene.empty() ? game_.firstScene : cl_.scene;
        if (!SceneManager::hasScene(scene_)) {
            return complain("unknown scene '" + scene_ +
                            "'; the scenes are: " + joinNames(SceneManager::sceneNames()));
        }
        if (auto bad = checkSelections()) return bad;
        if (!cl_.inputFile.empty()) {
            std::string err;
            if (!script_.load(cl_.inputFile, err)) return complain(err);
        }
        return std::nullopt;
    }

    int listNames() {
        std::vector<std::string> names;
        if (cl_.list == "scenes") {
            names = SceneManager::sceneNames();
        } else {
            bool found = false;
            for (auto& s : game_.selections) {
                if (cl_.list == s.option + "s" || cl_.list == s.option) {
                    names = s.names();
                    found = true;
                }
            }
            if (!found) {
                return complain("--list takes scenes" + (selectionNames_.empty()
                                                             ? std::string()
                                                             : ", " + joinNames(selectionNames_, "s")));
            }
        }
        for (auto& n : names)
            std::printf("%s\n", n.c_str());
        return kExitOk;
    }

    std::optional<int> checkSelections() {
        for (auto& [opt, value] : cl_.selections) {
            for (auto& s : game_.selections) {
                if (s.option != opt) continue;
                auto names = s.names();
                bool known = false;
                for (auto& n : names)
                    known = known || foldName(n) == foldName(value);
                if (!known)
                    return complain("unknown " + opt + " '" + value + "'; the " + opt +
                                    "s are: " + joinNames(names));
            }
        }
        return std::nullopt;
    }

    int complain(const std::string& message) const {
        std::fprintf(stderr, "%s: %s\n", game_.command.c_str(), message.c_str());
        return kExitBadLaunch;
    }

    // Settings, the window and its GL context, the sound device, then the first scene.
    std::optional<int> openDevice() {
        if (cl_.headless) {
            // The runner needs no display and no sound card; the caller may still choose other drivers.
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
            setenv("ALSOFT_DRIVERS", "null", 0);
        }
        LaunchOptions::set(cl_);

        DataFolder::setAppName(game_.title);
        if (!cl_.dataDir.empty() && !DataFolder::setOverride(cl_.dataDir)) {
            std::fprintf(stderr, "%s: cannot use %s as the data folder\n", game_.command.c_str(),
                         cl_.dataDir.c_str());
            return kExitBadLaunch;
        }
        // A store that cannot be written is still read (see KeyValueStore): the player's settings
        // apply, and every save that fails says so.
        if (!Prefs::open(DataFolder::file(Prefs::kDefaultFileName)))
            Log::warning("settings cannot be stored this session; changes will be lost at exit");
        if (cl_.headless) {
            PlatformServices::useNull();
        } else {
            // A reminder that came due while the game was closed is shown now, as a phone would have.
            DesktopNotifications::deliverDue(wallClockSeconds());
            PlatformServices::setNotifications(std::make_unique<DesktopNotifications>());
            PlatformServices::setReview(std::make_unique<DesktopReviewService>());
        }
        // Where this run reads its designer data from (an installed game reads its own prefix).
        Probes::add("app.assetRoot", [] { return Resources::root(); });
        Random::seed(cl_.seed.value_or(
            cl_.headless ? 1ULL
                         : static_cast<unsigned long long>(
                               std::chrono::steady_clock::now().time_since_epoch().count())));

        GraphicsDeviceSettings gs;
        gs.title = game_.title;
        gs.hidden = cl_.headless;
        gs.width = cl_.width > 0 ? cl_.width : (cl_.headless ? 960 : 1280);
        gs.height = cl_.height > 0 ? cl_.height : (cl_.headless ? 540 : 720);
        // A window opens as the player last left it unless the command line says otherwise.
        const bool remember = !cl_.headless && cl_.width <= 0 && cl_.height <= 0;
        if (remember && Prefs::getInt(kWindowWidthKey, 0) >= 320 &&
            Prefs::getInt(kWindowHeightKey, 0) >= 240) {
            gs.width = Prefs::getInt(kWindowWidthKey, gs.width);
            gs.height = Prefs::getInt(kWindowHeightKey, gs.height);
        }
        gs.vsync = !cl_.headless;
#ifdef __EMSCRIPTEN__
        // The canvas is as large as the page.
        double cssW = 0, cssH = 0;
        if (emscripten_get_element_css_size("#canvas", &cssW, &cssH) == EMSCRIPTEN_RESULT_SUCCESS &&
            cssW >= 1 && cssH >= 1) {
            gs.width = static_cast<int>(cssW);
            gs.height = static_cast<int>(cssH);
        }
#endif
        device_ = GraphicsDevice::create(gs);
        if (!device_) {
            std::fprintf(stderr, "%s: cannot open a window with OpenGL ES 3 (see the log above)\n",
                         game_.command.c_str());
            Prefs::close();
            return kExitFailure;
        }
        if (cl_.shaderLevel > 0) device_->setShaderLevelOverride(cl_.shaderLevel);
        if (remember && Prefs::hasKey(kWindowXKey) && Prefs::hasKey(kWindowYKey))
            placeWindow(Prefs::getInt(kWindowXKey), Prefs::getInt(kWindowYKey));
        if (cl_.fullscreen || (remember && Prefs::getInt(kWindowFullscreenKey, 0) != 0))
            SDL_SetWindowFullscreen(device_->window(), SDL_WINDOW_FULLSCREEN_DESKTOP);
        rememberWindow_ = remember;
        // Touches arrive as touches; SDL's mouse copies of them would count twice.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
#ifdef __EMSCRIPTEN__
        // A hidden page gets no more frames, so the queue would hold its "hidden" until the player
        // came back: the game pauses (and saves) the moment the page goes to the background or away.
        SDL_AddEventWatch(
            [](void* self, SDL_Event* ev) {
                const bool hidden = ev->type == SDL_WINDOWEVENT && ev->window.event == SDL_WINDOWEVENT_HIDDEN;
                if (hidden || ev->type == SDL_APP_TERMINATING) static_cast<Runner*>(self)->setPaused(true);
                return 0;
            },
            this);
#endif
        Screen::setSize(device_->drawableWidth(), device_->drawableHeight());
        float ddpi = 0;
        if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0) Screen::setDpi(ddpi);

        // Opening the sound device takes a few milliseconds; do it now rather than on the first shot.
        AudioDevice::instance();
        Time::reset();
        if (game_.onStarted) game_.onStarted();
        SceneManager::loadSceneNow(scene_);
        last_ = std::chrono::steady_clock::now();
        return std::nullopt;
    }

    // A new input frame: the script's events due now, then everything the window has queued.
    void pumpEvents() {
        Input::newFrame();
        script_.feedUpTo(frame_);
        SDL_Event ev;
        while (SDL_PollEvent(&ev))
            handleEvent(ev);
    }

    void handleEvent(const SDL_Event& ev) {
        switch (ev.type) {
            case SDL_QUIT:
                running_ = false;
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                setPaused(true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                setPaused(false);
                break;
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    ev.window.event == SDL_WINDOWEVENT_RESIZED)
                    Screen::setSize(device_->drawableWidth(), device_->drawableHeight());
                else if (ev.window.event == SDL_WINDOWEVENT_MINIMIZED)
                    setPaused(true);
                else if (ev.window.event == SDL_WINDOWEVENT_RESTORED)
                    setPaused(false);
#ifdef __EMSCRIPTEN__
                else if (ev.window.event == SDL_WINDOWEVENT_SHOWN)
                    setPaused(false);  // the page is in front again
#endif
                else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    Input::reset();
                    // On a desktop, another window in front is what going to the background is on a
                    // phone: the game pauses and falls silent.
                    if (!cl_.headless) setPaused(true);
                } else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    if (!cl_.headless) setPaused(false);
                }
                if (rememberWindow_) noteWindowGeometry();
                break;
            case SDL_KEYDOWN:
                if (ev.key.keysym.scancode == SDL_SCANCODE_F11 && !ev.key.repeat) {
                    bool fs = SDL_GetWindowFlags(device_->window()) & SDL_WINDOW_FULLSCREEN_DESKTOP;
                    SDL_SetWindowFullscreen(device_->window(), fs ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                }
                if (!ev.key.repeat) Input::key(ev.key.keysym.scancode, true);
                break;
            case SDL_KEYUP:
                Input::key(ev.key.keysym.scancode, false);
                break;
            case SDL_MOUSEMOTION:
                if (ev.motion.which != SDL_TOUCH_MOUSEID)
                    Input::mouseMove(windowToPixels(device_->window(), ev.motion.x, ev.motion.y));
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (ev.button.which != SDL_TOUCH_MOUSEID) {
                    int b = ev.button.button == SDL_BUTTON_LEFT     ? 0
                            : ev.button.button == SDL_BUTTON_RIGHT  ? 1
                            : ev.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                    : -1;
                    Input::mouseButton(b, ev.type == SDL_MOUSEBUTTONDOWN,
                                       windowToPixels(device_->window(), ev.button.x, ev.button.y));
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

    void setPaused(bool paused) {
        if (paused == paused_) return;
        paused_ = paused;
        if (AudioDevice* a = AudioDevice::current()) {
            // Going to the background mutes without touching the player's mute choice.
            if (paused) {
                volumeBeforePause_ = a->listenerVolume();
                a->setListenerVolume(0.0f);
            } else {
                a->setListenerVolume(volumeBeforePause_);
            }
        }
        SceneManager::applicationPause(paused);
    }

    // The game's per-frame hook, the tick, drawing and presenting; the last frame also takes the
    // screenshot. A paused game only waits.
    void runFrame() {
        if (game_.beforeFrame) game_.beforeFrame(frame_);
        // F12 (from the keyboard or a script) keeps this frame as a screenshot in the data folder.
        if (Input::getKeyDown(SDL_SCANCODE_F12)) screenshotWanted_ = true;
        const float dt = frameStep();
        if (paused_) {
#ifndef __EMSCRIPTEN__
            SDL_Delay(50);  // the browser calls again at its own pace
#endif
            return;
        }
        SceneManager::tick(dt);
        const bool lastFrame = cl_.frames >= 0 && frame_ + 1 >= cl_.frames;
        if (!cl_.noRender) draw(lastFrame);
        ++frame_;
        if (lastFrame) running_ = false;
    }

    float frameStep() {
        if (cl_.headless) return static_cast<float>(cl_.step);
        const auto now = std::chrono::steady_clock::now();
        const float dt = std::chrono::duration<float>(now - last_).count();
        last_ = now;
        return dt;
    }

    void draw(bool lastFrame) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, Screen::width(), Screen::height());
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // The app presents once, after every scene and its interface have drawn.
        for (Scene* sc : {SceneManager::activeScene(), &SceneManager::persistentScene()})
            if (RenderSystem* rs = sc ? sc->findSystem<RenderSystem>() : nullptr) rs->setPresent(false);
        SceneManager::render();
        if (screenshotWanted_) {
            screenshotWanted_ = false;
            glFinish();
            saveScreenshotForPlayer();
        }
        if (titleResetAt_ > 0 && frame_ >= titleResetAt_) {
            SDL_SetWindowTitle(device_->window(), game_.title.c_str());
            titleResetAt_ = 0;
        }
        if (lastFrame && !cl_.screenshot.empty()) {
            glFinish();
            if (!takeScreenshot(cl_.screenshot)) {
                Log::error("cannot write the screenshot " + cl_.screenshot);
                exitCode_ = kExitFailure;
            }
        }
        device_->swap();
    }

    // F12: a PNG of the frame in the data folder's screenshots/, and the player is told where.
    void saveScreenshotForPlayer() {
        const std::string path = screenshotPath(game_.command);
        if (!takeScreenshot(path)) {
            Log::error("cannot write the screenshot " + path);
            SDL_SetWindowTitle(device_->window(),
                               (game_.title + " - the screenshot could not be saved").c_str());
        } else {
            Log::info("screenshot saved to " + path);
            SDL_SetWindowTitle(device_->window(), (game_.title + " - screenshot saved to " + path).c_str());
        }
        titleResetAt_ = frame_ + 240;
    }

    void placeWindow(int x, int y) {
        // Only where a display still is: a monitor unplugged since must not hide the window.
        for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
            SDL_Rect r;
            if (SDL_GetDisplayBounds(i, &r) == 0 && x >= r.x - 64 && x < r.x + r.w - 64 && y >= r.y &&
                y < r.y + r.h - 64) {
                SDL_SetWindowPosition(device_->window(), x, y);
                return;
            }
        }
    }

    // The windowed size and position; a fullscreen window keeps the size it had before.
    void noteWindowGeometry() {
        SDL_Window* w = device_->window();
        const bool fs = SDL_GetWindowFlags(w) & (SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_FULLSCREEN);
        fullscreen_ = fs;
        if (fs || (SDL_GetWindowFlags(w) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED))) return;
        SDL_GetWindowSize(w, &windowW_, &windowH_);
        SDL_GetWindowPosition(w, &windowX_, &windowY_);
    }

    void storeWindowGeometry() {
        noteWindowGeometry();
        if (windowW_ > 0 && windowH_ > 0) {
            Prefs::setInt(kWindowWidthKey, windowW_);
            Prefs::setInt(kWindowHeightKey, windowH_);
            Prefs::setInt(kWindowXKey, windowX_);
            Prefs::setInt(kWindowYKey, windowY_);
        }
        Prefs::setInt(kWindowFullscreenKey, fullscreen_ ? 1 : 0);
    }

    // The report, the scenes' quit hooks, the last save of the settings, then the devices.
    int shutDown() {
        if (rememberWindow_ && device_) storeWindowGeometry();
        if (!cl_.report.empty() && !writeReport(cl_.report, frame_)) {
            Log::error("cannot write the report " + cl_.report);
            exitCode_ = kExitFailure;
        }
        SceneManager::applicationQuit();
        SceneManager::shutdown();
        Prefs::save();  // a failure is logged by the store and shown by SaveNotice
        Prefs::close();
        device_.reset();
        AudioDevice::shutdown();
        // Tests and CI must notice a headless run that played on with missing or refused data.
        if (exitCode_ == kExitOk && cl_.headless && Resources::failureCount() > 0) {
            std::fprintf(stderr, "%s: %ld game data file(s) failed to load (see the log above)\n",
                         game_.command.c_str(), Resources::failureCount());
            exitCode_ = kExitAssetsFailed;
        }
        return exitCode_;
    }

    int argc_;
    const char* const* argv_;
    const GameDescription& game_;
    CommandLine cl_;
    std::vector<std::string> selectionNames_;
    std::string scene_;
    ScriptedInput script_;
    std::unique_ptr<GraphicsDevice> device_;
    bool running_ = true;
    bool paused_ = false;
    bool rememberWindow_ = false;
    bool screenshotWanted_ = false;
    bool fullscreen_ = false;
    int titleResetAt_ = 0;
    int windowW_ = 0, windowH_ = 0, windowX_ = 0, windowY_ = 0;
    float volumeBeforePause_ = 1.0f;
    int frame_ = 0;
    int exitCode_ = kExitOk;
    std::chrono::steady_clock::time_point last_;
};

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

#ifdef __EMSCRIPTEN__
namespace {
Runner* g_browserRunner = nullptr;
}  // namespace

int runApplication(int argc, const char* const* argv, const GameDescription& game) {
    // The frames run after main has returned: the runner and the description it reads live on.
    g_browserRunner = new Runner(argc, argv, *new GameDescription(game));
    return g_browserRunner->run();
}

}  // namespace wb

/// The game's report (the probes, as --report writes them) as a JSON string the caller frees with
/// wb_web_free; the page's window.worldbreaker.report() reads it.
extern "C" EMSCRIPTEN_KEEPALIVE char* wb_web_report() {
    nlohmann::json r = wb::Probes::readAll();
    r["frames"] = wb::g_browserRunner ? wb::g_browserRunner->frame() : 0;
    // A probe's text that is not UTF-8 is shown with replacement characters rather than thrown over.
    const std::string text = r.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    char* out = static_cast<char*>(std::malloc(text.size() + 1));
    if (out) std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

/// Frees a string wb_web_report returned.
extern "C" EMSCRIPTEN_KEEPALIVE void wb_web_free(char* text) {
    std::free(text);
}

namespace wb {
#else
int runApplication(int argc, const char* const* argv, const GameDescription& game) {
    return Runner(argc, argv, game).run();
}
#endif

}  // namespace wb
