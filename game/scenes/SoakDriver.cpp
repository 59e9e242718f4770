/*
 * Drives the game with random input and keeps the counts that show whether it stays healthy.
 * frame() is the entry point: its first call takes the baselines and checks the store before
 * anything is written, and each call then saves if asked, advances one pointer gesture, now and
 * then takes an action, and samples objects, memory and the clock. All of them share the one State
 * behind st(), which report() turns into JSON. Saves number their generations onward from the one
 * checkStore() found, so that check has to come first.
 */
#include "game/scenes/SoakDriver.h"

#include <SDL_scancode.h>

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Prefs.h"
#include "game/core/GameController.h"
#include "game/core/Graphics.h"
#include "game/core/MasterController.h"
#include "game/core/SaveGameData.h"
#include "game/planet/PlanetController.h"
#include "game/scenes/PlanetScene.h"
#include "game/weapons/WeaponBase.h"
#include "game/weapons/WeaponController.h"

namespace {

// None means that no finger or button is down, so the next frame may start a gesture. RightDrag
// uses mouse button 1; the others use touch 0, and Pinch adds touch 1.
enum class Gesture { None, Tap, Hold, Drag, Pinch, RightDrag };

struct State {
    Gesture gesture = Gesture::None;
    int framesLeft = 0;
    // Positions are in screen pixels and velocity is in pixels per frame, since pointer() adds it
    // once a frame.
    glm::vec2 at{0.0f}, velocity{0.0f}, second{0.0f};
    long actions = 0, taps = 0, holds = 0, drags = 0, pinches = 0, reloads = 0, resets = 0;
    // -1 means that frame() has not run yet; the first call replaces it, and report() then knows
    // that started is valid.
    long errorsAtStart = -1;
    std::size_t maxLive = 0;
    std::vector<std::size_t> liveBeforeReset;
    // The same counts by the planet shown, since each planet has its own number of objects.
    std::map<std::string, std::vector<std::size_t>> liveBeforeResetByPlanet;
    long stuckFrames = 0;
    double lastTime = -1;
    long frames = 0;
    std::chrono::steady_clock::time_point started;
    // Resident memory in MB: after the first scene settled, the most seen, and before each reset.
    double rssSettled = 0, rssMax = 0;
    std::vector<double> rssBeforeReset;
    // Saving: generations written this run, failures, graphics level steps, and what the first
    // frame found in the store.
    long generation = 0, saves = 0, saveFailures = 0, graphicsSteps = 0;
    int savesPerFrame = 0;
    nlohmann::json store;
};

State& st() {
    static State s;
    return s;
}

// The margin is a share of each side: 0.02 on a screen 1000 wide gives x from 20 to 980.
glm::vec2 randomPoint(float margin) {
    float w = static_cast<float>(wb::Screen::width()), h = static_cast<float>(wb::Screen::height());
    return {wb::Random::range(w * margin, w * (1 - margin)), wb::Random::range(h * margin, h * (1 - margin))};
}

// Presses aimed near the middle mostly hit the planet.
glm::vec2 nearCentre() {
    float w = static_cast<float>(wb::Screen::width()), h = static_cast<float>(wb::Screen::height());
    // Both offsets scale with the height, so the target area is square on a wide screen: at
    // 1920x1080 it is 216 pixels either way from (960, 540).
    return {w * 0.5f + wb::Random::range(-0.2f, 0.2f) * h, h * 0.5f + wb::Random::range(-0.2f, 0.2f) * h};
}

// Resident set size of this process in MB (0 where /proc is missing).
double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pagesTotal = 0, pagesResident = 0;
    if (!(statm >> pagesTotal >> pagesResident)) return 0;
    // The kernel counts in pages, so with 4096-byte pages 25600 resident pages come to 100 MB.
    return static_cast<double>(pagesResident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) /
           (1024.0 * 1024.0);
}

// Has to run before the planet is reset or replaced, while the old objects still count and
// _currentPlanet still names the planet they belong to.
void noteBeforeReset(State& s, const PlanetController& pc) {
    s.liveBeforeReset.push_back(wb::Object::liveCount());
    s.rssBeforeReset.push_back(residentMegabytes());
    const std::string planet = pc._currentPlanet ? pc._currentPlanet->planetName : std::string("(none)");
    s.liveBeforeResetByPlanet[planet].push_back(wb::Object::liveCount());
}

