// Input scripts for the headless runner, as a player's finger makes them: taps on button rectangles and
// held strokes across the screen.
#pragma once

#include <nlohmann/json.hpp>

namespace wbtest {

/// A tap at the centre of a button rectangle [x, y, width, height] (as `ui.buttons` reports it): down at
/// `frame`, up two frames later.
inline void tapCentre(nlohmann::json& script, int frame, const nlohmann::json& rect) {
    const double x = rect[0].get<double>() + rect[2].get<double>() / 2,
                 y = rect[1].get<double>() + rect[3].get<double>() / 2;
    script.push_back({{"frame", frame}, {"type", "down"}, {"x", x}, {"y", y}});
    script.push_back({{"frame", frame + 2}, {"type", "up"}, {"x", x}, {"y", y}});
}

/// A held stroke from (x0, y0) to (x1, y1): down at `frame`, a move each of the next `frames` frames, up
/// the frame after.
inline void stroke(nlohmann::json& script, int frame, int frames, double x0, double y0, double x1,
                   double y1) {
    script.push_back({{"frame", frame}, {"type", "down"}, {"x", x0}, {"y", y0}});
    for (int i = 1; i <= frames; ++i) {
        const double t = static_cast<double>(i) / frames;
        script.push_back(
            {{"frame", frame + i}, {"type", "move"}, {"x", x0 + (x1 - x0) * t}, {"y", y0 + (y1 - y0) * t}});
    }
    script.push_back({{"frame", frame + frames + 1}, {"type", "up"}, {"x", x1}, {"y", y1}});
}

}  // namespace wbtest
