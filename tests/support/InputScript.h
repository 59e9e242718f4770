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

/// Six rounds of taps over the planet's face (a disc of 37 points, 16 frames apart) from frame `first`,
/// each round ended by a drag along the bottom edge that turns a fresh face to the camera.
inline void strikesAllRound(nlohmann::json& script, int first) {
    int f = first;
    for (int round = 0; round < 6; ++round) {
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx) {
                if (dx * dx + dy * dy > 10) continue;
                const double x = 0.5 + dx * 0.045, y = 0.5 + dy * 0.08;
                script.push_back({{"frame", f}, {"type", "down"}, {"x", x}, {"y", y}});
                script.push_back({{"frame", f + 2}, {"type", "up"}, {"x", x}, {"y", y}});
                f += 16;
            }
        script.push_back({{"frame", f}, {"type", "down"}, {"x", 0.2}, {"y", 0.9}});
        for (int i = 1; i <= 20; ++i)
            script.push_back({{"frame", f + i}, {"type", "move"}, {"x", 0.2 + 0.02 * i}, {"y", 0.9}});
        script.push_back({{"frame", f + 22}, {"type", "up"}, {"x", 0.6}, {"y", 0.9}});
        f += 30;
    }
}

}  // namespace wbtest
