// Sound clips on arbitrary bytes, WAV and Ogg Vorbis: the factory never returns null, and a clip that
// decodes has a layout the audio device accepts.
//
// Built as fuzz_vorbis_decoder (WB_FUZZ_VALID_OGG_PAGES), every Ogg input is also tried with each
// page's checksum made right, so the fuzzer reaches the system's Vorbis decoder behind our page check.
// That decoder trusts its input (see fuzz/README.md), so this build is run by hand after changes to
// the Ogg path (scripts/fuzz SECONDS fuzz_vorbis_decoder), not in the short CTest runs.
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace {

#ifdef WB_FUZZ_VALID_OGG_PAGES
// Rewrites the checksum of every complete page, from the start, until the pages stop making sense.
void fixOggChecksums(std::vector<std::uint8_t>& b) {
    std::size_t pos = 0;
    while (b.size() - pos >= 27 && std::memcmp(&b[pos], "OggS", 4) == 0) {
        const std::size_t segments = b[pos + 26];
        if (b.size() - pos < 27 + segments) return;
        std::size_t body = 0;
        for (std::size_t k = 0; k < segments; ++k)
            body += b[pos + 27 + k];
        const std::size_t page = 27 + segments + body;
        if (b.size() - pos < page) return;
        std::memset(&b[pos + 22], 0, 4);
        const std::uint32_t crc = wb::oggPageChecksum(&b[pos], page);
        for (int k = 0; k < 4; ++k)
            b[pos + 22 + k] = static_cast<std::uint8_t>(crc >> (8 * k));
        pos += page;
    }
}
#endif

void check(const std::uint8_t* data, std::size_t size) {
    const auto clip = wb::AudioClip::fromMemory(data, size, "fuzzed");
    if (!clip) std::abort();
    if (clip->empty()) {
        if (clip->channels() != 0 || clip->sampleRate() != 0 || clip->length() != 0.0f) std::abort();
        return;
    }
    if ((clip->channels() != 1 && clip->channels() != 2) || clip->sampleRate() <= 0) std::abort();
    if (clip->samples().size() % static_cast<std::size_t>(clip->channels()) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        wb::Log::setEcho(false);
        return true;
    }();
    (void)quiet;
    check(data, size);
#ifdef WB_FUZZ_VALID_OGG_PAGES
    if (size >= 4 && std::memcmp(data, "OggS", 4) == 0) {
        std::vector<std::uint8_t> fixed(data, data + size);
        fixOggChecksums(fixed);
        check(fixed.data(), fixed.size());
    }
#endif
    return 0;
}
