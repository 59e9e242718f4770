#include "engine/core/Time.h"

#include <algorithm>

namespace wb {

float Time::beginFrame(float realSeconds) {
    realSeconds = std::max(realSeconds, 0.0f);
    // The cap applies to the game step, so a fast-forwarded game on a slow frame still cannot ask
    // for an unbounded number of fixed steps.
    unscaledDeltaTime_ = std::min(realSeconds, maximumDeltaTime_);
    deltaTime_ = std::min(realSeconds * timeScale_, maximumDeltaTime_);
    unscaledTime_ += unscaledDeltaTime_;
    time_ += deltaTime_;
    accumulator_ += deltaTime_;
    ++frameCount_;
    return deltaTime_;
}

bool Time::beginFixedStep() {
    // A tiny tolerance keeps 1/60 frames with a 1/60 fixed step from drifting a step late.
    if (accumulator_ + 1e-7 < fixedDeltaTime_) return false;
    accumulator_ -= fixedDeltaTime_;
    fixedTime_ += fixedDeltaTime_;
    inFixed_ = true;
    return true;
}

void Time::endFixedStep() {
    inFixed_ = false;
}

void Time::reset() {
    timeScale_ = 1.0f;
    deltaTime_ = unscaledDeltaTime_ = 0.0f;
    fixedDeltaTime_ = 0.02f;
    maximumDeltaTime_ = 1.0f / 3.0f;
    time_ = fixedTime_ = unscaledTime_ = accumulator_ = 0.0;
    frameCount_ = 0;
    inFixed_ = false;
    targetFrameRate_ = 0;
}

}  // namespace wb
