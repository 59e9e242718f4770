// A sound held in memory as 16-bit PCM, decoded from WAV or Ogg Vorbis, with a cache by resource path.
// A file that is missing or broken gives one clear log error and an empty clip, never a crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace wb {

/// Decoded sound data, shared between the sources that play it.
class AudioClip {
  public:
    /// The clip at an assets-relative path such as "sounds/laser_beam_loop" (the extension may be left off;
    /// .wav then .ogg are tried). Cached: the same path gives the same clip. Never null; empty on failure.
    static std::shared_ptr<const AudioClip> load(std::string_view resourcePath);
    /// Decodes a file at a full file-system path (not cached). Never null; empty on failure.
    static std::shared_ptr<const AudioClip> fromFile(const std::string& path);
    /// Decodes WAV or Ogg Vorbis bytes; name appears in error lines. Never null; empty on failure.
    static std::shared_ptr<const AudioClip> fromMemory(const std::uint8_t* data, std::size_t size,
                                                       std::string name);
    /// Wraps interleaved 16-bit samples (channels 1 or 2). Never null; empty when the layout is invalid.
    static std::shared_ptr<const AudioClip> fromSamples(std::vector<std::int16_t> samples, int channels,
                                                        int sampleRate, std::string name);
    /// Forgets every cached clip (clips still held elsewhere stay valid).
    static void clearCache();

    /// Wraps already-checked samples; prefer the factories, which validate and log.
    AudioClip(std::string name, std::vector<std::int16_t> samples, int channels, int sampleRate);
    /// Frees the clip's buffer on the device that made it, if that device is still open.
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    /// The name given at load (the resource path or file name).
    const std::string& name() const { return name_; }
    /// True when the clip holds no sound (failed to load).
    bool empty() const { return samples_.empty(); }
    /// 1 (mono) or 2 (stereo); 0 when empty.
    int channels() const { return channels_; }
    /// Frames per second; 0 when empty.
    int sampleRate() const { return sampleRate_; }
    /// Number of frames (one sample per channel).
    std::size_t frameCount() const { return channels_ > 0 ? samples_.size() / channels_ : 0; }
    /// Duration in seconds at pitch 1.
    float length() const;
    /// Interleaved 16-bit samples.
    const std::vector<std::int16_t>& samples() const { return samples_; }
    /// The OpenAL buffer holding this clip on the current device, uploaded on first use; 0 when the clip is
    /// empty or there is no output.
    unsigned alBuffer() const;

  private:
    std::string name_;
    std::vector<std::int16_t> samples_;
    int channels_ = 0;
    int sampleRate_ = 0;
    mutable unsigned buffer_ = 0;
    mutable std::uint64_t bufferEpoch_ = 0;
};

/// CRC-32 of an Ogg page as the format defines it (checksum field zeroed by the caller).
std::uint32_t oggPageChecksum(const std::uint8_t* data, std::size_t size);

}  // namespace wb
