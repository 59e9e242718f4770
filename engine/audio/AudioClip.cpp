/*
 * Turns WAV and Ogg Vorbis bytes into interleaved 16-bit samples and uploads them to the audio
 * device when a buffer is first asked for. load() and fromFile() read the bytes and pass them to
 * fromMemory(), which picks a decoder by the first four bytes. A decoder that fails returns
 * nothing and leaves a reason, which fromMemory() logs before it hands back an empty clip. The
 * samples stay in memory after the upload, since a device reopened under a new epoch needs them
 * again.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <optional>

#include <fmt/format.h>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include "engine/audio/AudioDevice.h"
#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace wb {
namespace {

// What both decoders produce: samples interleaved by channel, so the vector's size is frames times
// channels.
struct Decoded {
    std::vector<std::int16_t> samples;
    int channels = 0;
    int sampleRate = 0;
};

// Decoding reports the first reason a file cannot be used; the caller turns it into one log line.
struct DecodeError {
    std::string reason;
};

// Builds the value byte by byte, low byte first, so it works at odd addresses and on any host byte
// order: 0x34 0x12 gives 0x1234.
std::uint16_t readU16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
// Each byte is widened to 32 bits before its shift; otherwise a top byte of 0x80 or more would be
// shifted into the sign bit of an int.
std::uint32_t readU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::int16_t fromUnit(double v) {
    if (!(v == v)) return 0;  // NaN
    v = std::clamp(v, -1.0, 1.0);
    return static_cast<std::int16_t>(std::lround(v * 32767.0));
}

// Format codes from the fmt chunk. Extensible is only a wrapper: decodeWav replaces it with the
// code stored further on, which must then be one of the other two.
constexpr std::uint16_t kWavPcm = 1;
constexpr std::uint16_t kWavFloat = 3;
constexpr std::uint16_t kWavExtensible = 0xFFFE;

// Walks the chunks to find fmt and data, checks the layout, then converts every sample to 16 bits.
// The pointers it keeps point into the caller's bytes, so nothing is copied until the output is
// filled.
std::optional<Decoded> decodeWav(const std::uint8_t* data, std::size_t size, DecodeError& error) {
    // The size test comes first so that both comparisons stay inside the data. The RIFF size at
    // bytes 4 to 7 is not looked at; the real size sets the limits.
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
        error.reason = "not a RIFF/WAVE file";
        return std::nullopt;
    }
    const std::uint8_t* fmtChunk = nullptr;
    std::uint32_t fmtSize = 0;
    const std::uint8_t* dataChunk = nullptr;
    std::uint32_t dataSize = 0;

    std::size_t pos = 12;
    // Continues only while a whole 8-byte chunk header remains, which also keeps the subtraction
    // for the available bytes from wrapping. A shorter tail is ignored.
    while (pos + 8 <= size) {
        const std::uint8_t* header = data + pos;
        const std::uint32_t chunkSize = readU32(header + 4);
        const std::size_t available = size - pos - 8;
        if (std::memcmp(header, "fmt ", 4) == 0) {
            if (chunkSize > available) {
                error.reason = "truncated fmt chunk";
                return std::nullopt;
            }
            fmtChunk = header + 8;
            fmtSize = chunkSize;
        } else if (std::memcmp(header, "data", 4) == 0) {
            if (chunkSize > available) {
                error.reason =
                    fmt::format("truncated data chunk (declares {} bytes, {} present)", chunkSize, available);
                return std::nullopt;
            }
            dataChunk = header + 8;
            dataSize = chunkSize;
            // The search ends at the first data chunk, so fmt has to come before it; a file with
            // the two swapped is refused as having no fmt chunk.
            break;
        } else if (chunkSize > available) {
            break;  // a damaged trailing chunk we do not need; the data chunk decides below
        }
        // An odd-sized chunk is followed by a pad byte that its size leaves out: a chunk of 5
        // bytes moves pos by 8 + 5 + 1 = 14. The pad may carry pos one past the end, which simply
        // ends the loop.
        pos += 8 + static_cast<std::size_t>(chunkSize) + (chunkSize & 1u);  // chunks are word-aligned
    }
    // The fields read below end at byte 15 of the chunk, so 16 bytes are the least that will do.
    if (!fmtChunk || fmtSize < 16) {
        error.reason = "no fmt chunk";
        return std::nullopt;
    }
    if (!dataChunk) {
        error.reason = "no data chunk";
        return std::nullopt;
    }

    std::uint16_t format = readU16(fmtChunk);
    const int channels = readU16(fmtChunk + 2);
    const std::uint32_t sampleRate = readU32(fmtChunk + 4);
    const int bits = readU16(fmtChunk + 14);
    if (format == kWavExtensible) {
        if (fmtSize < 26) {
            error.reason = "extensible fmt chunk too short";
            return std::nullopt;
        }
        format = readU16(fmtChunk + 24);  // the first two bytes of the sub-format GUID are the format code
    }
    if (format != kWavPcm && format != kWavFloat) {
        error.reason = fmt::format("unsupported sample format {}", format);
        return std::nullopt;
    }
    if (channels != 1 && channels != 2) {
        error.reason = fmt::format("unsupported channel count {}", channels);
        return std::nullopt;
    }
    // Besides refusing absurd rates, the upper bound makes the later cast to int lossless.
    if (sampleRate < 1000 || sampleRate > 384000) {
        error.reason = fmt::format("unsupported sample rate {}", sampleRate);
        return std::nullopt;
    }
    const bool pcmOk = format == kWavPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool floatOk = format == kWavFloat && (bits == 32 || bits == 64);
    if (!pcmOk && !floatOk) {
        error.reason = fmt::format("unsupported {} bits per sample", bits);
        return std::nullopt;
    }

    const std::size_t bytesPerSample = static_cast<std::size_t>(bits) / 8;
    const std::size_t frameBytes = bytesPerSample * static_cast<std::size_t>(channels);
    // Dividing by whole frames first drops an incomplete last frame. With 16-bit stereo a frame is
    // 4 bytes, so 10 data bytes give 2 frames and a count of 4 samples.
    const std::size_t count = (dataSize / frameBytes) * static_cast<std::size_t>(channels);
    if (count == 0) {
        error.reason = "no samples";
        return std::nullopt;
    }
    Decoded out;
    out.channels = channels;
    out.sampleRate = static_cast<int>(sampleRate);
    out.samples.resize(count);
    const std::uint8_t* p = dataChunk;
    for (std::size_t i = 0; i < count; ++i, p += bytesPerSample) {
        std::int16_t s = 0;
        if (format == kWavFloat) {
            if (bits == 32) {
                float f;
                // Copied with memcpy because the sample may sit at an address not aligned for a
                // float.
                std::memcpy(&f, p, 4);
                s = fromUnit(f);
            } else {
                double d;
                std::memcpy(&d, p, 8);
                s = fromUnit(d);
            }
        } else if (bits == 8) {
            // Silence is 128 in this form, so 0 becomes -32768, 128 becomes 0 and 255 becomes
            // 32512.
            s = static_cast<std::int16_t>((static_cast<int>(p[0]) - 128) * 256);  // 8-bit WAV is unsigned
        } else {
            // Keep the 16 most significant bits of wider samples.
            s = static_cast<std::int16_t>(readU16(p + bytesPerSample - 2));
        }
        out.samples[i] = s;
    }
    return out;
}

// The Vorbis decoder trusts its input and can fall over on damaged headers, so every page is checked
// (complete, and its checksum right) before the decoder sees a byte.
// The comment header (the stream's second packet): a vendor string and a list of comments, each
// with a 32-bit length. The decoder takes those lengths as they come (a length past the packet, or
// one that wraps to negative, writes outside what it allocated), so they are checked against the
// packet first.
bool checkVorbisComments(const std::vector<std::uint8_t>& packet) {
    // Skips the packet type byte and the six letters of "vorbis", which are checked next. From
    // here on pos never exceeds the packet size, so the subtractions below cannot wrap.
    std::size_t pos = 7;
    if (packet.size() < pos || packet[0] != 3 || std::memcmp(packet.data() + 1, "vorbis", 6) != 0)
        return false;
    // Steps over one length-prefixed string, and fails without moving past the end when the length
    // or the text does not fit.
    auto skipString = [&] {
        if (packet.size() - pos < 4) return false;
        const std::uint32_t length = readU32(packet.data() + pos);
        pos += 4;
        if (length > packet.size() - pos) return false;
        pos += length;
        return true;
    };
    if (!skipString() || packet.size() - pos < 4) return false;  // the vendor
    const std::uint32_t comments = readU32(packet.data() + pos);
    pos += 4;
    // Every comment needs at least its 4-byte length, so 40 bytes left allow at most 10 comments.
    // Dividing the remainder avoids multiplying an untested count, which could overflow.
    if (comments > (packet.size() - pos) / 4) return false;
    for (std::uint32_t i = 0; i < comments; ++i)
        if (!skipString()) return false;
    return pos < packet.size() && (packet[pos] & 1) != 0;  // the framing bit
}

// Goes through the whole file page by page and, along the way, rebuilds the first two packets so
// that the comment header can be checked in one piece. Pages must follow each other without gaps:
// even a few stray bytes after the last page fail the file.
bool checkOggPages(const std::uint8_t* data, std::size_t size, DecodeError& error) {
    constexpr std::size_t kHeader = 27;
    std::size_t pos = 0;
    int pages = 0;
    // The first two packets (identification and comments), put together from their segments.
    std::vector<std::vector<std::uint8_t>> packets(1);
    while (pos < size) {
        // The length test must come first, as the fields after it, up to the segment count at byte
        // 26, are read without another check.
        if (size - pos < kHeader || std::memcmp(data + pos, "OggS", 4) != 0 || data[pos + 4] != 0) {
            error.reason = size - pos < kHeader ? "truncated Ogg page" : "damaged Ogg page";
            return false;
        }
        const std::size_t segments = data[pos + 26];
        if (size - pos < kHeader + segments) {
            error.reason = "truncated Ogg page";
            return false;
        }
        // The segment table gives one length byte per segment, and their sum is the body size. Two
        // segments of 255 and 45 make a page of 27 + 2 + 300 = 329 bytes.
        std::size_t body = 0;
        for (std::size_t k = 0; k < segments; ++k)
            body += data[pos + kHeader + k];
        const std::size_t pageSize = kHeader + segments + body;
        if (size - pos < pageSize) {
            error.reason = "truncated Ogg page";
            return false;
        }
        // Works on a copy because the checksum is computed with its own field zeroed, and the
        // caller's bytes are const.
        std::vector<std::uint8_t> page(data + pos, data + pos + pageSize);
        const std::uint32_t stored = readU32(page.data() + 22);
        std::memset(page.data() + 22, 0, 4);
        if (oggPageChecksum(page.data(), page.size()) != stored) {
            error.reason = "damaged Ogg page (checksum mismatch)";
            return false;
        }
        // A packet may run on into the next page, so the last entry of packets stays open between
        // pages. A 300-byte packet has laces 255 and 45; one of exactly 255 bytes has 255 and 0,
        // the 0 being what ends it. Collecting stops once a third entry exists, since both wanted
        // packets are then complete.
        for (std::size_t k = 0, at = kHeader + segments; k < segments && packets.size() <= 2; ++k) {
            const std::size_t lace = page[kHeader + k];
            packets.back().insert(packets.back().end(), page.begin() + static_cast<std::ptrdiff_t>(at),
                                  page.begin() + static_cast<std::ptrdiff_t>(at + lace));
            at += lace;
            if (lace < 255) packets.emplace_back();  // a lace under 255 ends its packet
        }
        pos += pageSize;
        ++pages;
    }
    // Identification, comment and setup headers take at least two pages.
    if (pages < 2 || packets.size() < 3) {
        error.reason = "Ogg stream has no Vorbis headers";
        return false;
    }
    if (!checkVorbisComments(packets[1])) {
        error.reason = "damaged Vorbis comment header";
        return false;
    }
    return true;
}

std::optional<Decoded> decodeOgg(const std::uint8_t* data, std::size_t size, DecodeError& error) {
    // The decoder takes the length as an int, so a larger size would not survive the cast below.
    if (size > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        error.reason = "file too large";
        return std::nullopt;
    }
    if (!checkOggPages(data, size, error)) return std::nullopt;
    // The decoder's own allocations go into an arena of ours: on a damaged setup header it asks for
    // absurd sizes and then frees pointers it never set, which with the heap crashes. With an arena a
    // request that does not fit fails cleanly, and nothing is freed until the arena goes.
    constexpr std::size_t kFirstArena = std::size_t{256} << 10, kLargestArena = std::size_t{64} << 20;
    std::vector<char> arena;
    stb_vorbis* vorbis = nullptr;
    int vorbisError = VORBIS__no_error;
    // Doubles the arena from 256 KiB up to 64 MiB, nine tries at most, so ordinary files stay
    // cheap. Reassigning the arena is fine here because the loop goes on only while no decoder was
    // opened, so nothing still points into the old one.
    for (std::size_t arenaSize = kFirstArena; arenaSize <= kLargestArena && !vorbis; arenaSize *= 2) {
        arena.assign(arenaSize, 0);
        const stb_vorbis_alloc alloc{arena.data(), static_cast<int>(arena.size())};
        vorbis = stb_vorbis_open_memory(data, static_cast<int>(size), &vorbisError, &alloc);
        // Only a lack of memory is worth another try; any other error would come back the same
        // with a larger arena.
        if (!vorbis && vorbisError != VORBIS_outofmem) break;
    }
    if (!vorbis) {
        error.reason = vorbisError == VORBIS_outofmem ? "Ogg Vorbis stream needs too much memory"
                                                      : "damaged Ogg Vorbis stream";
        return std::nullopt;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(vorbis);
    if (info.channels != 1 && info.channels != 2) {
        stb_vorbis_close(vorbis);
        error.reason = fmt::format("unsupported channel count {}", info.channels);
        return std::nullopt;
    }
    Decoded out;
    out.channels = info.channels;
    out.sampleRate = static_cast<int>(info.sample_rate);
    // Room for 4096 samples per channel, the most a single Vorbis frame can yield with its largest
    // block of 8192.
    std::vector<short> frame(4096 * static_cast<std::size_t>(info.channels));
    for (;;) {
        // The capacity passed in counts shorts over all channels, while the result counts frames:
        // 1024 frames of stereo append 2048 samples.
        const int frames = stb_vorbis_get_frame_short_interleaved(vorbis, info.channels, frame.data(),
                                                                  static_cast<int>(frame.size()));
        if (frames <= 0) break;
        out.samples.insert(out.samples.end(), frame.begin(),
                           frame.begin() + static_cast<std::ptrdiff_t>(frames) * info.channels);
    }
    // The decoder lives inside the arena, so it has to be closed before the arena goes out of
    // scope.
    stb_vorbis_close(vorbis);
    if (out.samples.empty() || out.sampleRate <= 0) {
        error.reason = "damaged Ogg Vorbis stream";
        return std::nullopt;
    }
    return out;
}

// The failure result that lets callers skip null checks. It keeps the name, so the clip can still
// be identified.
std::shared_ptr<const AudioClip> emptyClip(std::string name) {
    return std::make_shared<const AudioClip>(std::move(name), std::vector<std::int16_t>{}, 0, 0);
}

// Through the engine's one file reader, which refuses directories, devices and huge files by name.
bool readClipBytes(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& why) {
    const FileContents file = readWholeFile(path);
    if (!file.ok()) {
        why = file.error;
        return false;
    }
    bytes.assign(file.data.begin(), file.data.end());
    return true;
}

// Built on first use. The transparent comparator lets load() look up a string_view without making
// a string first.
std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>>& cache() {
    static std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips;
    return clips;
}

}  // namespace

AudioClip::AudioClip(std::string name, std::vector<std::int16_t> samples, int channels, int sampleRate)
    : name_(std::move(name)), samples_(std::move(samples)), channels_(channels), sampleRate_(sampleRate) {
    // Tests the member, as the parameter has been moved from by now. Zeroing both fields keeps the
    // rule that an empty clip has no channels and no rate, whatever was passed in.
    if (samples_.empty()) {
        channels_ = 0;
        sampleRate_ = 0;
    }
}

// Asks for current() and not instance(), so destroying a clip never opens a device. The epoch goes
// along because a reopened device may have given the same buffer number to another clip.
AudioClip::~AudioClip() {
    if (buffer_ == 0) return;
    if (AudioDevice* device = AudioDevice::current()) device->deleteBuffer(buffer_, bufferEpoch_);
}

// Counts frames, not samples: 88200 stereo samples at 44100 Hz are 44100 frames, so 1 second.
float AudioClip::length() const {
    return sampleRate_ > 0 ? static_cast<float>(frameCount()) / static_cast<float>(sampleRate_) : 0.0f;
}

// Const to callers, with the buffer number and its epoch as mutable cache fields. The first call
// for a non-empty clip may open the device through instance(). If the upload fails, buffer_ stays
// 0 and the next call tries again.
unsigned AudioClip::alBuffer() const {
    if (empty()) return 0;
    AudioDevice& device = AudioDevice::instance();
    if (!device.hasOutput()) return 0;
    if (buffer_ == 0 || bufferEpoch_ != device.epoch()) {
        // A buffer from an earlier epoch died with its device: upload again.
        buffer_ = device.createBuffer(samples_.data(), samples_.size(), channels_, sampleRate_);
        bufferEpoch_ = device.epoch();
    }
    return buffer_;
}

std::shared_ptr<const AudioClip> AudioClip::fromSamples(std::vector<std::int16_t> samples, int channels,
                                                        int sampleRate, std::string name) {
    // The channel test also guards the remainder, which would divide by zero for 0 channels. An
    // empty vector with a valid layout passes and gives an empty clip without an error line.
    if ((channels != 1 && channels != 2) || sampleRate <= 0 || samples.size() % channels != 0) {
        Log::error(fmt::format("AudioClip: '{}' has an invalid sample layout", name));
        return emptyClip(std::move(name));
    }
    return std::make_shared<const AudioClip>(std::move(name), std::move(samples), channels, sampleRate);
}

std::shared_ptr<const AudioClip> AudioClip::fromMemory(const std::uint8_t* data, std::size_t size,
                                                       std::string name) {
    DecodeError error;
    std::optional<Decoded> decoded;
    // Both decoders are chosen by comparing four bytes, so shorter input is turned away here. The
    // file extension plays no part: Ogg data named .wav still decodes.
    if (!data || size < 4) {
        error.reason = "file is empty or too short";
    } else if (std::memcmp(data, "RIFF", 4) == 0) {
        decoded = decodeWav(data, size, error);
    } else if (std::memcmp(data, "OggS", 4) == 0) {
        decoded = decodeOgg(data, size, error);
    } else {
        error.reason = "neither a WAV nor an Ogg Vorbis file";
    }
    if (!decoded) {
        // Logged before the name is moved into the empty clip.
        Log::error(fmt::format("AudioClip: cannot decode '{}': {}", name, error.reason));
        return emptyClip(std::move(name));
    }
    return std::make_shared<const AudioClip>(std::move(name), std::move(decoded->samples), decoded->channels,
                                             decoded->sampleRate);
}

std::shared_ptr<const AudioClip> AudioClip::fromFile(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    std::string why;
    if (!readClipBytes(path, bytes, why)) {
        Log::error(fmt::format("AudioClip: cannot open '{}' ({})", path, why));
        return emptyClip(path);
    }
    return fromMemory(bytes.data(), bytes.size(), path);
}

// The cache key is the path as asked for, not the file it resolves to, so asking with and without
// the extension gives two separate clips of the same sound.
std::shared_ptr<const AudioClip> AudioClip::load(std::string_view resourcePath) {
    auto& clips = cache();
    if (auto it = clips.find(resourcePath); it != clips.end()) return it->second;

    // An explicit extension is found as given; a bare name tries the formats we decode.
    const std::string path = Resources::find(resourcePath, {"", ".wav", ".ogg"});
    std::shared_ptr<const AudioClip> clip;
    if (path.empty()) {
        Log::error(fmt::format("AudioClip: no sound '{}' (tried .wav and .ogg under {})", resourcePath,
                               Resources::root()));
        clip = emptyClip(std::string(resourcePath));
    } else {
        std::vector<std::uint8_t> bytes;
        std::string why;
        if (!readClipBytes(path, bytes, why)) {
            Log::error(fmt::format("AudioClip: cannot open '{}' ({})", path, why));
            clip = emptyClip(std::string(resourcePath));
        } else {
            // The clip carries the requested path as its name, so decode errors show what the
            // caller asked for.
            clip = fromMemory(bytes.data(), bytes.size(), std::string(resourcePath));
        }
    }
    // Failures are cached too, so a sound asked for every frame logs its error once.
    clips.emplace(std::string(resourcePath), clip);
    return clip;
}

// Cached failures go too, so the next load() of a missing sound looks on disk again.
void AudioClip::clearCache() {
    cache().clear();
}

// Polynomial 0x04C11DB7, not reflected, starting from 0.
std::uint32_t oggPageChecksum(const std::uint8_t* data, std::size_t size) {
    // Built once, on the first call. Each entry is the effect of one byte on the remainder, which
    // lets the loop below work by bytes instead of bits.
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            // The byte starts in the top 8 bits and is shifted out over eight rounds, with the
            // polynomial mixed in whenever a set bit leaves. For i = 1 that happens only in the
            // last round, so t[1] is 0x04C11DB7.
            std::uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k)
                r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : (r << 1);
            t[i] = r;
        }
        return t;
    }();
    // The remainder is returned as it stands, with no final inversion; a single byte of 1
    // therefore gives t[1].
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < size; ++i)
        crc = (crc << 8) ^ table[((crc >> 24) ^ data[i]) & 0xFFu];
    return crc;
}

}  // namespace wb
