/*
 * Sets the global time scale from a speed setting and tints the arrows to match.
 */
#include "game/core/SpeedControl.h"

#include "engine/core/Time.h"

void SpeedControl::ChangeSpeed(int speedSetting) {
    float scale = 1.0f;
    if (speedSetting == 3) scale = 25.0f;
    if (speedSetting == 2) scale = 10.0f;
    wb::Time::setTimeScale(scale);
    for (std::size_t i = 0; i < _speedArrows.size(); ++i) {
        if (!_speedArrows[i]) continue;
        // Setting 2 lights arrows 0 and 1; 0 lights none.
        _speedArrows[i](static_cast<int>(i) < speedSetting ? _speedOn : _speedOff);
    }
}