Achievements generationRecord(long g) {
    // The record depends on g alone, so checkStore() can rebuild what a past run must have saved.
    // The modulus keeps v * 2 below 2000000000, which fits in 32 bits.
    const auto v = static_cast<std::int32_t>(g % 1000000000);
    return Achievements{v, v % 97, v % 13, v * 2, v % 1000, v + 7, v % 5};
}

}  // namespace

void SoakDriver::reset() {
    st() = State{};
}

std::string SoakDriver::GenerationValue(long generation, int k) {
    // Lengths differ from value to value and generation to generation, so a torn write shows.
    const auto length = static_cast<std::size_t>((generation * 7 + k * 13) % 90);
    // Generation 10 with k = 2 has length (70 + 26) % 90 = 6 and gives "10/2/cccccc".
    return fmt::format("{}/{}/{}", generation, k, std::string(length, static_cast<char>('a' + k)));
}

void SoakDriver::checkStore() {
    State& s = st();
    nlohmann::json j;
    j["movedAside"] = !wb::Prefs::store().movedAsidePath().empty();
    j["persistent"] = wb::Prefs::store().isPersistent();
    const bool found = wb::Prefs::hasKey(kGenerationKey);
    const long g = found ? wb::Prefs::getInt(kGenerationKey, -1) : 0;
    j["generation"] = g;
    bool intact = true;
    // With no generation key the loop never runs, so a fresh store counts as intact.
    for (int k = 0; found && k < kValuesPerGeneration; ++k)
        intact = intact && wb::Prefs::getString(fmt::format("Soak.value{}", k)) == GenerationValue(g, k);
    j["valuesIntact"] = intact;
    // The record is saved right after its generation's values, so it holds this generation or the one
    // before it (before the first record is saved, that is the empty record).
    Achievements record;
    const wb::Status loaded = SaveGameData::LoadFrom(kRecordKey, record);
    j["recordLoads"] = static_cast<bool>(loaded);
    if (!loaded) j["recordError"] = loaded.error();
    // With g = 5 the record of generation 5 or 4 passes and that of 3 does not.
    j["recordMatches"] = !found || record == generationRecord(g) ||
                         (g > 1 && record == generationRecord(g - 1)) || (g == 1 && record == Achievements{});
    const int level = wb::Prefs::getInt("Resolution", 2);
    j["graphicsLevelValid"] = level >= 0 && level <= 3;
    s.store = j;
    // Numbering goes on from the stored generation, so the next save writes g + 1.
    s.generation = g;
}

// Values and their number go into one settings save, and the record follows in a save of its own.
// checkStore() relies on this order: the record may lag by one generation but never lead.
void SoakDriver::saveGeneration() {
    State& s = st();
    const long g = ++s.generation;
    for (int k = 0; k < kValuesPerGeneration; ++k)
        wb::Prefs::setString(fmt::format("Soak.value{}", k), GenerationValue(g, k));
    wb::Prefs::setInt(kGenerationKey, static_cast<std::int32_t>(g));
    ++s.saves;
    // A failed save ends here, so the generation is neither announced nor given a record. Its
    // number is not used again; the next save takes the following one.
    if (!wb::Prefs::save()) {
        ++s.saveFailures;
        return;
    }
    if (s.savesPerFrame > 0) {
        std::printf("soak: saved generation %ld\n", g);
        // Output to a pipe is buffered, so without the flush a killed process could lose the line
        // for a generation it had already committed.
        std::fflush(stdout);
    }
    if (!SaveGameData::SaveAs(kRecordKey, generationRecord(g))) ++s.saveFailures;
}

