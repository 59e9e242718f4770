/*
 * Every call goes straight to AudioDevice::instance(), which holds the listener state, so even
 * reading the volume opens the device if it is closed.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioDevice.h"

namespace wb {

void AudioListener::setVolume(float volume) {
    AudioDevice::instance().setListenerVolume(volume);
}

float AudioListener::volume() {
    return AudioDevice::instance().listenerVolume();
}

void AudioListener::setPosition(const glm::vec3& position) {
    AudioDevice::instance().setListenerPosition(position);
}

void AudioListener::setOrientation(const glm::vec3& forward, const glm::vec3& up) {
    AudioDevice::instance().setListenerOrientation(forward, up);
}

}  // namespace wb
