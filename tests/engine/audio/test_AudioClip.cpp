/*
 * Checks how AudioClip turns bytes, files and raw samples into 16-bit clips, and what it logs when
 * it cannot. WAV input is assembled by makeWav from a WavLayout and a payload, so a case can vary
 * one header field and leave the rest valid; Ogg input comes from files beside the test or from
 * bytes made or damaged in place. The table tests pass those bytes to AudioClip::fromMemory and
 * compare samples or the exact error text. A LogCapture opened before the decode counts the
 * messages: none for a good clip, one for a bad one. The last test walks the game's own sound
 * folder.
 */
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "tests/engine/audio/AudioTestSupport.h"

namespace wb::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// WAV numbers are little-endian, so the low byte goes first whatever the host's byte order: 0xFFFE
// is stored as FE FF.
void put16(Bytes& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Low byte first as in put16: a rate of 22050 (0x5622) becomes 22 56 00 00.
void put32(Bytes& b, std::uint32_t v) {
    for (int k = 0; k < 4; ++k)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
}
// Copies exactly four characters and no terminator, so shorter tags need their padding space, as
// in "fmt ".
void putTag(Bytes& b, const char* tag) {
    for (int k = 0; k < 4; ++k)
        b.push_back(static_cast<std::uint8_t>(tag[k]));
}

// The cases fill this by position, so reordering the fields would silently change them. The
// defaults describe plain 16-bit mono PCM, and the damaged-file test relies on the header size
// they give.
struct WavLayout {
    std::uint16_t format = 1;
    std::uint16_t channels = 1;
    std::uint32_t rate = 22050;
    std::uint16_t bits = 16;
    bool extensible = false;
    bool oddChunkFirst = false;  // a padded odd-sized chunk before "fmt "
};

// A WAV file around the given raw sample bytes.
Bytes makeWav(const WavLayout& s, const Bytes& payload) {
    Bytes fmtBody;
    // An extensible header puts 0xFFFE here and moves the real format code into the extension
    // written below.
    put16(fmtBody, s.extensible ? 0xFFFE : s.format);
    put16(fmtBody, s.channels);
    put32(fmtBody, s.rate);
    // Bytes per second. Multiplying before dividing keeps sizes that are not whole bytes exact:
    // 22050 Hz mono at 12 bits gives 33075.
    put32(fmtBody, s.rate * s.channels * s.bits / 8);
    put16(fmtBody, static_cast<std::uint16_t>(s.channels * s.bits / 8));
    put16(fmtBody, s.bits);
    if (s.extensible) {
        // The extension is 22 bytes: 2 for the valid bits, 4 for the channel mask and 16 for the
        // sub-format, whose first two bytes hold the format code. The 14 zeros complete that last
        // field.
        put16(fmtBody, 22);
        put16(fmtBody, s.bits);
        put32(fmtBody, 0);
        put16(fmtBody, s.format);
        for (int k = 0; k < 14; ++k)
            fmtBody.push_back(0);
    }
    Bytes body;
    putTag(body, "WAVE");
    if (s.oddChunkFirst) {
        putTag(body, "LIST");
        // The declared size is 3 although four bytes follow. A reader that skips just the declared
        // size lands on the pad byte and misses "fmt ".
        put32(body, 3);
        body.insert(body.end(), {'a', 'b', 'c', 0});  // three bytes plus the pad byte
    }
    putTag(body, "fmt ");
    put32(body, static_cast<std::uint32_t>(fmtBody.size()));
    body.insert(body.end(), fmtBody.begin(), fmtBody.end());
    putTag(body, "data");
    put32(body, static_cast<std::uint32_t>(payload.size()));
    body.insert(body.end(), payload.begin(), payload.end());
    Bytes file;
    putTag(file, "RIFF");
    // The RIFF size counts from "WAVE" onwards, leaving out the 8 bytes of tag and size in front
    // of it.
    put32(file, static_cast<std::uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// Copies the bit pattern with memcpy, since reading a float through an integer pointer is
// undefined behaviour. 0.5f is 0x3F000000 and comes out as 00 00 00 3F.
Bytes floatBytes(std::initializer_list<float> values) {
    Bytes b;
    for (float f : values) {
        std::uint32_t u;
        std::memcpy(&u, &f, 4);
        put32(b, u);
    }
    return b;
}

// The low word goes first, then the high one, which makes the eight bytes little-endian: -0.5 ends
// in E0 BF.
Bytes doubleBytes(std::initializer_list<double> values) {
    Bytes b;
    for (double d : values) {
        std::uint64_t u;
        std::memcpy(&u, &d, 8);
        put32(b, static_cast<std::uint32_t>(u));
        put32(b, static_cast<std::uint32_t>(u >> 32));
    }
    return b;
}

// Built from the compile-time path of this source file, so the test data is read from the source
// tree, which must still be there when the tests run.
std::string thisDir() {
    return std::filesystem::path(__FILE__).parent_path().string();
}

using AudioClipTest = AudioTest;

TEST_F(AudioClipTest, DecodesEveryWavSampleLayout) {
    struct Case {
        const char* what;
        WavLayout layout;
        Bytes payload;
        std::vector<std::int16_t> expected;
    };
    // Expected values by hand: 8-bit 0xFF is (255 - 128) * 256 = 32512; 24-bit 0x7FFFFF keeps its
    // top 16 bits, 32767; float 0.5 is 0.5 * 32767 = 16383.5, rounded to 16384, so -1.0 gives
    // -32767 and not -32768.
    const Case cases[] = {
        {"8-bit is unsigned", {1, 1, 22050, 8}, {0x80, 0xFF, 0x00}, {0, 32512, -32768}},
        {"16-bit stereo",
         {1, 2, 48000, 16},
         {0x01, 0x00, 0xFF, 0xFF, 0x00, 0x80, 0xFF, 0x7F},
         {1, -1, -32768, 32767}},
        {"24-bit keeps the top bits",
         {1, 1, 44100, 24},
         {0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x80},
         {32767, -32768}},
        {"32-bit integer", {1, 1, 44100, 32}, {0x00, 0x00, 0x00, 0x40}, {16384}},
        {"float is clamped", {3, 1, 44100, 32}, floatBytes({0.5f, -1.0f, 2.0f}), {16384, -32767, 32767}},
        {"double", {3, 1, 44100, 64}, doubleBytes({-0.5}), {-16384}},
        {"extensible PCM", {1, 1, 44100, 16, true}, {0x10, 0x00}, {16}},
        {"odd chunk is padded", {1, 1, 8000, 16, false, true}, {0x02, 0x00}, {2}},
    };
    for (const Case& c : cases) {
        LogCapture log;
        const Bytes file = makeWav(c.layout, c.payload);
        auto clip = AudioClip::fromMemory(file.data(), file.size(), c.what);
        ASSERT_FALSE(clip->empty()) << c.what;
        EXPECT_EQ(clip->samples(), c.expected) << c.what;
        EXPECT_EQ(clip->channels(), c.layout.channels) << c.what;
        EXPECT_EQ(clip->sampleRate(), static_cast<int>(c.layout.rate)) << c.what;
        EXPECT_TRUE(log.lines().empty()) << c.what;
    }
}

TEST_F(AudioClipTest, DecodesOggVorbis) {
    auto clip = AudioClip::fromFile(thisDir() + "/data/tone.ogg");
    ASSERT_FALSE(clip->empty());
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->sampleRate(), 44100);
    // 0.25 s at 44100 Hz is 11025 frames; the tolerance allows about 441 frames either way.
    EXPECT_NEAR(clip->length(), 0.25f, 0.01f);
}

TEST_F(AudioClipTest, BrokenFilesGiveOneClearErrorAndAnEmptyClip) {
    // With the default layout the header takes 44 bytes: "fmt " sits at offset 12, "data" at 36
    // and the samples start at 44. The edits below depend on these offsets.
    const Bytes good = makeWav({}, Bytes(400, 0x11));
    // Cuts 100 bytes of samples but leaves the declared size at 400, hence the "300 present" in
    // the expected message.
    Bytes truncated(good.begin(), good.end() - 100);
    Bytes noFmt = good;
    // Just the tag changes. The chunk keeps its valid size, so a reader can step over it as an
    // unknown chunk and reach the end without finding a format.
    std::memcpy(noFmt.data() + 12, "junk", 4);
    Bytes noData = good;
    std::memcpy(noData.data() + 36, "junk", 4);
    // Starts with a real Ogg signature so that it is taken for Ogg and fails on the page contents,
    // not on the file type. The filler is a fixed formula, so each run sees the same bytes.
    Bytes garbageOgg = {'O', 'g', 'g', 'S'};
    for (int i = 0; i < 500; ++i)
        garbageOgg.push_back(static_cast<std::uint8_t>(i * 37 + 11));
    std::string whole;
    ASSERT_TRUE(Resources::readFile(thisDir() + "/data/tone.ogg", whole));
    const Bytes ogg(whole.begin(), whole.end());
    const Bytes truncatedOgg(ogg.begin(), ogg.begin() + 200);
    // One flipped byte inside the setup header: the decoder must never see it.
    Bytes flippedOgg = ogg;
    flippedOgg[300] ^= 0x5A;
    // 58 bytes is the first Ogg page alone: a 27-byte page header, one segment-table byte and the
    // 30-byte Vorbis identification packet. The comment and setup headers are therefore absent.
    const Bytes headerOnlyOgg(ogg.begin(), ogg.begin() + 58);
    // Comment headers with lengths past their packet, behind correct page checksums (found by
    // fuzzing): the decoder asked for absurd amounts of memory and freed pointers it never set, or
    // wrote outside what it had allocated.
    std::string crafted, badComment;
    ASSERT_TRUE(Resources::readFile(thisDir() + "/data/crafted_setup.ogg", crafted));
    ASSERT_TRUE(Resources::readFile(thisDir() + "/data/bad_comment_length.ogg", badComment));
    const Bytes craftedOgg(crafted.begin(), crafted.end()),
        badCommentOgg(badComment.begin(), badComment.end());
    struct Case {
        const char* name;
        Bytes bytes;
        const char* reason;
    };
    // The reason must match the logged text to the letter, so rewording a decoder message means
    // changing it here too. The unsupported formats carry a complete data chunk, which keeps
    // truncation from being reported instead.
    const Case cases[] = {
        {"truncated.wav", truncated, "truncated data chunk (declares 400 bytes, 300 present)"},
        {"nofmt.wav", noFmt, "no fmt chunk"},
        {"nodata.wav", noData, "no data chunk"},
        {"adpcm.wav", makeWav({2, 1, 22050, 4}, Bytes(10, 0)), "unsupported sample format 2"},
        {"surround.wav", makeWav({1, 6, 22050, 16}, Bytes(24, 0)), "unsupported channel count 6"},
        {"12bit.wav", makeWav({1, 1, 22050, 12}, Bytes(24, 0)), "unsupported 12 bits per sample"},
        {"silent.wav", makeWav({}, {}), "no samples"},
        {"garbage.ogg", garbageOgg, "damaged Ogg page"},
        {"cut.ogg", truncatedOgg, "truncated Ogg page"},
        {"flipped.ogg", flippedOgg, "damaged Ogg page (checksum mismatch)"},
        {"headers.ogg", headerOnlyOgg, "Ogg stream has no Vorbis headers"},
        {"crafted.ogg", craftedOgg, "damaged Vorbis comment header"},
        {"comment.ogg", badCommentOgg, "damaged Vorbis comment header"},
        {"text.wav", Bytes{'h', 'e', 'l', 'l', 'o', '!'}, "neither a WAV nor an Ogg Vorbis file"},
        {"empty.wav", Bytes{}, "file is empty or too short"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        auto clip = AudioClip::fromMemory(c.bytes.data(), c.bytes.size(), c.name);
        EXPECT_TRUE(clip->empty()) << c.name;
        EXPECT_EQ(clip->length(), 0.0f) << c.name;
        EXPECT_EQ(clip->alBuffer(), 0u) << c.name;
        // Stops the test on a wrong count, because the next lines read the first entry.
        ASSERT_EQ(log.lines().size(), 1u) << c.name;
        EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
        EXPECT_EQ(log.lines()[0].text, std::string("AudioClip: cannot decode '") + c.name + "': " + c.reason);
    }
}

TEST_F(AudioClipTest, LoadFindsBankClipsWithOrWithoutExtensionAndCaches) {
    LogCapture log;
    auto bare = AudioClip::load("sounds/ui_click");
    auto withExt = AudioClip::load("sounds/ui_click.wav");
    ASSERT_FALSE(bare->empty());
    // The two spellings are compared by samples, which leaves open whether they share one object.
    // The next check compares pointers and so does prove a cache hit.
    EXPECT_EQ(bare->samples(), withExt->samples());
    EXPECT_EQ(AudioClip::load("sounds/ui_click"), bare);  // the same object from the cache
    EXPECT_TRUE(log.lines().empty());

    auto missing = AudioClip::load("sounds/no_such_sound");
    EXPECT_TRUE(missing->empty());
    // A failed load is cached as well: the second request gets the same empty clip back and logs
    // nothing more.
    EXPECT_EQ(AudioClip::load("sounds/no_such_sound"), missing);
    ASSERT_EQ(log.lines().size(), 1u);  // asked twice, reported once
    EXPECT_NE(log.lines()[0].text.find("sounds/no_such_sound"), std::string::npos);

    log.clear();
    EXPECT_TRUE(AudioClip::fromFile(thisDir() + "/data/absent.wav")->empty());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].text.find("cannot open"), std::string::npos);
}

TEST_F(AudioClipTest, FromSamplesRejectsABadLayout) {
    LogCapture log;
    // Three samples cannot be split into stereo pairs. The next two calls have a bad channel count
    // and a zero rate, and each of the three adds one log line.
    EXPECT_TRUE(AudioClip::fromSamples({1, 2, 3}, 2, 44100, "odd stereo")->empty());
    EXPECT_TRUE(AudioClip::fromSamples({1, 2}, 3, 44100, "three channels")->empty());
    EXPECT_TRUE(AudioClip::fromSamples({1, 2}, 1, 0, "no rate")->empty());
    EXPECT_EQ(log.lines().size(), 3u);
    auto ok = AudioClip::fromSamples({1, 2, 3, 4}, 2, 8000, "stereo");
    // A frame is one sample per channel, so four stereo samples make two frames, and the length is
    // counted in frames.
    EXPECT_EQ(ok->frameCount(), 2u);
    EXPECT_FLOAT_EQ(ok->length(), 2.0f / 8000.0f);
}

// The committed bank is what the game plays: every clip must load as 16-bit mono at 44.1 kHz, start and
// end without a jump, and the loops must join without a click.
TEST_F(AudioClipTest, SoundBankClipsAreCleanAndLoopsJoinSmoothly) {
    const std::filesystem::path dir = Resources::path("sounds");
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".wav") continue;
        ++count;
        const std::string stem = entry.path().stem().string();
        LogCapture log;
        auto clip = AudioClip::load("sounds/" + stem);
        ASSERT_FALSE(clip->empty()) << stem;
        EXPECT_TRUE(log.lines().empty()) << stem;
        EXPECT_EQ(clip->channels(), 1) << stem;
        EXPECT_EQ(clip->sampleRate(), 44100) << stem;
        const auto& s = clip->samples();
        double sum = 0.0;
        int peak = 0;
        for (std::int16_t v : s) {
            sum += v;
            peak = std::max(peak, std::abs(static_cast<int>(v)));
        }
        // The mean sample should be near zero; 60 is about 0.2% of full scale.
        EXPECT_LT(std::abs(sum / static_cast<double>(s.size())), 60.0) << stem << ": DC offset";
        EXPECT_LT(peak, 32767) << stem << ": clipped";
        // The size check comes first because stem.size() - 5 would wrap around for a shorter name.
        const bool loops = stem.size() > 5 && stem.compare(stem.size() - 5, 5, "_loop") == 0;
        if (loops) {
            // The jump from the last sample back to the first must be no bigger than the clip's typical
            // step from one sample to the next.
            std::vector<int> steps;
            for (std::size_t i = 1; i < s.size(); ++i)
                steps.push_back(std::abs(s[i] - s[i - 1]));
            // Places the 95th-percentile step at its sorted position without sorting the rest:
            // with 1000 steps that is index 950. A percentile keeps a few sharp steps inside the
            // clip from excusing a loud jump at the seam.
            std::nth_element(steps.begin(), steps.begin() + steps.size() * 95 / 100, steps.end());
            EXPECT_LE(std::abs(s.front() - s.back()), steps[steps.size() * 95 / 100]) << stem;
        } else {
            EXPECT_LT(std::abs(static_cast<int>(s.front())), 64) << stem;
            EXPECT_LT(std::abs(static_cast<int>(s.back())), 64) << stem;
        }
    }
    // Without this, a folder holding no WAV files would pass with nothing checked.
    EXPECT_GT(count, 0);
}

}  // namespace
}  // namespace wb::test