void SoakDriver::frame(int frameIndex) {
    State& s = st();
    if (s.errorsAtStart < 0) {
        s.errorsAtStart = wb::Log::errorCount();
        s.started = std::chrono::steady_clock::now();
        // Text that is not a number becomes 0, which leaves only the occasional save from
        // action().
        if (const char* n = std::getenv("WB_SOAK_SAVES")) s.savesPerFrame = std::clamp(std::atoi(n), 0, 100);
        checkStore();
        // A run killed between a generation's values and its record leaves the record one behind;
        // finish that generation before starting the next, or a second such kill would leave it two
        // behind and the check above could no longer tell a lost save from a late one.
        Achievements record;
        if (s.savesPerFrame > 0 && s.generation > 0 && SaveGameData::LoadFrom(kRecordKey, record) &&
            !(record == generationRecord(s.generation)))
            SaveGameData::SaveAs(kRecordKey, generationRecord(s.generation));
    }
    ++s.frames;
    for (int i = 0; i < s.savesPerFrame; ++i) {
        saveGeneration();
        // Steps the graphics level after every second save: five saves a frame give two steps, at
        // i = 1 and i = 3.
        if (i % 2 == 1) {
            if (Graphics* g = wb::SceneManager::findObjectOfType<Graphics>()) {
                g->StepGraphicsLevel(4);
                ++s.graphicsSteps;
            }
        }
    }
    pointer(frameIndex);
    // The first frames get pointer input only. After them an action comes about once in 240
    // frames, as the integer range leaves out its upper end.
    if (frameIndex > 30 && wb::Random::range(0, 240) == 0) action(frameIndex);
    s.maxLive = std::max(s.maxLive, wb::Object::liveCount());
    if (frameIndex % 30 == 0 || frameIndex == 60) {
        const double rss = residentMegabytes();
        if (frameIndex == 60) s.rssSettled = rss;
        s.rssMax = std::max(s.rssMax, rss);
    }
    // The game clock must move whenever the game is not paused.
    double t = wb::Time::time();
    // Exact equality is meant here: a clock that did not advance returns the very same value.
    if (wb::Time::timeScale() > 0 && frameIndex > 2 && t == s.lastTime) ++s.stuckFrames;
    s.lastTime = t;
}

// One gesture spans several calls: the first presses, the later ones move, and the last one moves
// and lifts.
void SoakDriver::pointer(int) {
    State& s = st();
    if (s.gesture == Gesture::None) {
        // Of 100 idle frames about 12 start a gesture, 2 turn the wheel and the rest do nothing.
        // Picks 0 to 3 tap, 4 to 6 hold, 7 to 9 drag, 10 pinches and 11 drags with the right
        // button.
        int pick = wb::Random::range(0, 100);
        if (pick >= 12) {
            if (pick < 14) wb::Input::mouseWheel(wb::Random::range(-2.0f, 2.0f));
            return;
        }
        s.at = pick < 8 ? nearCentre() : randomPoint(0.02f);
        if (pick < 4) {
            s.gesture = Gesture::Tap;
            s.framesLeft = wb::Random::range(1, 6);
            s.velocity = glm::vec2(wb::Random::range(-1.0f, 1.0f), wb::Random::range(-1.0f, 1.0f));
            ++s.taps;
        } else if (pick < 7) {
            s.gesture = Gesture::Hold;
            s.framesLeft = wb::Random::range(20, 120);
            s.velocity = glm::vec2(wb::Random::range(-0.5f, 0.5f), wb::Random::range(-0.5f, 0.5f));
            ++s.holds;
        } else if (pick < 10) {
            s.gesture = Gesture::Drag;
            s.framesLeft = wb::Random::range(10, 60);
            s.velocity = glm::vec2(wb::Random::range(-25.0f, 25.0f), wb::Random::range(-25.0f, 25.0f));
            ++s.drags;
        } else if (pick < 11) {
            s.gesture = Gesture::Pinch;
            s.framesLeft = wb::Random::range(10, 40);
            s.second = s.at + glm::vec2(wb::Random::range(50.0f, 200.0f), 0);
            // The fingers move by opposite amounts, so the gap changes by twice the velocity: 60
            // pixels apart at 6 a frame, they meet after 5 frames.
            s.velocity = glm::vec2(wb::Random::range(-6.0f, 6.0f), 0);
            ++s.pinches;
        } else {
            s.gesture = Gesture::RightDrag;
            s.framesLeft = wb::Random::range(10, 40);
            s.velocity = glm::vec2(0, wb::Random::range(-10.0f, 10.0f));
        }
        if (s.gesture == Gesture::RightDrag) {
            wb::Input::mouseButton(1, true, s.at);
        } else {
            wb::Input::touchDown(0, s.at);
            if (s.gesture == Gesture::Pinch) wb::Input::touchDown(1, s.second);
        }
        // Leaves the first move to the next frame, so the press and the movement reach the game
        // separately.
        return;
    }
    s.at += s.velocity;
    if (s.gesture == Gesture::RightDrag) {
        wb::Input::mouseMove(s.at);
    } else {
        wb::Input::touchMove(0, s.at);
        if (s.gesture == Gesture::Pinch) {
            s.second -= s.velocity;
            wb::Input::touchMove(1, s.second);
        }
    }
    // A gesture with framesLeft = 3 moves on three frames and lifts on the third.
    if (--s.framesLeft > 0) return;
    if (s.gesture == Gesture::RightDrag) {
        wb::Input::mouseButton(1, false, s.at);
    } else {
        if (s.gesture == Gesture::Pinch) wb::Input::touchUp(1, s.second);
        wb::Input::touchUp(0, s.at);
    }
    s.gesture = Gesture::None;
}

