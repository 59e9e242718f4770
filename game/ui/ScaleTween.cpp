/*
 * Runs a window's open and close animation as a small state machine. TriggerTransition flips the
 * open flag and picks Expand or Shrink, update moves each element's progress through the matching
 * curve, and SetIdle ends the run by enabling buttons or switching the elements off. Progress is
 * kept between runs, so closing starts from where opening ended.
 */
#include "game/ui/ScaleTween.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Widgets.h"

namespace {
constexpr float kElementRate = 6.0f;  // progress per real second: each element takes 1/6 s
}

void ScaleTween::awake() {
    _transition.assign(_objectsToTween.size(), 0.0f);
}

void ScaleTween::setButtonsEnabled(bool on) {
    for (const auto& element : _objectsToTween)
        if (wb::Transform* t = element.get())
            if (wb::Button* b = t->gameObject().getComponent<wb::Button>()) b->setEnabled(on);
}

void ScaleTween::TriggerTransition(bool close) {
    if (_currentState != CurrentState::Idle) return;
    // A close request on a closed tween must stop here, because the flip below would open it.
    if (close && !_scaleIn) return;
    _scaleIn = !_scaleIn;
    _time = 0.0f;
    // Elements added after awake get an entry at 0, since update indexes the progress list by
    // element.
    _transition.resize(_objectsToTween.size(), 0.0f);
    if (!_scaleIn) {
        setButtonsEnabled(false);
        _currentState = CurrentState::Shrink;
    } else {
        for (std::size_t i = 0; i < _objectsToTween.size(); ++i) {
            if (wb::Transform* t = _objectsToTween[i].get()) {
                // Elements waiting for their turn must not flash at the size they were left at.
                t->setLocalScale(glm::vec3(_scaleInCurve.evaluate(_transition[i])));
                t->gameObject().setActive(true);
            }
        }
        _currentState = CurrentState::Expand;
    }
    // With nothing to animate the tween would never come to rest, and its window would wait for it.
    if (_objectsToTween.empty()) SetIdle();
}

bool ScaleTween::CheckIdle() {
    return _currentState == CurrentState::Idle;
}

bool ScaleTween::CheckOpen() {
    return _scaleIn;
}

void ScaleTween::SetIdle() {
    _currentState = CurrentState::Idle;
    if (_scaleIn) {
        setButtonsEnabled(true);
    } else {
        for (const auto& element : _objectsToTween)
            if (wb::Transform* t = element.get()) t->gameObject().setActive(false);
    }
}

void ScaleTween::update() {
    if (_currentState == CurrentState::Idle) return;
    const float dt = realDeltaTime();
    // The delay is used up before any element moves, and the stagger clock stands still meanwhile.
    if (_delayTransition > 0.0f) {
        _delayTransition -= dt;
        return;
    }
    const std::size_t count = _objectsToTween.size();
    for (std::size_t i = 0; i < count && _currentState != CurrentState::Idle; ++i) {
        // Only opening is staggered; when closing, every element shrinks from the first frame.
        if (_currentState == CurrentState::Expand && _length > 0.0f && _time < static_cast<float>(i))
            continue;
        float& progress = _transition[i];
        const bool last = i + 1 == count;
        wb::Transform* t = _objectsToTween[i].get();
        if (_currentState == CurrentState::Shrink) {
            progress = std::clamp(progress - kElementRate * dt, 0.0f, 1.0f);
            if (t) t->setLocalScale(glm::vec3(_scaleOutCurve.evaluate(progress)));
            if (last && progress <= 0.0f) SetIdle();
        } else {
            progress = std::clamp(progress + kElementRate * dt, 0.0f, 1.0f);
            if (t) t->setLocalScale(glm::vec3(_scaleInCurve.evaluate(progress)));
            // The last element starts no earlier than the others, so once it reaches 1 they have
            // too.
            if (last && progress == 1.0f) SetIdle();
        }
    }
    // Scales the clock so it reaches the element count after _length seconds: 4 elements over 2 s
    // gain 2 per second, so element 3 starts at 1.5 s.
    if (_length > 0.0f) _time += dt * (static_cast<float>(count) / _length);
}
