// The one listener of the game: global volume (the player's mute) and where the ears are.
#pragma once

#include <glm/vec3.hpp>

namespace wb {

/// Static access to the listener of the audio device (opened on first use).
class AudioListener {
  public:
    /// Sets the global volume, clamped to 0..1; 0 mutes every sound. Survives a device reopen.
    static void setVolume(float volume);
    /// The global volume (1 at start).
    static float volume();
    /// Moves the listener to a world position (spatial sources are heard from here).
    static void setPosition(const glm::vec3& position);
    /// Turns the listener: forward and up are world directions.
    static void setOrientation(const glm::vec3& forward, const glm::vec3& up);
};

}  // namespace wb
