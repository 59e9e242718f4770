/*
 * Plays clips on a tree of nodes as a state machine: each advance() may take a transition, moves
 * the playheads, writes the sampled pose and then calls the handlers of the events passed.
 * current_ is the state playing and nextHead_ the one being blended in, which counts only while
 * next_ is 0 or more. Both hold indices into states_, which only grows, so they stay valid. Events
 * of both playheads gather in due_ during stepping. Enabling registers with the EffectsSystem and
 * restarts the default state, while parameters and triggers keep their values.
 */
#include "engine/effects/Animator.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/effects/EffectsSystem.h"

namespace wb {
namespace {

const std::string kNone;

// Walks down one name at a time: "Body/Jaw" finds Body, then Jaw from there. An empty path gives
// root itself, empty parts are skipped, and a name that is not found ends the walk with null.
Transform* resolvePath(Transform& root, const std::string& path) {
    Transform* t = &root;
    std::size_t start = 0;
    while (t && start < path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::size_t end = slash == std::string::npos ? path.size() : slash;
        if (end > start) t = t->find(path.substr(start, end - start));
        start = end + 1;
    }
    return t;
}

}  // namespace

void Animator::addState(const std::string& name, std::shared_ptr<AnimationClip> clip, float stateSpeed) {
    states_.push_back({name, std::move(clip), stateSpeed, {}, false});
    if (defaultState_ < 0) defaultState_ = 0;
    if (current_.state < 0) current_ = {defaultState_, 0.0, true};
}

void Animator::setDefaultState(const std::string& name) {
    const int s = findState(name);
    if (s < 0) {
        Log::warning(fmt::format("Animator '{}': no state '{}'", this->name(), name));
        return;
    }
    defaultState_ = s;
}

void Animator::addTransition(AnimatorTransition transition) {
    transitions_.push_back(std::move(transition));
}

void Animator::setFloat(const std::string& name, float value) {
    params_[name] = value;
}
void Animator::setInteger(const std::string& name, int value) {
    params_[name] = static_cast<float>(value);
}
void Animator::setBool(const std::string& name, bool value) {
    params_[name] = value ? 1.0f : 0.0f;
}
void Animator::setTrigger(const std::string& name) {
    triggers_[name] = true;
}
void Animator::resetTrigger(const std::string& name) {
    triggers_[name] = false;
}

float Animator::getFloat(const std::string& name) const {
    auto it = params_.find(name);
    return it == params_.end() ? 0.0f : it->second;
}

int Animator::getInteger(const std::string& name) const {
    return static_cast<int>(std::lround(getFloat(name)));
}

bool Animator::getBool(const std::string& name) const {
    auto t = triggers_.find(name);
    if (t != triggers_.end() && t->second) return true;
    return getFloat(name) != 0.0f;
}

void Animator::addEventHandler(const std::string& function, std::function<void()> handler) {
    handlers_[function] = std::move(handler);
}

void Animator::removeEventHandler(const std::string& function) {
    handlers_.erase(function);
}

int Animator::findState(const std::string& name) const {
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

void Animator::play(const std::string& state, float normalizedTime) {
    const int s = findState(state);
    if (s < 0) {
        Log::warning(fmt::format("Animator '{}': no state '{}'", name(), state));
        return;
    }
    const auto& clip = states_[static_cast<std::size_t>(s)].clip;
    const double length = clip ? clip->length() : 0.0;
    current_ = {s, normalizedTime * length, true};
    next_ = -1;
}

void Animator::crossFade(const std::string& state, float duration) {
    const int s = findState(state);
    if (s < 0) {
        Log::warning(fmt::format("Animator '{}': no state '{}'", name(), state));
        return;
    }
    startTransition(s, duration);
}

const std::string& Animator::currentState() const {
    return current_.state >= 0 ? states_[static_cast<std::size_t>(current_.state)].name : kNone;
}

const std::string& Animator::nextState() const {
    return next_ >= 0 ? states_[static_cast<std::size_t>(next_)].name : kNone;
}

float Animator::normalizedTime() const {
    if (current_.state < 0) return 0.0f;
    const auto& clip = states_[static_cast<std::size_t>(current_.state)].clip;
    const double length = clip ? clip->length() : 0.0;
    // Whole passes count: 5 s into a 2 s clip gives 2.5. A state with no clip or an empty one
    // reports 1, so an exit time of 1 or less is met at once.
    return length > 0.0 ? static_cast<float>(current_.time / length) : 1.0f;
}

// Numeric modes read only params_, so a trigger looks like 0 to them, while If and IfNot go
// through getBool() and see both maps. An empty list holds.
bool Animator::conditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        const float v = getFloat(c.parameter);
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If:
                ok = getBool(c.parameter);
                break;
            case AnimatorConditionMode::IfNot:
                ok = !getBool(c.parameter);
                break;
            case AnimatorConditionMode::Greater:
                ok = v > c.threshold;
                break;
            case AnimatorConditionMode::Less:
                ok = v < c.threshold;
                break;
            case AnimatorConditionMode::Equals:
                ok = v == c.threshold;
                break;
            case AnimatorConditionMode::NotEqual:
                ok = v != c.threshold;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

void Animator::consumeTriggers(const AnimatorTransition& t) {
    for (const AnimatorCondition& c : t.conditions) {
        auto it = triggers_.find(c.parameter);
        if (it != triggers_.end()) it->second = false;
    }
}

// A blend leaves current_ playing and starts nextHead_ beside it; a duration of 0 or less replaces
// current_ at once. Calling this during a blend replaces the incoming state and restarts the
// weight at 0.
void Animator::startTransition(int to, float duration) {
    if (duration <= 0.0f) {
        current_ = {to, 0.0, true};
        next_ = -1;
        return;
    }
    next_ = to;
    nextHead_ = {to, 0.0, true};
    blend_ = 0.0f;
    blendDuration_ = duration;
}

void Animator::checkTransitions() {
    if (next_ >= 0 || current_.state < 0) return;
    const std::string& from = currentState();
    for (const AnimatorTransition& t : transitions_) {
        if (!t.from.empty() && t.from != from) continue;
        // An any-state transition skips the state it leads to, or it would restart that state on
        // each advance while its conditions hold.
        if (t.from.empty() && t.to == from) continue;
        if (t.hasExitTime && normalizedTime() < t.exitTime) continue;
        if (t.conditions.empty() && !t.hasExitTime) continue;
        if (!conditionsHold(t)) continue;
        // The target is looked up before the triggers are cleared, so a transition to an unknown
        // state does not use them up.
        const int to = findState(t.to);
        if (to < 0) continue;
        consumeTriggers(t);
        startTransition(to, t.duration);
        return;
    }
}

void Animator::collectEvents(const AnimationClip& clip, double from, double to, bool inclusive) {
    for (const AnimationEvent& e : clip.events()) {
        const double t = e.time;
        // The range is open at the start and closed at the end, so an event on the border of two
        // steps falls in the first one only; inclusive adds the start for a fresh playhead or a
        // new pass.
        if ((t > from || (inclusive && t == from)) && t <= to) due_.push_back(e.function);
    }
}

void Animator::step(Playhead& head, float dt) {
    State& s = states_[static_cast<std::size_t>(head.state)];
    if (!s.clip) return;
    const AnimationClip& clip = *s.clip;
    const double length = clip.length();
    const double before = head.time;
    const double after = before + static_cast<double>(dt) * s.speed;
    // Backward and zero steps collect no events, except that a zero step on a fresh playhead still
    // collects those at its start time.
    if (after < before || (after == before && !head.fresh)) {
        head.time = after;
        return;
    }
    if (!clip.looping || length <= 0.0) {
        // A held clip stops collecting at its length while head.time runs on, so the end event is
        // not repeated and normalizedTime() can pass 1.
        const double end = length > 0.0 ? std::min(after, length) : 0.0;
        if (end > before || head.fresh) collectEvents(clip, std::min(before, end), end, head.fresh);
    } else {
        // Each pass is its own range, so an event fires once in every pass even when one long step
        // covers several. A pass's start is included only when this step begins there: a step that
        // ends exactly on a pass leaves its start to the next step.
        const double pass = std::floor(before / length);
        // Both ends are measured from the start of the current pass. With length 2, a step from
        // 1.5 to 4.5 collects (1.5, 2], then [0, 2], then [0, 0.5].
        double from = before - pass * length;
        double to = after - pass * length;
        bool inclusive = head.fresh || from == 0.0;
        for (int guard = 0; guard < 64; ++guard) {
            if (to < length) {
                collectEvents(clip, from, to, inclusive);
                break;
            }
            collectEvents(clip, from, length, inclusive);
            to -= length;
            from = 0.0;
            inclusive = true;
            if (to <= 0.0) break;
        }
    }
    head.time = after;
    head.fresh = false;
}

void Animator::pose(State& s, double time, float weight) {
    if (!s.clip) return;
    const AnimationClip& clip = *s.clip;
    const auto& bindings = clip.bindings();
    // Targets line up with the bindings by index. The clip is shared and may gain curves after
    // first use, so a changed count resolves them all again; a node not found leaves an empty
    // slot, skipped below.
    if (!s.resolved || s.targets.size() != bindings.size()) {
        s.targets.clear();
        for (const auto& b : bindings)
            s.targets.emplace_back(resolvePath(transform(), b.path));
        s.resolved = true;
    }
    const double length = clip.length();
    double t = time;
    if (length > 0.0) t = clip.looping ? std::fmod(time, length) : std::min(time, length);
    // A looping clip that ends exactly on a pass shows its last pose, not its first.
    if (clip.looping && length > 0.0 && t == 0.0 && time > 0.0) t = length;
    const float ft = static_cast<float>(t);
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        Transform* node = s.targets[i].get();
        if (!node) continue;
        const AnimationCurveBinding& b = bindings[i];
        switch (b.property) {
            case AnimatedProperty::Position:
                // The mix starts from the value the node has now: weight 1 overwrites it, and the
                // incoming state's smaller weight blends over what is there.
                node->setLocalPosition(glm::mix(node->localPosition(), clip.sampleVector(b, ft), weight));
                break;
            case AnimatedProperty::Scale:
                node->setLocalScale(glm::mix(node->localScale(), clip.sampleVector(b, ft), weight));
                break;
            case AnimatedProperty::Rotation:
                node->setLocalRotation(glm::slerp(node->localRotation(), clip.sampleRotation(b, ft), weight));
                break;
        }
    }
}

void Animator::advance(float dt) {
    if (current_.state < 0) return;
    dt *= speed;
    checkTransitions();
    due_.clear();
    step(current_, dt);
    if (next_ >= 0) {
        step(nextHead_, dt);
        blend_ += dt;
        if (blend_ >= blendDuration_) {
            current_ = nextHead_;
            next_ = -1;
        }
    }
    pose(states_[static_cast<std::size_t>(current_.state)], current_.time, 1.0f);
    // Posed second so that it blends over the outgoing pose; 0.1 s into a 0.25 s blend its weight
    // is 0.4.
    if (next_ >= 0)
        pose(states_[static_cast<std::size_t>(next_)], nextHead_.time,
             blendDuration_ > 0.0f ? blend_ / blendDuration_ : 1.0f);
    // Handlers run last: one may play another state or switch this object off.
    if (due_.empty()) return;
    // A handler may destroy this animator, after which no member can be read. The names therefore
    // sit in a local list, and self is tested before anything else in the loop.
    std::vector<std::string> due;
    due.swap(due_);
    Ref<Animator> self(this);
    for (const std::string& f : due) {
        if (!self || !isActiveAndEnabled()) break;
        auto it = handlers_.find(f);
        if (it == handlers_.end()) {
            Log::warning(fmt::format("Animator '{}': no handler for animation event '{}'", name(), f));
            continue;
        }
        // Called through a copy, since a handler may remove or replace its own entry in handlers_
        // while it runs.
        auto handler = it->second;
        handler();
    }
}

void Animator::onEnable() {
    if (defaultState_ >= 0) {
        current_ = {defaultState_, 0.0, true};
        next_ = -1;
    }
    scene().system<EffectsSystem>().addAnimator(this);
}

void Animator::onDisable() {
    if (auto* fx = scene().findSystem<EffectsSystem>()) fx->removeAnimator(this);
}

// Leaves the old scene's system first so that only one system steps it; an inactive animator waits
// for onEnable().
void Animator::onSceneMoved(Scene& from, Scene& to) {
    if (auto* fx = from.findSystem<EffectsSystem>()) fx->removeAnimator(this);
    if (isActiveAndEnabled()) to.system<EffectsSystem>().addAnimator(this);
}

}  // namespace wb
