#include "engine/audio/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#if __has_include(<AL/alext.h>)
#include <AL/alext.h>
#endif

#include <algorithm>
#include <cmath>
#include <string_view>

#include <fmt/format.h>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

#ifndef ALC_OUTPUT_LIMITER_SOFT
#define ALC_OUTPUT_LIMITER_SOFT 0x199A  // OpenAL Soft's value; the browser's OpenAL lacks the extension
#endif

namespace wb {
namespace {

AudioDevice* gDevice = nullptr;
bool gForceSilent = false;
std::uint64_t gEpoch = 0;
// Generations are counted for the whole process, not per device, so a handle kept across a device
// reopen cannot match a voice of the new device.
std::uint32_t gGeneration = 0;
// The listener volume outlives a device reopen, as the player's mute choice must.
float gListenerVolume = 1.0f;

// Closes the device at process exit so OpenAL's mixer thread is joined before its library unloads.
struct ExitGuard {
    ~ExitGuard() { AudioDevice::shutdown(); }
} gExitGuard;

ALCdevice* alcDevice(void* p) {
    return static_cast<ALCdevice*>(p);
}
ALCcontext* alcContext(void* p) {
    return static_cast<ALCcontext*>(p);
}

std::uint32_t nextGeneration() {
    if (++gGeneration == 0) ++gGeneration;  // 0 is reserved for "no voice"
    return gGeneration;
}

}  // namespace

AudioDevice& AudioDevice::instance() {
    if (!gDevice) gDevice = new AudioDevice(gForceSilent, ++gEpoch);
    return *gDevice;
}

AudioDevice* AudioDevice::current() {
    return gDevice;
}

void AudioDevice::shutdown() {
    // Clear the global first: clip destructors running inside the teardown must not reach a half-dead
    // device.
    AudioDevice* device = gDevice;
    gDevice = nullptr;
    delete device;
}

void AudioDevice::forceSilent(bool silent) {
    gForceSilent = silent;
}

AudioDevice::AudioDevice(bool silent, std::uint64_t epoch) : epoch_(epoch), listenerVolume_(gListenerVolume) {
    if (silent) {
        Log::info("Audio: no output device, sound is off");
        return;
    }
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        Log::info("Audio: no output device, sound is off");
        return;
    }
    // The limiter is the last guard against clipping when more voices peak together than the headroom
    // allows for.
    const ALCint attributes[] = {ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE, 0};
    const bool hasLimiter = alcIsExtensionPresent(device, "ALC_SOFT_output_limiter") == ALC_TRUE;
    ALCcontext* context = alcCreateContext(device, hasLimiter ? attributes : nullptr);
    if (!context || alcMakeContextCurrent(context) != ALC_TRUE) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        Log::info("Audio: could not start the output device, sound is off");
        return;
    }
    device_ = device;
    context_ = context;
    // The short specifier only says "OpenAL Soft"; the full one names the backend's device.
    const bool fullNames = alcIsExtensionPresent(nullptr, "ALC_ENUMERATE_ALL_EXT") == ALC_TRUE;
    const ALCchar* name = alcGetString(device, fullNames ? ALC_ALL_DEVICES_SPECIFIER : ALC_DEVICE_SPECIFIER);
    if (name && std::string_view(name) == "No Output") {
        // OpenAL's null backend (ALSOFT_DRIVERS=null): everything plays, nothing is heard.
        Log::info("Audio: null output device, sound is not heard");
    }

    // Voices that fall quieter with distance, but never drop out entirely at the far end of a scene.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    voices_.reserve(kVoiceCap);
    for (std::size_t i = 0; i < kVoiceCap; ++i) {
        ALuint source = 0;
        alGetError();
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) break;  // the mixer has fewer sources than asked; use what it has
        Voice voice;
        voice.source = source;
        voice.generation = nextGeneration();
        voices_.push_back(std::move(voice));
    }
    if (voices_.size() < kVoiceCap) {
        Log::warning(fmt::format("Audio: only {} voices available", voices_.size()));
    }
    applyListenerGain();
}

AudioDevice::~AudioDevice() {
    if (!context_) return;
    for (Voice& voice : voices_) {
        alSourceStop(voice.source);
        alSourcei(voice.source, AL_BUFFER, 0);
        alDeleteSources(1, &voice.source);
        voice.clip.reset();
    }
    if (!buffers_.empty()) alDeleteBuffers(static_cast<ALsizei>(buffers_.size()), buffers_.data());
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(alcContext(context_));
    alcCloseDevice(alcDevice(device_));
}

void AudioDevice::setListenerVolume(float volume) {
    if (!std::isfinite(volume)) return;
    listenerVolume_ = std::clamp(volume, 0.0f, 1.0f);
    gListenerVolume = listenerVolume_;
    applyListenerGain();
}

void AudioDevice::applyListenerGain() {
    if (context_) alListenerf(AL_GAIN, listenerVolume_ * kHeadroom);
}