void SoakDriver::action(int) {
    State& s = st();
    ++s.actions;
    WeaponController* wc = wb::SceneManager::findObjectOfType<WeaponController>();
    PlanetController* pc = wb::SceneManager::findObjectOfType<PlanetController>();
    // Two of nine picks change the weapon; 6 has no case and falls to the fire key. The action is
    // counted even when the object it needs is not in the scene.
    switch (wb::Random::range(0, 9)) {
        case 0:
        case 1:
            if (wc && !wc->_weapons.empty()) {
                auto& rec = wc->_weapons[static_cast<std::size_t>(
                    wb::Random::range(0, static_cast<int>(wc->_weapons.size())))];
                if (WeaponBase* w = rec._weaponObject.get()) wc->SetSelectedWeapon(w);
            }
            break;
        case 2:
            if (pc) {
                noteBeforeReset(s, *pc);
                ++s.resets;
                pc->ResetPlanet();
            }
            break;
        case 3:
            if (pc) {
                auto names = game::planetNames();
                if (!names.empty()) {
                    const std::string& n =
                        names[static_cast<std::size_t>(wb::Random::range(0, static_cast<int>(names.size())))];
                    if (PlanetRef p = game::findPlanetByName(n)) {
                        // Files the counts under the planet being left. Only a plain reset adds to
                        // resets, so liveBeforeReset can hold more entries than that counter.
                        noteBeforeReset(s, *pc);
                        pc->SetPlanet(p);
                    }
                }
            }
            break;
        case 4:
            if (GameController* gc = GameController::Control.get()) {
                // No speed is zero, so this action cannot pause the game and hide a stuck clock
                // from frame().
                const float speeds[] = {0.05f, 0.1f, 0.25f, 0.5f, 1.0f, 3.0f};
                gc->SetSpeed(speeds[wb::Random::range(0, 6)]);
            }
            break;
        case 5:
            // A second draw makes reloads rarer, at about one action in 36.
            if (wb::Random::range(0, 4) == 0) {
                if (MasterController* mc = MasterController::Control.get()) {
                    ++s.reloads;
                    mc->LoadScene("planet");
                }
            }
            break;
        case 7:
            // The graphics menu's button: a new level applied to the scene and saved.
            if (Graphics* g = wb::SceneManager::findObjectOfType<Graphics>()) {
                g->StepGraphicsLevel(4);
                ++s.graphicsSteps;
            }
            break;
        case 8:
            saveGeneration();
            break;
        default:
            // A press of the fire key (the shoot-mode path ignores it in the planet mode).
            wb::Input::key(SDL_SCANCODE_SPACE, true);
            wb::Input::key(SDL_SCANCODE_SPACE, false);
            break;
    }
}

nlohmann::json SoakDriver::report() {
    State& s = st();
    nlohmann::json j;
    j["actions"] = s.actions;
    j["taps"] = s.taps;
    j["holds"] = s.holds;
    j["drags"] = s.drags;
    j["pinches"] = s.pinches;
    j["reloads"] = s.reloads;
    j["resets"] = s.resets;
    // Errors logged before the first soak frame are left out.
    j["errors"] = s.errorsAtStart < 0 ? 0 : wb::Log::errorCount() - s.errorsAtStart;
    j["liveObjects"] = wb::Object::liveCount();
    j["maxLiveObjects"] = s.maxLive;
    j["liveBeforeReset"] = s.liveBeforeReset;
    j["liveBeforeResetByPlanet"] = s.liveBeforeResetByPlanet;
    j["stuckFrames"] = s.stuckFrames;
    j["gameSeconds"] = wb::Time::time();
    j["simulatedSeconds"] = wb::Time::unscaledTime();
    j["frames"] = s.frames;
    j["wallSeconds"] =
        s.errorsAtStart < 0
            ? 0.0
            : std::chrono::duration<double>(std::chrono::steady_clock::now() - s.started).count();
    j["rssSettledMB"] = s.rssSettled;
    // frame() samples memory only now and then, so a fresh reading is included in case the peak is
    // now.
    j["rssMaxMB"] = std::max(s.rssMax, residentMegabytes());
    j["rssMB"] = residentMegabytes();
    j["rssBeforeReset"] = s.rssBeforeReset;
    j["saves"] = s.saves;
    j["saveFailures"] = s.saveFailures;
    j["graphicsSteps"] = s.graphicsSteps;
    j["generation"] = s.generation;
    j["store"] = s.store;
    return j;
}
