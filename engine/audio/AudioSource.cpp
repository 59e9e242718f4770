/*
 * Plays a main clip and overlapping one-shots on voices borrowed from AudioDevice, keeping handles
 * rather than OpenAL sources. A voice can be stolen between calls, so the source is looked up
 * again before use, and 0 means there is nothing to touch. Setters store their value first and
 * then push it to live voices, so a setting made in silence still applies to the next play. Two
 * separate pauses meet here: userPaused_ for pause() and appPausedNow_ for the application, and a
 * resume has to respect both.
 */
#include "engine/audio/AudioSource.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/core/Transform.h"

namespace wb {

// Visits the main voice with scale 1, then the one-shots with their own scales. Handles may be
// stale, so fn must check them, and it must not add to or erase from oneShots_ during the loop.
template <class Fn>
void AudioSource::forEachVoice(Fn&& fn) {
    if (main_.valid()) fn(main_, 1.0f);
    for (const OneShot& s : oneShots_)
        fn(s.voice, s.scale);
}

void AudioSource::setClip(std::shared_ptr<const AudioClip> clip) {
    // Pointers are compared, not samples: setting the same clip again leaves the main voice
    // playing.
    if (clip == clip_) return;
    if (AudioDevice* device = AudioDevice::current()) device->releaseVoice(main_);
    main_ = {};
    clip_ = std::move(clip);
}

void AudioSource::play() {
    if (!isActiveAndEnabled()) return;
    // Playing again ends a pause: one-shots held by it carry on rather than sitting on their voices.
    unPause();
    AudioDevice& device = AudioDevice::instance();
    // Released before the clip is checked, so play() with a null or empty clip still silences the
    // old sound and leaves main_ empty.
    device.releaseVoice(main_);
    main_ = {};
    if (!clip_ || clip_->empty()) return;
    main_ = device.acquireVoice(VoiceKind::Owned, clip_, volume_);
    const unsigned source = device.sourceOf(main_);
    if (source == 0) return;
    // The voice arrives unlooped and at pitch 1, so loop, pitch, gain and placement are all set
    // before alSourcePlay; otherwise its first moments could sound wrong.
    alSourcei(source, AL_LOOPING, loop_ ? AL_TRUE : AL_FALSE);
    alSourcef(source, AL_PITCH, pitch_);
    applyGain(main_, 1.0f);
    applyPlacement(main_);
    alSourcePlay(source);
}

void AudioSource::stop() {
    userPaused_ = false;
    // Forgets the held voices too, so a later application resume has nothing of this source to
    // restart.
    appPaused_.clear();
    AudioDevice* device = AudioDevice::current();
    if (device) {
        forEachVoice([device](VoiceHandle v, float) { device->releaseVoice(v); });
    }
    main_ = {};
    oneShots_.clear();
}

void AudioSource::pause() {
    AudioDevice* device = AudioDevice::current();
    if (!device) return;
    // Set even if no voice is playing: voices already held by an application pause are skipped
    // below, and this flag keeps the resume from restarting them.
    userPaused_ = true;
    forEachVoice([device](VoiceHandle v, float) {
        if (device->isPlaying(v)) alSourcePause(device->sourceOf(v));
    });
}

void AudioSource::unPause() {
    if (!userPaused_) return;
    userPaused_ = false;
    AudioDevice* device = AudioDevice::current();
    if (!device || appPausedNow_) return;  // the application resume will restart them
    forEachVoice([device](VoiceHandle v, float) {
        // alSourcePlay would start a finished source again from the beginning, so only voices that
        // are really paused are resumed.
        if (device->isPaused(v)) alSourcePlay(device->sourceOf(v));
    });
}

bool AudioSource::isPlaying() const {
    const AudioDevice* device = AudioDevice::current();
    if (!device) return false;
    if (device->isPlaying(main_)) return true;
    // A main voice held only by the application pause still counts as playing, so callers don't
    // mistake the hold for the end of the clip.
    return appPausedNow_ && !userPaused_ && device->isPaused(main_);
}

int AudioSource::activeVoiceCount() const {
    const AudioDevice* device = AudioDevice::current();
    if (!device) return 0;
    auto live = [device](VoiceHandle v) { return device->isPlaying(v) || device->isPaused(v); };
    int count = live(main_) ? 1 : 0;
    for (const OneShot& s : oneShots_)
        count += live(s.voice) ? 1 : 0;
    return count;
}

std::vector<VoiceHandle> AudioSource::oneShotVoices() const {
    std::vector<VoiceHandle> out;
    out.reserve(oneShots_.size());
    for (const OneShot& s : oneShots_)
        out.push_back(s.voice);
    return out;
}

void AudioSource::playOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
    if (!isActiveAndEnabled() || !clip || clip->empty()) return;
    // Checked before std::max, which would let a NaN first argument through to the gain.
    if (!std::isfinite(volumeScale)) return;
    volumeScale = std::max(volumeScale, 0.0f);
    AudioDevice& device = AudioDevice::instance();
    // Drops finished and stolen voices first, so that many shots within one frame don't pile up
    // dead handles.
    pruneOneShots();
    const VoiceHandle voice = device.acquireVoice(VoiceKind::OneShot, clip, volume_ * volumeScale);
    const unsigned source = device.sourceOf(voice);
    if (source == 0) return;
    alSourcef(source, AL_PITCH, pitch_);
    applyGain(voice, volumeScale);
    applyPlacement(voice);
    alSourcePlay(source);
    // The scale is kept so later volume changes can recompute the gain: 0.5 × scale 0.5 gives
    // 0.25, and setVolume(1) then raises it to 0.5.
    oneShots_.push_back({voice, volumeScale});
}