void AudioDevice::setListenerPosition(const glm::vec3& position) {
    if (context_) alListener3f(AL_POSITION, position.x, position.y, position.z);
}

void AudioDevice::setListenerOrientation(const glm::vec3& forward, const glm::vec3& up) {
    if (!context_) return;
    const ALfloat orientation[6] = {forward.x, forward.y, forward.z, up.x, up.y, up.z};
    alListenerfv(AL_ORIENTATION, orientation);
}

bool AudioDevice::busy(const Voice& voice) const {
    ALint state = AL_STOPPED;
    alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_PAUSED;
}

std::size_t AudioDevice::pickVictim() const {
    // A one-shot is a short flourish among many; cutting the quietest (then the oldest, nearest its
    // end) is the least audible loss. A source's own voice, usually a loop, goes only as a last resort.
    std::size_t best = voices_.size();
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        const Voice& v = voices_[i];
        if (v.kind != VoiceKind::OneShot) continue;
        if (best == voices_.size()) {
            best = i;
            continue;
        }
        const Voice& b = voices_[best];
        if (v.gain < b.gain || (v.gain == b.gain && v.startOrder < b.startOrder)) best = i;
    }
    if (best != voices_.size()) return best;
    best = 0;
    for (std::size_t i = 1; i < voices_.size(); ++i) {
        if (voices_[i].startOrder < voices_[best].startOrder) best = i;
    }
    return best;
}

VoiceHandle AudioDevice::acquireVoice(VoiceKind kind, const std::shared_ptr<const AudioClip>& clip,
                                      float gain) {
    if (!context_ || voices_.empty() || !clip || clip->empty()) return {};
    const unsigned buffer = clip->alBuffer();
    if (buffer == 0) return {};

    std::size_t slot = voices_.size();
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        if (!busy(voices_[i])) {
            slot = i;
            break;
        }
    }
    if (slot == voices_.size()) slot = pickVictim();

    Voice& voice = voices_[slot];
    alSourceStop(voice.source);
    alSourcei(voice.source, AL_BUFFER, 0);
    voice.generation = nextGeneration();
    voice.kind = kind;
    voice.gain = gain;
    voice.startOrder = nextStartOrder_++;
    voice.clip = clip;

    const ALuint source = voice.source;
    alSourceRewind(source);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(source, AL_LOOPING, AL_FALSE);
    alSourcef(source, AL_PITCH, 1.0f);
    alSourcef(source, AL_GAIN, gain);
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    return VoiceHandle{static_cast<std::uint32_t>(slot), voice.generation};
}

void AudioDevice::releaseVoice(VoiceHandle handle) {
    const unsigned source = sourceOf(handle);
    if (source == 0) return;
    Voice& voice = voices_[handle.index];
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    voice.clip.reset();
    // A new generation makes every copy of the handle stale at once.
    voice.generation = nextGeneration();
    voice.kind = VoiceKind::OneShot;
    voice.startOrder = 0;
}

unsigned AudioDevice::sourceOf(VoiceHandle handle) const {
    if (!context_ || !handle.valid() || handle.index >= voices_.size()) return 0;
    const Voice& voice = voices_[handle.index];
    return voice.generation == handle.generation ? voice.source : 0;
}

bool AudioDevice::isPlaying(VoiceHandle handle) const {
    const unsigned source = sourceOf(handle);
    if (source == 0) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

bool AudioDevice::isPaused(VoiceHandle handle) const {
    const unsigned source = sourceOf(handle);
    if (source == 0) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_PAUSED;
}

void AudioDevice::setVoiceGain(VoiceHandle handle, float gain) {
    if (sourceOf(handle) != 0) voices_[handle.index].gain = gain;
}

std::size_t AudioDevice::busyVoiceCount() const {
    if (!context_) return 0;
    return static_cast<std::size_t>(
        std::count_if(voices_.begin(), voices_.end(), [this](const Voice& v) { return busy(v); }));
}

unsigned AudioDevice::createBuffer(const std::int16_t* samples, std::size_t sampleCount, int channels,
                                   int sampleRate) {
    if (!context_ || !samples || sampleCount == 0 || (channels != 1 && channels != 2) || sampleRate <= 0) {
        return 0;
    }
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return 0;
    alBufferData(buffer, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, samples,
                 static_cast<ALsizei>(sampleCount * sizeof(std::int16_t)), sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        Log::error("Audio: could not upload a clip to the output device");
        return 0;
    }
    buffers_.push_back(buffer);
    return buffer;
}

void AudioDevice::deleteBuffer(unsigned buffer, std::uint64_t bufferEpoch) {
    if (!context_ || buffer == 0 || bufferEpoch != epoch_) return;
    auto it = std::find(buffers_.begin(), buffers_.end(), buffer);
    if (it == buffers_.end()) return;
    buffers_.erase(it);
    ALuint name = buffer;
    alDeleteBuffers(1, &name);
}

}  // namespace wb
