/*
 * Plays clips through an AudioSource component and checks the outcome twice: in what the component
 * reports and in the state of the OpenAL sources behind its voices. Each test gets a new scene
 * with one object and one source on it. A check goes from a voice handle through the shared
 * AudioDevice to an OpenAL source name, then reads the property there. The device also counts busy
 * voices over all sources, which shows whether a voice was left running after a stop, a disable or
 * a destroy.
 */
#include <AL/al.h>

#include <cmath>
#include <limits>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "tests/engine/audio/AudioTestSupport.h"

namespace wb::test {
namespace {

class AudioSourceTest : public AudioTest {
  protected:
    void SetUp() override {
        AudioTest::SetUp();
        // A fatal failure here makes GoogleTest skip the test body, so the pointers set below are
        // not used while still null.
        ASSERT_TRUE(AudioDevice::instance().hasOutput());
        object_ = &scene_.createObject("speaker");
        source_ = &object_->addComponent<AudioSource>();
    }
    void TearDown() override {
        // Cleared while the base fixture is still set up. The scene_ member itself is destroyed
        // only after TearDown() has returned, which would be too late for that.
        scene_.clear();
        AudioTest::TearDown();
    }

    // Looks the handle up anew on each call, so a check made after play() asks about the voice
    // that is the main one at that moment.
    unsigned mainSource() const { return AudioDevice::instance().sourceOf(source_->mainVoice()); }
    int mainState() const { return sourceInt(mainSource(), AL_SOURCE_STATE); }

