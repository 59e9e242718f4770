// A sound emitter on an object: one main voice (play/stop/pause, often a loop) plus any number of
// overlapping one-shots, all drawn from the device's voice pool.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Component.h"

namespace wb {

class AudioClip;

/// Plays clips on its object. 2-D by default; spatial sources follow the object's world position.
class AudioSource : public Component {
  public:
    /// Highest pitch accepted; higher values are clamped.
    static constexpr float kMaxPitch = 3.0f;

    /// The clip the main voice plays (may be null).
    const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
    /// Sets the main clip; a different clip stops the main voice.
    void setClip(std::shared_ptr<const AudioClip> clip);

    /// Plays the main clip from its start (restarts it if it plays). Nothing happens while disabled.
    void play();
    /// Stops the main voice and every one-shot of this source.
    void stop();
    /// Pauses the main voice and every one-shot; unPause resumes them where they were.
    void pause();
    /// Resumes what pause() paused.
    void unPause();
    /// True while the main clip plays (including while held by an application pause, not by pause()).
    bool isPlaying() const;
    /// Voices of this source (main and one-shots) playing or paused now.
    int activeVoiceCount() const;

    /// Plays clip once at volume × volumeScale, overlapping whatever this source already plays. The
    /// one-shot keeps the pitch the source had when it started. Nothing happens while disabled.
    void playOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);

    /// Whether the main clip loops.
    bool loop() const { return loop_; }
    /// Makes the main clip loop (applies at once to a playing voice).
    void setLoop(bool loop);
    /// Volume 0..1 of the main voice and of one-shots (times their scale).
    float volume() const { return volume_; }
    /// Sets the volume, clamped to 0..1; applies at once.
    void setVolume(float volume);
    /// Playback rate of the main voice: 1 is normal, 0.5 an octave down and half as fast.
    float pitch() const { return pitch_; }
    /// Sets the pitch, clamped to 0..kMaxPitch (non-finite values are ignored); applies at once to the
    /// main voice and to one-shots started afterwards.
    void setPitch(float pitch);
    /// True while silenced by setMute (voices keep playing, unheard).
    bool mute() const { return mute_; }
    /// Silences or restores every voice of this source.
    void setMute(bool mute);

    /// True when voices are placed at the object's position; false (default) for plain 2-D sound.
    bool spatial() const { return spatial_; }
    /// Switches spatial placement on or off (applies to playing voices).
    void setSpatial(bool spatial);
    /// Distance (world units) within which a spatial voice is at full volume.
    float minDistance() const { return minDistance_; }
    /// Sets the full-volume distance (at least 0.01).
    void setMinDistance(float distance);
    /// Distance beyond which a spatial voice gets no quieter.
    float maxDistance() const { return maxDistance_; }
    /// Sets the distance where fading stops (at least minDistance).
    void setMaxDistance(float distance);

    /// Whether the main clip starts each time the source becomes enabled (false by default).
    bool playOnAwake() const { return playOnAwake_; }
    /// Sets playOnAwake.
    void setPlayOnAwake(bool on) { playOnAwake_ = on; }

    /// The pooled voice of the main clip (empty when none); for engine tools and tests.
    VoiceHandle mainVoice() const { return main_; }
    /// The pooled voices of one-shots started and not yet forgotten (some may have finished).
    std::vector<VoiceHandle> oneShotVoices() const;

    /// Starts the main clip when playOnAwake is set.
    void onEnable() override;
    /// Stops every voice: a switched-off object makes no sound.
    void onDisable() override;
    /// Moves spatial voices to the object's position and forgets finished one-shots.
    void lateUpdate() override;
    /// Stops every voice.
    void onDestroy() override;
    /// Holds every playing voice while the application is paused and resumes them after.
    void onApplicationPause(bool paused) override;

  private:
    struct OneShot {
        VoiceHandle voice;
        float scale = 1.0f;
    };

    void applyPlacement(VoiceHandle voice) const;
    void applyGain(VoiceHandle voice, float scale) const;
    void pruneOneShots();
    template <class Fn>
    void forEachVoice(Fn&& fn);

    std::shared_ptr<const AudioClip> clip_;
    VoiceHandle main_;
    std::vector<OneShot> oneShots_;
    std::vector<VoiceHandle> appPaused_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    float minDistance_ = 20.0f;
    float maxDistance_ = 500.0f;
    bool loop_ = false;
    bool mute_ = false;
    bool spatial_ = false;
    bool playOnAwake_ = false;
    bool userPaused_ = false;
    bool appPausedNow_ = false;
};

}  // namespace wb