void AudioSource::setLoop(bool loop) {
    loop_ = loop;
    if (const AudioDevice* device = AudioDevice::current()) {
        if (const unsigned source = device->sourceOf(main_))
            alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    }
}

void AudioSource::setVolume(float volume) {
    if (!std::isfinite(volume)) return;
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    forEachVoice([this](VoiceHandle v, float scale) { applyGain(v, scale); });
}

void AudioSource::setPitch(float pitch) {
    if (!std::isfinite(pitch)) return;
    pitch_ = std::clamp(pitch, 0.0f, kMaxPitch);
    if (const AudioDevice* device = AudioDevice::current()) {
        if (const unsigned source = device->sourceOf(main_)) alSourcef(source, AL_PITCH, pitch_);
    }
}

void AudioSource::setMute(bool mute) {
    mute_ = mute;
    forEachVoice([this](VoiceHandle v, float scale) { applyGain(v, scale); });
}

void AudioSource::setSpatial(bool spatial) {
    spatial_ = spatial;
    forEachVoice([this](VoiceHandle v, float) { applyPlacement(v); });
}

void AudioSource::setMinDistance(float distance) {
    if (!std::isfinite(distance)) return;
    minDistance_ = std::max(distance, 0.01f);
    // Keeps maxDistance_ at or above minDistance_: from 20 and 500, a minimum of 600 lifts the
    // maximum to 600 as well.
    maxDistance_ = std::max(maxDistance_, minDistance_);
    forEachVoice([this](VoiceHandle v, float) { applyPlacement(v); });
}

void AudioSource::setMaxDistance(float distance) {
    if (!std::isfinite(distance)) return;
    // Here the minimum wins instead: with minDistance_ at 20, asking for 10 stores 20.
    maxDistance_ = std::max(distance, minDistance_);
    forEachVoice([this](VoiceHandle v, float) { applyPlacement(v); });
}

void AudioSource::applyGain(VoiceHandle voice, float scale) const {
    AudioDevice* device = AudioDevice::current();
    if (!device) return;
    const unsigned source = device->sourceOf(voice);
    if (source == 0) return;
    // The muted gain of 0 is also what the device records, so a muted one-shot ranks among the
    // quietest when a voice must be stolen.
    const float gain = mute_ ? 0.0f : volume_ * scale;
    alSourcef(source, AL_GAIN, gain);
    device->setVoiceGain(voice, gain);
}

void AudioSource::applyPlacement(VoiceHandle voice) const {
    const AudioDevice* device = AudioDevice::current();
    if (!device) return;
    const unsigned source = device->sourceOf(voice);
    if (source == 0) return;
    if (!spatial_) {
        // Relative to a listener at its own origin: centred, at full volume, wherever the camera is.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        return;
    }
    const glm::vec3 p = transform().position();
    // Clears the flag a 2-D voice has set; otherwise the world position would be taken as an
    // offset from the listener.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
    alSource3f(source, AL_POSITION, p.x, p.y, p.z);
    alSourcef(source, AL_REFERENCE_DISTANCE, minDistance_);
    alSourcef(source, AL_MAX_DISTANCE, maxDistance_);
}

void AudioSource::pruneOneShots() {
    const AudioDevice* device = AudioDevice::current();
    if (!device) {
        oneShots_.clear();
        return;
    }
    oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(),
                                   [device](const OneShot& s) {
                                       // Paused voices are kept, as they still have to be resumed
                                       // or stopped.
                                       return !device->isPlaying(s.voice) && !device->isPaused(s.voice);
                                   }),
                    oneShots_.end());
}

void AudioSource::onEnable() {
    if (playOnAwake_) play();
}

void AudioSource::onDisable() {
    stop();
}

void AudioSource::onDestroy() {
    stop();
}

void AudioSource::lateUpdate() {
    // Runs before the spatial check so that 2-D sources forget their finished one-shots too.
    pruneOneShots();
    if (!spatial_) return;
    const AudioDevice* device = AudioDevice::current();
    if (!device) return;
    const glm::vec3 p = transform().position();
    forEachVoice([device, &p](VoiceHandle v, float) {
        if (const unsigned source = device->sourceOf(v)) alSource3f(source, AL_POSITION, p.x, p.y, p.z);
    });
}

void AudioSource::onApplicationPause(bool paused) {
    AudioDevice* device = AudioDevice::current();
    if (!device) return;
    if (paused) {
        if (appPausedNow_) return;
        appPausedNow_ = true;
        forEachVoice([this, device](VoiceHandle v, float) {
            // Voices already paused by pause() are not recorded, so the resume leaves them alone.
            if (!device->isPlaying(v)) return;
            alSourcePause(device->sourceOf(v));
            appPaused_.push_back(v);
        });
        return;
    }
    if (!appPausedNow_) return;
    appPausedNow_ = false;
    for (VoiceHandle v : appPaused_) {
        // Voices paused by pause() stay paused until unPause; stale ones were stolen meanwhile.
        if (!userPaused_ && device->isPaused(v)) alSourcePlay(device->sourceOf(v));
    }
    // Cleared even when userPaused_ held the voices back; unPause() finds them by their paused
    // state, not through this list.
    appPaused_.clear();
}

}  // namespace wb
