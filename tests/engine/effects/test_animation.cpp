// Animator clips, parameters, transitions and events; skinned vertices following their bones.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/effects/Animator.h"
#include "engine/effects/SkinnedMeshRenderer.h"
#include "engine/render/Mesh.h"
#include "tests/engine/effects/EffectsTestScene.h"

using namespace wb;

namespace {

// One second of a child "Arm/Hand" sliding from x 0 to 2, with an event called "Hit".
std::shared_ptr<AnimationClip> slideClip(bool looping, float eventTime) {
    auto clip = std::make_shared<AnimationClip>("Slide");
    clip->looping = looping;
    // The path leads from the animator's object down through child names, so makeRig() has to
    // build exactly Arm and then Hand.
    clip->setPositionCurve("Arm/Hand", {{0.0f, {0, 0, 0}}, {1.0f, {2, 0, 0}}});
    clip->addEvent(eventTime, "Hit");
    return clip;
}

// The pointers belong to the scene. A handler may capture the Rig by reference to count hits, so
// the Rig must stay in place while the scene runs.
struct Rig {
    GameObject* root = nullptr;
    Transform* hand = nullptr;
    Animator* animator = nullptr;
    int hits = 0;
};

Rig makeRig(test::EffectsScene& s, std::shared_ptr<AnimationClip> clip) {
    Rig r;
    r.root = &s.scene.createObject("Creature");
    auto& arm = s.scene.createObject("Arm", &r.root->transform());
    r.hand = &s.scene.createObject("Hand", &arm.transform()).transform();
    r.animator = &r.root->addComponent<Animator>();
    // No test calls play() to begin: the first state added is the one that starts.
    r.animator->addState("Slide", std::move(clip));
    // Does nothing, but spares tests that do not care about the event the warning for a missing
    // handler.
    r.animator->addEventHandler("Hit", [] {});
    return r;
}

}  // namespace

TEST(AnimatorEvents, FireOnceEachPassAtTheirClipTime) {
    struct Case {
        const char* name;
        bool looping;
        float eventTime;
        float frameSeconds;
        int frames;
        int expected;
    };
    const Case cases[] = {
        {"mid clip, one pass", false, 0.5f, 1.0f / 60.0f, 60, 1},
        {"held clip does not repeat", false, 0.5f, 1.0f / 60.0f, 200, 1},
        {"not reached yet", false, 0.5f, 1.0f / 60.0f, 29, 0},
        {"at the very start", false, 0.0f, 1.0f / 60.0f, 10, 1},
        {"at the very end", false, 1.0f, 1.0f / 60.0f, 90, 1},
        {"looping, three passes", true, 0.5f, 1.0f / 60.0f, 179, 3},
        {"looping start fires each pass", true, 0.0f, 0.25f, 9, 3},
        {"long frames still fire every pass", true, 0.5f, 0.25f, 12, 3},
    };
    // The counts follow from the time played. 29 frames are 0.483 s, short of 0.5. 179 frames are
    // 2.98 s and pass 0.5, 1.5 and 2.5. Nine frames of 0.25 s reach 2.25 s and pass the starts at
    // 0, 1 and 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::EffectsScene s;
        Rig r = makeRig(s, slideClip(c.looping, c.eventTime));
        r.animator->addEventHandler("Hit", [&r] { ++r.hits; });
        s.frames(c.frames, c.frameSeconds);
        EXPECT_EQ(r.hits, c.expected);
    }
}

TEST(AnimatorClips, PoseNodesLinearlyOrSmoothly) {
    test::EffectsScene s;
    auto clip = slideClip(false, 0.9f);
    Rig r = makeRig(s, clip);
    s.frames(15);  // 0.25 s
    EXPECT_NEAR(r.hand->localPosition().x, 0.5f, 1e-4f);
    // The total is now 2.25 s, well past the one-second clip, which does not loop.
    s.frames(120);
    EXPECT_NEAR(r.hand->localPosition().x, 2.0f, 1e-5f);  // held at the end

    // The animator shares this clip, so the change applies to the state it already has.
    clip->interpolation = Interpolation::Smooth;
    r.animator->play("Slide", 0.25f);
    // A frame is needed to write the pose; this one is so short that the clip time hardly moves
    // from 0.25.
    s.frames(1, 0.0001f);
    // The smooth curve is t * t * (3 - 2t): at 0.25 that is 0.15625, so x is 0.3125 where a
    // straight line would give 0.5.
    EXPECT_NEAR(r.hand->localPosition().x, 2.0f * (0.25f * 0.25f * (3.0f - 0.5f)), 1e-3f);

    // Rotations turn by the shorter way between keys.
    AnimationClip turn;
    turn.setRotationCurve("", {{0.0f, angleAxis(0.0f, {0, 1, 0})}, {1.0f, angleAxis(90.0f, {0, 1, 0})}});
    const AnimationCurveBinding& b = turn.bindings()[0];
    EXPECT_NEAR(angleBetween(turn.sampleRotation(b, 0.5f), angleAxis(45.0f, {0, 1, 0})), 0.0f, 0.05f);
}

