// A small state machine of clips for the nodes under its object: named float, int, bool and trigger
// parameters; states that play a clip; transitions taken when every condition holds (optionally only
// past an exit time), blended over a duration; and clip events that call handlers registered by name,
// exactly once each time playback passes them. Stepped by the EffectsSystem after the update hooks.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/effects/AnimationClip.h"

namespace wb {

/// Tests a transition makes on one parameter.
enum class AnimatorConditionMode {
    If,       ///< bool or trigger is set
    IfNot,    ///< bool or trigger is not set
    Greater,  ///< float or int above threshold
    Less,     ///< float or int below threshold
    Equals,   ///< int or float equals threshold
    NotEqual  ///< int or float differs from threshold
};

/// One condition of a transition.
struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;  ///< the test
    std::string parameter;                                   ///< parameter name
    float threshold = 0.0f;                                  ///< compared value for the numeric modes
};

/// A move from one state to another.
struct AnimatorTransition {
    std::string from;                           ///< source state ("" for any state)
    std::string to;                             ///< destination state
    std::vector<AnimatorCondition> conditions;  ///< all must hold (none: exit time alone decides)
    float duration = 0.25f;                     ///< blend time, seconds (0 switches at once)
    bool hasExitTime = false;                   ///< only once the source's normalised time reaches exitTime
    float exitTime = 1.0f;                      ///< normalised time of the source (1 = one pass)
};

/// Animator component.
class Animator : public Component {
  public:
    float speed = 1.0f;            ///< playback multiplier
    bool useUnscaledTime = false;  ///< play in real time, ignoring the time scale

    /// Adds a state playing clip at a speed; the first state added is where playback starts.
    void addState(const std::string& name, std::shared_ptr<AnimationClip> clip, float stateSpeed = 1.0f);
    /// Chooses the state playback starts in (and returns to on enable).
    void setDefaultState(const std::string& name);
    /// Adds a transition (checked in the order added).
    void addTransition(AnimatorTransition transition);

    /// Sets a float parameter (made on first use).
    void setFloat(const std::string& name, float value);
    /// Sets an int parameter.
    void setInteger(const std::string& name, int value);
    /// Sets a bool parameter.
    void setBool(const std::string& name, bool value);
    /// Sets a trigger: it stays set until a transition that tests it is taken, or resetTrigger.
    void setTrigger(const std::string& name);
    /// Clears a trigger.
    void resetTrigger(const std::string& name);
    /// A float parameter (0 when unknown).
    float getFloat(const std::string& name) const;
    /// An int parameter (0 when unknown).
    int getInteger(const std::string& name) const;
    /// A bool or trigger parameter (false when unknown).
    bool getBool(const std::string& name) const;

    /// Registers the operation an animation event of that name calls (replacing an earlier one).
    void addEventHandler(const std::string& function, std::function<void()> handler);
    /// Forgets an event handler.
    void removeEventHandler(const std::string& function);

    /// Jumps to a state at a normalised time, ending any blend; unknown names are logged and ignored.
    void play(const std::string& state, float normalizedTime = 0.0f);
    /// Blends into a state over duration seconds.
    void crossFade(const std::string& state, float duration);
    /// The state playing (or blending from); "" before any state exists.
    const std::string& currentState() const;
    /// The state being blended to ("" when not blending).
    const std::string& nextState() const;
    /// True while a blend runs.
    bool isInTransition() const { return next_ >= 0; }
    /// Passes of the current state's clip so far (0.5 = half way through the first).
    float normalizedTime() const;

    /// Engine use (EffectsSystem): advances by dt game seconds, before speed, and poses the nodes.
    void advance(float dt);

    void onEnable() override;
    void onDisable() override;
    void onSceneMoved(Scene& from, Scene& to) override;

  private:
    struct State {
        std::string name;
        std::shared_ptr<AnimationClip> clip;
        float speed;
        std::vector<Ref<Transform>> targets;  // one per clip binding, resolved on first use
        bool resolved = false;
    };
    struct Playhead {
        int state = -1;
        double time = 0.0;  // seconds into the clip, counting whole passes
        bool fresh = true;  // nothing played yet: events at the start time are still due
    };

    int findState(const std::string& name) const;
    bool conditionsHold(const AnimatorTransition& t) const;
    void consumeTriggers(const AnimatorTransition& t);
    void startTransition(int to, float duration);
    void checkTransitions();
    void step(Playhead& head, float dt);
    void collectEvents(const AnimationClip& clip, double from, double to, bool inclusive);
    void pose(State& state, double time, float weight);

    std::vector<State> states_;
    std::vector<AnimatorTransition> transitions_;
    std::unordered_map<std::string, float> params_;
    std::unordered_map<std::string, bool> triggers_;
    std::unordered_map<std::string, std::function<void()>> handlers_;
    std::vector<std::string> due_;
    int defaultState_ = -1;
    Playhead current_;
    Playhead nextHead_;
    int next_ = -1;
    float blend_ = 0.0f;
    float blendDuration_ = 0.0f;
};

}  // namespace wb
