/*
 * Turns a JSON script into events sorted by frame and replays them through Input. load() reads the
 * file and parse() checks it in full before setEvents() installs the list and rewinds the cursor;
 * feedUpTo() then advances that cursor, with feed() converting and dispatching each event. Feed a
 * frame after Input::newFrame(), which would otherwise clear the press flags just set.
 */
#include "engine/input/ScriptedInput.h"

#include <SDL_scancode.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "engine/core/FileRead.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"

namespace wb {
namespace {

// Text from the file goes into the message short and printable, however long or strange it is.
std::string shortQuote(const std::string& text) {
    constexpr std::size_t kShown = 24;
    std::string out = "'";
    for (std::size_t i = 0; i < text.size() && i < kShown; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Works byte by byte, so a two-byte UTF-8 character shows as two question marks.
        out += c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '?';
    }
    if (text.size() > kShown) out += "...";
    return out + "'";
}

// Keep this list in step with the branches in feed(), which ignores a type it does not know.
bool isKnownType(const std::string& type) {
    return type == "down" || type == "move" || type == "up" || type == "wheel" || type == "key";
}

}  // namespace

bool ScriptedInput::parse(std::string_view text, std::vector<ScriptedEvent>& events, std::string& error) {
    events.clear();
    // The last argument turns exceptions off, so malformed text yields a discarded value that the
    // next test catches.
    const nlohmann::json j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded() || !j.is_array()) {
        error = "is not a JSON array";
        return false;
    }
    // Events gather in a local list, so a bad event halfway through leaves the caller's list
    // empty, not half filled.
    std::vector<ScriptedEvent> out;
    out.reserve(j.size());
    auto bad = [&](std::size_t i, const std::string& what) {
        error = "input event " + std::to_string(i) + " " + what;
        return false;
    };
    for (std::size_t i = 0; i < j.size(); ++i) {
        const auto& e = j[i];
        if (!e.is_object() || !e.contains("frame") || !e["frame"].is_number_integer() ||
            !e.contains("type") || !e["type"].is_string()) {
            return bad(i, "needs an integer frame and a type");
        }
        // Integers too large for 64 bits come back negative here, so one range check covers them.
        const auto frame = e["frame"].get<std::int64_t>();
        if (frame < 0 || frame > INT32_MAX)
            return bad(i, "has a frame outside 0.." + std::to_string(INT32_MAX));
        ScriptedEvent ev;
        ev.frame = static_cast<int>(frame);
        ev.type = e["type"].get<std::string>();
        if (!isKnownType(ev.type)) return bad(i, "has an unknown type " + shortQuote(ev.type));
        // Optional fields of the wrong kind are errors, not exceptions that end the runner.
        auto finiteOrAbsent = [&](const char* key) {
            return !e.contains(key) || (e[key].is_number() && std::isfinite(e[key].get<double>()));
        };
        // The kind is tested before get(), which throws on a value of the wrong kind.
        const bool fingerOk = !e.contains("finger") ||
                              (e["finger"].is_number_integer() && e["finger"].get<std::int64_t>() >= 0 &&
                               e["finger"].get<std::int64_t>() < 32);
        if (!finiteOrAbsent("x") || !finiteOrAbsent("y") || !fingerOk)
            return bad(i, "needs numbers for x and y and a finger from 0 to 31");
        ev.x = e.value("x", 0.5);
        ev.y = e.value("y", 0.5);
        ev.finger = e.value("finger", 0);
        // Checked while still a double, so the cast to int in feed() stays in range. A fraction
        // passes and is cut off there: 4.7 becomes 4.
        if (ev.type == "key" && !(ev.x >= 0 && ev.x < static_cast<double>(SDL_NUM_SCANCODES)))
            return bad(i, "is a key event whose x is not a scancode");
        out.push_back(std::move(ev));
    }
    // Stability matters: a down and an up scripted for the same frame must reach Input in the
    // order written.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.frame < b.frame; });
    events = std::move(out);
    return true;
}

bool ScriptedInput::load(const std::string& path, std::string& error) {
    const FileContents file = readWholeFile(path, kMaxFileBytes);
    if (!file.ok()) {
        // The reader's message is "cannot read PATH: why"; keep the why.
        error = "cannot read input file " + path +
                file.error.substr(std::string("cannot read ").size() + path.size());
        return false;
    }
    std::vector<ScriptedEvent> events;
    std::string why;
    if (!parse(file.data, events, why)) {
        // parse() words its errors in two ways. "input event 3 ..." gets the path appended, while
        // "is not a JSON array" needs the file named in front to read as a sentence.
        error =
            why.rfind("input event", 0) == 0 ? why + " (in " + path + ")" : "input file " + path + " " + why;
        return false;
    }
    // Reached only on success, so a failed load keeps the previous script and its position.
    setEvents(std::move(events));
    return true;
}

void ScriptedInput::setEvents(std::vector<ScriptedEvent> events) {
    events_ = std::move(events);
    next_ = 0;
}

void ScriptedInput::feedUpTo(int frame) {
    // Using <= lets skipped frames catch up: after feedUpTo(9), feedUpTo(12) delivers frames 10,
    // 11 and 12 together. The loop stops at the first later event, which is why the list must be
    // in frame order.
    while (next_ < events_.size() && events_[next_].frame <= frame)
        feed(events_[next_++]);
}

// On a 1280 by 720 screen, x 0.25 and y 0.25 become pixel (320, 540). The size is read at feed
// time, so one script fits different resolutions.
void ScriptedInput::feed(const ScriptedEvent& e) {
    // Script positions are 0..1 from the top left; the engine counts pixels from the bottom left.
    const glm::vec2 p(static_cast<float>(e.x * Screen::width()),
                      static_cast<float>((1.0 - e.y) * Screen::height()));
    if (e.type == "down")
        Input::touchDown(e.finger, p);
    else if (e.type == "move")
        Input::touchMove(e.finger, p);
    else if (e.type == "up")
        Input::touchUp(e.finger, p);
    else if (e.type == "wheel")
        Input::mouseWheel(static_cast<float>(e.x));
    else if (e.type == "key")
        Input::key(static_cast<int>(e.x), e.y > 0.5);  // x holds the SDL scancode, y 1 for down, 0 for up
}

}  // namespace wb
