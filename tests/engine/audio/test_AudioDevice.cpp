/*
 * Tests the shared audio device on OpenAL's null backend: opening and closing, listener volume,
 * silent mode and the limited pool of voices. The AudioTest fixture has already opened a device at
 * full volume, so tests about opening shut it down first. Voices are handed out as VoiceHandle
 * values, and sourceOf turns a handle into an OpenAL source, or 0 once the handle is stale; that
 * is how the tests observe stealing, release and reopening. Some tests drive the device directly,
 * others go through AudioSource components in a Scene.
 */
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "tests/engine/audio/AudioTestSupport.h"

namespace wb::test {
namespace {

// Starts from -1, a gain no test expects, so a query that writes nothing cannot pass for a muted
// listener.
float listenerGain() {
    ALfloat g = -1.0f;
    alGetListenerf(AL_GAIN, &g);
    return g;
}

using AudioDeviceTest = AudioTest;

TEST_F(AudioDeviceTest, OpensLazilyOnTheNullBackend) {
    // current() reports the device without opening one, while instance() opens it on demand. The
    // log capture starts between the two so that it catches the opening message.
    AudioDevice::shutdown();
    EXPECT_EQ(AudioDevice::current(), nullptr);
    LogCapture log;
    AudioDevice& device = AudioDevice::instance();
    EXPECT_TRUE(log.contains(LogLevel::Info, "Audio: null output device, sound is not heard"));
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(AudioDevice::current(), &device);
    ASSERT_TRUE(device.hasOutput());
    EXPECT_FLOAT_EQ(listenerGain(), AudioDevice::kHeadroom);
    // Headroom keeps a busy mix clear of clipping; the output limiter catches what gets past it.
    ALCint limiter = ALC_FALSE;
    alcGetIntegerv(alcGetContextsDevice(alcGetCurrentContext()), ALC_OUTPUT_LIMITER_SOFT, 1, &limiter);
    EXPECT_EQ(limiter, ALC_TRUE);
    AudioDevice::shutdown();
    EXPECT_EQ(AudioDevice::current(), nullptr);
}

TEST_F(AudioDeviceTest, ListenerVolumeMutesAndRestoresTheListenerGain) {
    ASSERT_TRUE(AudioDevice::instance().hasOutput());
    struct Case {
        float set;
        float volume;
    };
    // Values outside 0 to 1 are clamped: 1.7 reads back as 1 and -2 as 0. OpenAL receives the
    // clamped volume times kHeadroom, so full volume is a gain of kHeadroom.
    for (const Case c :
         {Case{0.0f, 0.0f}, Case{1.0f, 1.0f}, Case{0.25f, 0.25f}, Case{1.7f, 1.0f}, Case{-2.0f, 0.0f}}) {
        AudioListener::setVolume(c.set);
        EXPECT_FLOAT_EQ(AudioListener::volume(), c.volume) << c.set;
        EXPECT_FLOAT_EQ(listenerGain(), c.volume * AudioDevice::kHeadroom) << c.set;
    }
    AudioListener::setVolume(0.0f);
    EXPECT_EQ(listenerGain(), 0.0f);
    // The player's mute survives the device being closed and opened again.
    AudioDevice::shutdown();
    // After shutdown() this call is the one step that can bring the device back before the gain is
    // read, so keep it ahead of the listenerGain() check.
    EXPECT_EQ(AudioListener::volume(), 0.0f);
    EXPECT_EQ(listenerGain(), 0.0f);
    AudioListener::setVolume(1.0f);
    EXPECT_FLOAT_EQ(listenerGain(), AudioDevice::kHeadroom);
}

TEST_F(AudioDeviceTest, WithoutADeviceEverythingIsASilentNoOp) {
    // Set before the shutdown so that the next instance() call starts without output. The
    // fixture's TearDown switches it off again.
    AudioDevice::forceSilent(true);
    AudioDevice::shutdown();
    LogCapture log;
    AudioDevice& device = AudioDevice::instance();
    EXPECT_FALSE(device.hasOutput());

    auto clip = tone(0.5f);
    EXPECT_EQ(clip->alBuffer(), 0u);
    EXPECT_FALSE(device.acquireVoice(VoiceKind::OneShot, clip, 1.0f).valid());
    EXPECT_EQ(device.busyVoiceCount(), 0u);

    Scene scene("silent");
    auto& source = scene.createObject("speaker").addComponent<AudioSource>();
    source.setClip(clip);
    source.setLoop(true);
    source.setSpatial(true);
    // From here on the usual playback calls run without a device. They must neither claim a voice
    // nor log anything, which the checks below confirm.
    source.play();
    source.playOneShot(clip, 0.5f);
    source.setPitch(0.5f);
    source.setVolume(0.3f);
    source.pause();
    source.unPause();
    scene.applicationPause(true);
    scene.applicationPause(false);
    scene.lateUpdate();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.activeVoiceCount(), 0);
    source.stop();

    AudioListener::setVolume(0.0f);
    EXPECT_EQ(AudioListener::volume(), 0.0f);  // still remembered for when sound returns
    AudioListener::setPosition({1, 2, 3});