    // Owns the object and its component. The two pointers below only borrow them and must not be
    // used once the scene is cleared.
    Scene scene_{"audio"};
    GameObject* object_ = nullptr;
    AudioSource* source_ = nullptr;
};

TEST_F(AudioSourceTest, OneShotOverlapsThePlayingClip) {
    source_->setClip(tone(3.0f, 220.0f));
    source_->play();
    source_->playOneShot(tone(3.0f, 880.0f), 0.5f);
    source_->playOneShot(tone(3.0f, 660.0f));
    EXPECT_EQ(source_->activeVoiceCount(), 3);
    EXPECT_TRUE(source_->isPlaying());
    // One main voice and two one-shots make 3, and the device agrees because nothing else plays in
    // this test.
    EXPECT_EQ(AudioDevice::instance().busyVoiceCount(), 3u);
    // Playing the main clip again restarts it without cutting the one-shots.
    source_->play();
    // Still 3 and not 4: the restarted clip takes the place of the old main voice instead of
    // adding one.
    EXPECT_EQ(source_->activeVoiceCount(), 3);
    source_->stop();
    EXPECT_FALSE(source_->isPlaying());
    EXPECT_EQ(source_->activeVoiceCount(), 0);
}

TEST_F(AudioSourceTest, PitchVolumeAndLoopReachTheOpenAlSource) {
    source_->setClip(tone());
    source_->setLoop(true);
    source_->play();
    // OpenAL has no source with the name 0, so the property checks that follow would mean nothing
    // without a real one.
    ASSERT_NE(mainSource(), 0u);
    EXPECT_EQ(sourceInt(mainSource(), AL_LOOPING), AL_TRUE);
    struct Case {
        float set;
        float expected;
    };
    // Slow motion sets pitch on a playing loop: it must take effect at once.
    for (const Case c : {Case{0.5f, 0.5f}, Case{2.0f, 2.0f}, Case{0.05f, 0.05f}, Case{0.0f, 0.0f},
                         Case{7.0f, AudioSource::kMaxPitch}, Case{-1.0f, 0.0f}}) {
        // Pitch is limited to the range 0 to kMaxPitch, so 7 becomes kMaxPitch and -1 becomes 0.
        // The getter and the OpenAL source must both show the limited value.
        source_->setPitch(c.set);
        EXPECT_FLOAT_EQ(source_->pitch(), c.expected) << c.set;
        EXPECT_FLOAT_EQ(sourceFloat(mainSource(), AL_PITCH), c.expected) << c.set;
    }
    source_->setPitch(0.75f);
    // NaN compares false with every number, so a limit made of comparisons can let it through. The
    // 0.75 set before it has to stay.
    source_->setPitch(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(sourceFloat(mainSource(), AL_PITCH), 0.75f);

    for (const Case c : {Case{0.3f, 0.3f}, Case{1.0f, 1.0f}, Case{4.0f, 1.0f}, Case{-0.5f, 0.0f}}) {
        // Gain is limited to 0 to 1: 4 becomes 1 and -0.5 becomes 0.
        source_->setVolume(c.set);
        EXPECT_FLOAT_EQ(sourceFloat(mainSource(), AL_GAIN), c.expected) << c.set;
    }

    // A one-shot plays at volume times its scale and at the pitch of the moment it started.
    source_->setVolume(0.8f);
    source_->playOneShot(tone(), 0.5f);
    source_->setPitch(1.5f);
    source_->setVolume(0.4f);
    const std::vector<VoiceHandle> shots = source_->oneShotVoices();
    ASSERT_EQ(shots.size(), 1u);
    const unsigned shot = AudioDevice::instance().sourceOf(shots[0]);
    // A later volume change still reaches a running one-shot: its gain goes from 0.8 * 0.5 = 0.4
    // to 0.4 * 0.5 = 0.2. The later pitch of 1.5 does not, so it keeps 0.75.
    EXPECT_FLOAT_EQ(sourceFloat(shot, AL_GAIN), 0.4f * 0.5f);
    EXPECT_FLOAT_EQ(sourceFloat(shot, AL_PITCH), 0.75f);

    source_->setMute(true);
    EXPECT_EQ(sourceFloat(mainSource(), AL_GAIN), 0.0f);
    // Muting leaves the stored volume alone, so the 0.4 set above comes back.
    source_->setMute(false);
    EXPECT_FLOAT_EQ(sourceFloat(mainSource(), AL_GAIN), 0.4f);
    source_->setLoop(false);
    EXPECT_EQ(sourceInt(mainSource(), AL_LOOPING), AL_FALSE);
}

TEST_F(AudioSourceTest, PauseAndApplicationPauseHoldEveryVoice) {
    source_->setClip(tone());
    source_->play();
    source_->playOneShot(tone());

    scene_.applicationPause(true);
    EXPECT_EQ(mainState(), AL_PAUSED);
    // A held voice still counts as active, so the main clip and the one-shot make 2 during the
    // pause.
    EXPECT_EQ(source_->activeVoiceCount(), 2);
    EXPECT_TRUE(source_->isPlaying());  // held by the pause, so game code does not restart it
    scene_.applicationPause(false);
    EXPECT_EQ(mainState(), AL_PLAYING);
    EXPECT_EQ(AudioDevice::instance().busyVoiceCount(), 2u);

    source_->pause();
    // Unlike the application pause above, a pause asked for by the game makes isPlaying() false.
    EXPECT_FALSE(source_->isPlaying());
    EXPECT_EQ(mainState(), AL_PAUSED);
    // A source the game paused stays paused through an application pause and resume.
    scene_.applicationPause(true);
    scene_.applicationPause(false);
    EXPECT_EQ(mainState(), AL_PAUSED);
    source_->unPause();
    EXPECT_EQ(mainState(), AL_PLAYING);
    EXPECT_EQ(source_->activeVoiceCount(), 2);

    // Playing again while paused restarts the main clip and lets the held one-shot carry on.
    source_->pause();
    source_->play();
    EXPECT_EQ(mainState(), AL_PLAYING);
    const unsigned shot = AudioDevice::instance().sourceOf(source_->oneShotVoices().at(0));
    EXPECT_EQ(sourceInt(shot, AL_SOURCE_STATE), AL_PLAYING);
}

TEST_F(AudioSourceTest, DisablingOrDestroyingSilencesTheSource) {
    source_->setClip(tone());
    source_->setLoop(true);
    source_->play();
    source_->playOneShot(tone());
    source_->setEnabled(false);
    EXPECT_EQ(AudioDevice::instance().busyVoiceCount(), 0u);
    // The disabled state is checked at each start, for the main clip and for one-shots alike.
    source_->play();  // a disabled source stays quiet
    source_->playOneShot(tone());
    EXPECT_EQ(AudioDevice::instance().busyVoiceCount(), 0u);

    source_->setEnabled(true);
    source_->play();
    object_->setActive(false);
    EXPECT_EQ(AudioDevice::instance().busyVoiceCount(), 0u);

    object_->setActive(true);
    source_->play();
    source_->playOneShot(tone());
    EXPECT_EQ(AudioDevice::instance().busyVoiceCount(), 2u);
    scene_.destroy(*object_);
    // destroy() only marks the object; the end of the frame removes it, and its voices with it.
    scene_.endOfFrame();
    EXPECT_EQ(AudioDevice::instance().busyVoiceCount(), 0u);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenEnabled) {
    GameObject& obj = scene_.createObject("ambience");
    // Added to an inactive object, the component does not wake yet. That leaves time to set the
    // clip and the flag; on an active object it would wake inside addComponent(), before either
    // was set.
    obj.setActive(false);
    auto& ambience = obj.addComponent<AudioSource>();
    ambience.setClip(tone());
    ambience.setPlayOnAwake(true);
    EXPECT_FALSE(ambience.isPlaying());
    obj.setActive(true);
    EXPECT_TRUE(ambience.isPlaying());
}

TEST_F(AudioSourceTest, ChangingTheClipStopsTheMainVoice) {
    auto first = tone();
    source_->setClip(first);
    source_->play();
    // Setting the clip it already has changes nothing, so the voice plays on. A different clip
    // ends it.
    source_->setClip(first);
    EXPECT_TRUE(source_->isPlaying());
    source_->setClip(tone(1.0f, 300.0f));
    EXPECT_FALSE(source_->isPlaying());
    // A null clip is accepted, and playing it starts no voice.
    source_->setClip(nullptr);
    source_->play();
    EXPECT_FALSE(source_->isPlaying());
    source_->playOneShot(nullptr);
    EXPECT_EQ(source_->activeVoiceCount(), 0);
}

TEST_F(AudioSourceTest, SpatialVoicesFollowTheObject) {
    source_->setClip(tone());
    source_->play();
    EXPECT_EQ(sourceInt(mainSource(), AL_SOURCE_RELATIVE), AL_TRUE);  // 2-D: centred on the listener

    object_->transform().setPosition({3.0f, -4.0f, 12.0f});
    source_->setSpatial(true);
    source_->setMinDistance(5.0f);
    EXPECT_EQ(sourceInt(mainSource(), AL_SOURCE_RELATIVE), AL_FALSE);
    EXPECT_FLOAT_EQ(sourceFloat(mainSource(), AL_REFERENCE_DISTANCE), 5.0f);
    object_->transform().setPosition({-7.0f, 1.0f, 2.0f});
    scene_.runStarts();
    // The position is checked after a late update. It differs from the earlier one on all three
    // axes, so a stale value would show.
    scene_.lateUpdate();
    ALfloat p[3] = {};
    alGetSourcefv(mainSource(), AL_POSITION, p);
    EXPECT_FLOAT_EQ(p[0], -7.0f);
    EXPECT_FLOAT_EQ(p[1], 1.0f);
    EXPECT_FLOAT_EQ(p[2], 2.0f);
}

}  // namespace
}  // namespace wb::test
