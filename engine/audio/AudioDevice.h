// The process-wide OpenAL output: device, context, listener and a fixed pool of voices (OpenAL sources).
// With no output device the game runs silently: every call is a safe no-op and handles read as empty.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

namespace wb {

class AudioClip;

/// A generation-checked reference to one pooled voice; it reads as empty once the voice is reused.
struct VoiceHandle {
    std::uint32_t index = 0;       ///< slot in the pool
    std::uint32_t generation = 0;  ///< 0 means no voice
    /// True when the handle was ever given a voice (it may still be stale).
    bool valid() const { return generation != 0; }
};

/// How a voice is used, which decides who loses it when the pool is full.
enum class VoiceKind {
    OneShot,  ///< fire-and-forget; first to be stolen (quietest, then oldest)
    Owned,    ///< a source's main voice (often a loop); stolen only when every voice is owned
};

/// The OpenAL device and context, opened lazily on first use.
class AudioDevice {
  public:
    /// Most voices that play at once; more requests steal a voice.
    static constexpr std::size_t kVoiceCap = 32;
    /// Master gain below 1 so that many loud voices together stay clear of clipping.
    static constexpr float kHeadroom = 0.5f;

    /// The device, opened on first call (silent when no output exists). Never fails.
    static AudioDevice& instance();
    /// The device if it is open right now, else null; never opens it.
    static AudioDevice* current();
    /// Stops every voice, frees every buffer and closes the device; the next instance() reopens it.
    static void shutdown();
    /// Test hook: while set, opening gives a silent device as if no output existed.
    static void forceSilent(bool silent);

    /// Stops every voice, frees every buffer and closes the OpenAL device (use shutdown()).
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    /// True when a real (or OpenAL null-backend) device and context are open.
    bool hasOutput() const { return context_ != nullptr; }
    /// Counts device openings; a buffer made in an earlier epoch belongs to a closed device.
    std::uint64_t epoch() const { return epoch_; }

    /// Sets the global volume, clamped to 0..1 (0 mutes everything); kept even when silent.
    void setListenerVolume(float volume);
    /// The global volume set by setListenerVolume (1 at start).
    float listenerVolume() const { return listenerVolume_; }
    /// Moves the listener (world units) for spatial voices.
    void setListenerPosition(const glm::vec3& position);
    /// Turns the listener: forward and up are world directions.
    void setListenerOrientation(const glm::vec3& forward, const glm::vec3& up);

    /// Takes a voice for clip at the given gain (used to pick the quietest to steal); empty when silent
    /// or the clip is empty. The voice is rewound, unlooped, at pitch 1 and not yet playing.
    VoiceHandle acquireVoice(VoiceKind kind, const std::shared_ptr<const AudioClip>& clip, float gain);
    /// Stops the voice and returns it to the pool; stale handles are ignored.
    void releaseVoice(VoiceHandle voice);
    /// The OpenAL source name of a live voice, or 0 when the handle is empty or stale.
    unsigned sourceOf(VoiceHandle voice) const;
    /// True while the voice is live and playing (not paused, not finished).
    bool isPlaying(VoiceHandle voice) const;
    /// True while the voice is live and paused.
    bool isPaused(VoiceHandle voice) const;
    /// Records the gain used when choosing a voice to steal.
    void setVoiceGain(VoiceHandle voice, float gain);
    /// Number of voices playing or paused now.
    std::size_t busyVoiceCount() const;

    /// Uploads 16-bit PCM into a new buffer of this device; 0 when silent or on failure.
    unsigned createBuffer(const std::int16_t* samples, std::size_t sampleCount, int channels, int sampleRate);
    /// Frees a buffer made by createBuffer in this epoch; buffers of an earlier epoch are already gone.
    void deleteBuffer(unsigned buffer, std::uint64_t bufferEpoch);

  private:
    struct Voice {
        unsigned source = 0;
        std::uint32_t generation = 0;
        VoiceKind kind = VoiceKind::OneShot;
        float gain = 0.0f;
        std::uint64_t startOrder = 0;
        std::shared_ptr<const AudioClip> clip;  // keeps the buffer alive while attached
    };

    AudioDevice(bool silent, std::uint64_t epoch);
    bool busy(const Voice& voice) const;
    std::size_t pickVictim() const;
    void applyListenerGain();

    void* device_ = nullptr;   // ALCdevice*, kept opaque so AL headers stay out of game code
    void* context_ = nullptr;  // ALCcontext*
    std::uint64_t epoch_ = 0;
    std::uint64_t nextStartOrder_ = 1;
    float listenerVolume_ = 1.0f;
    std::vector<Voice> voices_;
    std::vector<unsigned> buffers_;
};

}  // namespace wb