    // One info line, and not a single error or warning.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains(LogLevel::Info, "Audio: no output device, sound is off"));
    scene.clear();
}

TEST_F(AudioDeviceTest, VoiceCapHoldsUnderAHundredOneShotsAndSparesTheLoop) {
    ASSERT_TRUE(AudioDevice::instance().hasOutput());
    Scene scene("busy");
    auto& beam = scene.createObject("beam").addComponent<AudioSource>();
    beam.setClip(tone(2.0f, 110.0f));
    beam.setLoop(true);
    beam.play();
    auto& blasts = scene.createObject("blasts").addComponent<AudioSource>();
    // Three seconds is long enough for the early blasts to be still playing when the last one
    // starts, so the pool stays full and has to steal.
    auto boom = tone(3.0f, 60.0f);
    for (int i = 0; i < 100; ++i) {
        blasts.playOneShot(boom, 1.0f);
        EXPECT_LE(AudioDevice::instance().busyVoiceCount(), AudioDevice::kVoiceCap);
    }
    EXPECT_EQ(AudioDevice::instance().busyVoiceCount(), AudioDevice::kVoiceCap);
    // The looping beam keeps one voice, which leaves kVoiceCap - 1 for the blasts.
    EXPECT_EQ(blasts.activeVoiceCount(), static_cast<int>(AudioDevice::kVoiceCap) - 1);
    EXPECT_TRUE(beam.isPlaying());  // a source's own loop is not stolen while one-shots can be
    scene.clear();
}

TEST_F(AudioDeviceTest, StealsTheQuietestThenTheOldestOneShot) {
    AudioDevice& device = AudioDevice::instance();
    ASSERT_TRUE(device.hasOutput());
    auto clip = tone(3.0f);
    // Takes exactly as many voices as the cap allows, so the next request has to steal. The
    // sources are started by hand because acquireVoice hands out a voice without this test relying
    // on it to play.
    auto fill = [&](int quietIndex) {
        std::vector<VoiceHandle> voices;
        for (std::size_t i = 0; i < AudioDevice::kVoiceCap; ++i) {
            const float gain = static_cast<int>(i) == quietIndex ? 0.1f : 0.8f;
            voices.push_back(device.acquireVoice(VoiceKind::OneShot, clip, gain));
            alSourcePlay(device.sourceOf(voices.back()));
        }
        return voices;
    };
    struct Case {
        int quietIndex;  // -1: all equally loud
        std::size_t expectedVictim;
    };
    // With voice 7 at gain 0.1 and the others at 0.8, voice 7 is the victim. With equal gains the
    // oldest goes, which is index 0.
    for (const Case c : {Case{7, 7}, Case{-1, 0}}) {
        std::vector<VoiceHandle> voices = fill(c.quietIndex);
        const VoiceHandle extra = device.acquireVoice(VoiceKind::OneShot, clip, 0.8f);
        EXPECT_NE(device.sourceOf(extra), 0u);
        for (std::size_t i = 0; i < voices.size(); ++i) {
            // Comparing the two conditions checks both sides: the victim's handle must resolve to
            // 0 and the other handles must still reach a source.
            EXPECT_EQ(device.sourceOf(voices[i]) == 0, i == c.expectedVictim) << "voice " << i;
        }
        // This includes the stolen voice's stale handle. The count has to be back at zero, or the
        // next case would start with a partly filled pool.
        for (VoiceHandle v : voices)
            device.releaseVoice(v);
        device.releaseVoice(extra);
        EXPECT_EQ(device.busyVoiceCount(), 0u);
    }
}

TEST_F(AudioDeviceTest, AFinishedVoiceReturnsToThePool) {
    AudioDevice& device = AudioDevice::instance();
    ASSERT_TRUE(device.hasOutput());
    const VoiceHandle voice = device.acquireVoice(VoiceKind::OneShot, tone(0.02f), 1.0f);
    alSourcePlay(device.sourceOf(voice));
    EXPECT_EQ(device.busyVoiceCount(), 1u);
    // The null backend still mixes in real time, so a short clip ends on its own.
    EXPECT_TRUE(eventually([&] { return device.busyVoiceCount() == 0; }));
    EXPECT_FALSE(device.isPlaying(voice));
    // Releasing twice, or a handle from before, is harmless.
    device.releaseVoice(voice);
    device.releaseVoice(voice);
    // A finished voice, a default handle and an index far outside the pool all resolve to source
    // 0.
    EXPECT_EQ(device.sourceOf(voice), 0u);
    EXPECT_EQ(device.sourceOf(VoiceHandle{}), 0u);
    EXPECT_EQ(device.sourceOf(VoiceHandle{999, 1}), 0u);
}

TEST_F(AudioDeviceTest, ClipsPlayAgainAfterTheDeviceIsReopened) {
    auto clip = tone(1.0f);
    // Asking for the buffer uploads the clip to the first device. That buffer goes away with the
    // device, so the clip has to upload its samples again after the reopening.
    const unsigned first = clip->alBuffer();
    ASSERT_NE(first, 0u);
    AudioDevice::shutdown();
    Scene scene("reopen");
    auto& source = scene.createObject("speaker").addComponent<AudioSource>();
    source.setClip(clip);
    source.play();
    EXPECT_TRUE(source.isPlaying());
    // A handle from the closed device must not reach the voice that now sits in the same slot.
    const VoiceHandle before = source.mainVoice();
    AudioDevice::shutdown();
    source.play();
    // Confirms that the new voice took the old slot. Otherwise the stale-handle check that follows
    // would say nothing about telling two voices in one slot apart.
    EXPECT_EQ(source.mainVoice().index, before.index);
    EXPECT_EQ(AudioDevice::instance().sourceOf(before), 0u);
    EXPECT_TRUE(source.isPlaying());
    const unsigned source0 = AudioDevice::instance().sourceOf(source.mainVoice());
    // Compares with the clip's current buffer and not with the first one, since a new device may
    // hand out the same number again.
    EXPECT_EQ(static_cast<unsigned>(sourceInt(source0, AL_BUFFER)), clip->alBuffer());
    scene.clear();
}

}  // namespace
}  // namespace wb::test
