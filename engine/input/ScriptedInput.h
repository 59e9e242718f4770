// Scripted pointer and key input for the headless runner, tests and replays: a JSON array of events,
// each fed into Input at the start of its frame, exactly as the window's events would be.
//   [{"frame": 10, "type": "down", "x": 0.5, "y": 0.5, "finger": 0}, ...]
// Positions are 0..1 of the screen from the top left; "key" events carry the SDL scancode in x and
// 1 (down) or 0 (up) in y; "wheel" events carry the wheel movement in x.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace wb {

/// One scripted event.
struct ScriptedEvent {
    int frame = 0;     ///< frame it is fed in, from 0
    std::string type;  ///< "down", "move", "up", "wheel" or "key"
    double x = 0.5;    ///< 0..1 from the left; the scancode for "key"; the movement for "wheel"
    double y = 0.5;    ///< 0..1 from the top; 1 down, 0 up for "key"
    int finger = 0;    ///< finger id, 0..31
};

/// A script of events in frame order, fed frame by frame.
class ScriptedInput {
  public:
    /// Largest script file read (16 MiB).
    static constexpr std::size_t kMaxFileBytes = std::size_t{16} << 20;

    /// Parses script text into events sorted by frame (same-frame events keep their order). false,
    /// with a reason naming the first bad event, for anything else; events are then left empty.
    static bool parse(std::string_view text, std::vector<ScriptedEvent>& events, std::string& error);

    /// Reads and parses the script file at path. false with a reason naming the path (a missing
    /// file, a directory, a file too large, bad JSON) and nothing loaded.
    bool load(const std::string& path, std::string& error);
    /// Uses events (already in frame order) as the script.
    void setEvents(std::vector<ScriptedEvent> events);
    /// Feeds every event due by frame that has not been fed yet into Input.
    void feedUpTo(int frame);
    /// The events of the script.
    const std::vector<ScriptedEvent>& events() const { return events_; }

    /// Feeds one event into Input, scaled to the current Screen size.
    static void feed(const ScriptedEvent& event);

  private:
    std::vector<ScriptedEvent> events_;
    std::size_t next_ = 0;
};

}  // namespace wb