TEST(AnimatorStates, ParametersDriveTransitionsWithBlends) {
    test::EffectsScene s;
    auto closed = std::make_shared<AnimationClip>("Closed");
    // A single key makes a constant pose, x 0 here and x 4 for the open state, so the hand's
    // position shows the blend weight directly.
    closed->setPositionCurve("Arm/Hand", {{0.0f, {0, 0, 0}}});
    auto open = std::make_shared<AnimationClip>("Open");
    open->setPositionCurve("Arm/Hand", {{0.0f, {4, 0, 0}}});
    Rig r = makeRig(s, closed);
    Animator& a = *r.animator;
    a.addState("Open", open);
    a.addTransition({"Slide", "Open", {{AnimatorConditionMode::If, "OpenBlades", 0.0f}}, 0.5f, false, 1.0f});
    a.addTransition(
        {"Open", "Slide", {{AnimatorConditionMode::IfNot, "OpenBlades", 0.0f}}, 0.0f, false, 1.0f});
    a.addTransition({"", "Slide", {{AnimatorConditionMode::If, "Reset", 0.0f}}, 0.0f, false, 1.0f});

    s.frames(10);
    EXPECT_EQ(a.currentState(), "Slide");
    a.setBool("OpenBlades", true);
    s.frames(15);  // a quarter second into a half-second blend
    EXPECT_TRUE(a.isInTransition());
    EXPECT_EQ(a.nextState(), "Open");
    // The first of the 15 frames starts the blend and the other 14 advance it: 14 / 30 of 4 is
    // about 1.87. The tolerance covers one frame more or less, which is 0.133.
    EXPECT_NEAR(r.hand->localPosition().x, 4.0f * (14.0f / 30.0f), 0.15f);
    s.frames(30);
    EXPECT_FALSE(a.isInTransition());
    EXPECT_EQ(a.currentState(), "Open");
    EXPECT_NEAR(r.hand->localPosition().x, 4.0f, 1e-5f);

    a.setBool("OpenBlades", false);
    // A blend of length 0 completes within the frame that starts it.
    s.frames(1);
    EXPECT_EQ(a.currentState(), "Slide");

    // A trigger is used up by the transition it fires.
    a.setBool("OpenBlades", true);
    s.frames(40);
    ASSERT_EQ(a.currentState(), "Open");
    a.setTrigger("Reset");
    EXPECT_TRUE(a.getBool("Reset"));
    s.frames(1);
    EXPECT_EQ(a.currentState(), "Slide");
    EXPECT_FALSE(a.getBool("Reset"));

    // Numeric conditions and exit times.
    a.setInteger("Panel", 3);
    EXPECT_EQ(a.getInteger("Panel"), 3);
    a.setFloat("Speed", 1.5f);
    EXPECT_FLOAT_EQ(a.getFloat("Speed"), 1.5f);
    // Reading a parameter that was never set gives 0.
    EXPECT_FLOAT_EQ(a.getFloat("Unknown"), 0.0f);
}

TEST(AnimatorStates, ExitTimeWaitsForThePass) {
    test::EffectsScene s;
    Rig r = makeRig(s, slideClip(true, 0.5f));
    Animator& a = *r.animator;
    auto rest = std::make_shared<AnimationClip>("Rest");
    rest->setPositionCurve("Arm/Hand", {{0.0f, {-1, 0, 0}}});
    a.addState("Rest", rest);
    a.addTransition({"Slide", "Rest", {{AnimatorConditionMode::Greater, "Tired", 0.5f}}, 0.0f, true, 2.0f});
    // The condition holds from the start, so only the exit time of 2 passes delays the change. 100
    // frames are 1.67 passes, and 130 are 2.17.
    a.setFloat("Tired", 1.0f);
    s.frames(100);
    EXPECT_EQ(a.currentState(), "Slide");
    s.frames(30);
    EXPECT_EQ(a.currentState(), "Rest");
}

