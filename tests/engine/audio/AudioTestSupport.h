// Shared set-up for the audio tests: a fresh OpenAL null device per test and clips made in memory.
#pragma once

#include <gtest/gtest.h>

#include <AL/al.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"

namespace wb::test {

/// Opens every test on a fresh null-backend device, so no test hears another's voices.
class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("ALSOFT_DRIVERS", "null", 1);
        AudioDevice::forceSilent(false);
        AudioClip::clearCache();
        AudioDevice::shutdown();
        // Opened here, outside any log capture of the test; the volume outlives devices, so reset it.
        AudioListener::setVolume(1.0f);
    }
    void TearDown() override {
        AudioDevice::forceSilent(false);
        AudioDevice::shutdown();
        AudioClip::clearCache();
    }

    /// A mono sine clip long enough to still be playing while a test looks at it.
    static std::shared_ptr<const AudioClip> tone(float seconds = 3.0f, float hz = 440.0f) {
        const int rate = 44100;
        std::vector<std::int16_t> s(static_cast<std::size_t>(seconds * rate));
        for (std::size_t i = 0; i < s.size(); ++i) {
            s[i] = static_cast<std::int16_t>(8000.0 *
                                             std::sin(6.283185307 * hz * static_cast<double>(i) / rate));
        }
        return AudioClip::fromSamples(std::move(s), 1, rate, "tone");
    }

    /// Polls cond for up to two seconds of real time (the null backend mixes on its own thread).
    static bool eventually(const std::function<bool()>& cond) {
        for (int i = 0; i < 200; ++i) {
            if (cond()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return cond();
    }

    static float sourceFloat(unsigned source, ALenum param) {
        ALfloat v = -1.0f;
        alGetSourcef(source, param, &v);
        return v;
    }
    static int sourceInt(unsigned source, ALenum param) {
        ALint v = -1;
        alGetSourcei(source, param, &v);
        return v;
    }
};

}  // namespace wb::test