TEST(AnimatorEvents, HandlersMayChangeThePlayback) {
    test::EffectsScene s;
    Rig r = makeRig(s, slideClip(true, 0.5f));
    Animator* a = r.animator;
    GameObject* root = r.root;
    int calls = 0;
    a->addEventHandler("Hit", [&] {
        ++calls;
        // Switches the animator's object off from inside the animator's own update. The 120 frames
        // would otherwise pass the event at 0.5 and again at 1.5 s, so one call shows that
        // playback stopped.
        root->setActive(false);  // as a death blow would
    });
    s.frames(120);
    EXPECT_EQ(calls, 1);

    // A missing handler is reported, not fatal.
    test::EffectsScene t;
    Rig q = makeRig(t, slideClip(false, 0.1f));
    q.animator->removeEventHandler("Hit");
    LogCapture capture;
    // Ten frames are 0.167 s, enough to pass the event at 0.1.
    t.frames(10);
    EXPECT_TRUE(
        capture.contains(LogLevel::Warning, "Animator 'Creature': no handler for animation event 'Hit'"));
}

TEST(SkinnedMeshes, VerticesFollowTheirBones) {
    test::EffectsScene s;
    auto& body = s.scene.createObject("Dragon");
    auto& rootBone = s.scene.createObject("Root", &body.transform());
    auto& tip = s.scene.createObject("Tip", &rootBone.transform());
    // The tip must be in place before computeBindPoses(), which takes the bones' current positions
    // as the rest pose. Moving it later would bend the mesh.
    tip.transform().setLocalPosition({0, 0, 2});

    auto mesh = std::make_shared<Mesh>();
    mesh->setVertices({{0, 0, 0}, {0, 0, 3}, {1, 0, 3}});
    mesh->setNormals({{0, 1, 0}, {0, 1, 0}, {0, 1, 0}});
    mesh->setTriangles({0, 1, 2});
    auto& skin = body.addComponent<SkinnedMeshRenderer>(mesh, nullptr);
    skin.setBones({&rootBone.transform(), &tip.transform()});
    skin.computeBindPoses();
    // An untouched BoneWeight gives its full weight to bone 0, which is why onTip only changes an
    // index while half has to set both weights, adding up to 1.
    BoneWeight onRoot, onTip, half;
    onTip.boneIndex[0] = 1;
    half.boneIndex[0] = 0;
    half.boneIndex[1] = 1;
    half.weight[0] = half.weight[1] = 0.5f;
    skin.setBoneWeights({onRoot, onTip, half});

    // Turn the tip 90 degrees about Y: a point 1 unit past it swings from +Z to +X.
    tip.transform().setLocalRotation(angleAxis(90.0f, {0, 1, 0}));
    s.frames(1);
    const auto& v = skin.mesh()->vertices();
    EXPECT_NEAR(glm::distance(v[0], glm::vec3(0, 0, 0)), 0.0f, 1e-5f);
    // Relative to the tip at (0, 0, 2) this vertex is (0, 0, 1). The turn makes it (1, 0, 0), and
    // adding the tip back gives (1, 0, 2).
    EXPECT_NEAR(glm::distance(v[1], glm::vec3(1, 0, 2)), 0.0f, 1e-5f);
    // Half on each bone: midway between where each would put it, (1,0,3) and (1,0,1).
    EXPECT_NEAR(glm::distance(v[2], glm::vec3(1, 0, 2)), 0.0f, 1e-5f);
    // The normal lies along the axis of the turn, so it must not change.
    EXPECT_NEAR(skin.mesh()->normals()[1].y, 1.0f, 1e-5f);

    // Moving the whole creature moves nothing in its own space: the renderer's matrix does that.
    body.transform().setPosition({10, 0, 0});
    s.frames(1);
    EXPECT_NEAR(glm::distance(skin.mesh()->vertices()[1], glm::vec3(1, 0, 2)), 0.0f, 1e-4f);

    // Weights that do not match the mesh draw the bind pose and say so once.
    LogCapture capture;
    // One weight for three vertices: updateSkin() refuses, returns false and logs the mismatch.
    skin.setBoneWeights({onRoot});
    EXPECT_FALSE(skin.updateSkin());
    EXPECT_TRUE(capture.contains(
        LogLevel::Error,
        "SkinnedMeshRenderer 'Dragon': bones, bind poses and weights do not match the mesh"));
}
