/*
 * Checks the scene's objects: when component hooks run, how switching passes down the hierarchy,
 * when destroyed things disappear, how templates build copies and how transforms relate to their
 * parents. Tests of hook order add a Recorder, which writes its tag and the hook's name to the
 * fixture's log through a global pointer, and compare that log with the expected sequence. They
 * clear the log between steps, so each comparison covers one action only.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "tests/support/FrameStep.h"

using namespace wb;

namespace {

// Points at the running fixture's log. It is null outside a fixture test, and note() then writes
// nothing.
std::vector<std::string>* g_log = nullptr;

struct Recorder : Component {
    std::string tag;
    explicit Recorder(std::string t = "r") : tag(std::move(t)) {}
    void note(const char* what) {
        if (g_log) g_log->push_back(tag + "." + what);
    }
    void awake() override { note("awake"); }
    void onEnable() override { note("enable"); }
    void onDisable() override { note("disable"); }
    void start() override { note("start"); }
    void update() override { note("update"); }
    void lateUpdate() override { note("late"); }
    void fixedUpdate() override { note("fixed"); }
    void onDestroy() override { note("destroy"); }
};

struct Plain : Component {};

class CoreFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        Time::reset();
        SceneManager::reset();
        g_log = &log;
    }
    void TearDown() override {
        // Reset while g_log still points at a live vector, so hooks that run during it have
        // somewhere to write.
        SceneManager::reset();
        g_log = nullptr;
    }
    std::vector<std::string> log;
};

}  // namespace

TEST_F(CoreFixture, HooksRunInFrameOrder) {
    Scene scene("t");
    // With the fixed step as long as the frame, one frame holds exactly one fixed update.
    Time::setFixedDeltaTime(1.0f / 60.0f);
    GameObject& g = scene.createObject("a");
    g.addComponent<Recorder>();
    // Both hooks run inside addComponent(). start() waits for the next frame and comes before that
    // frame's first fixed update.
    EXPECT_EQ(log, (std::vector<std::string>{"r.awake", "r.enable"}));
    log.clear();
    wbtest::stepFrame(scene, 1.0f / 60.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"r.start", "r.fixed", "r.update", "r.late"}));
}

TEST_F(CoreFixture, PerFrameHooksOnlyForOverridingTypes) {
    // The mask comes from the type alone, with no instance needed. Recorder also overrides awake,
    // start and others, but only the three per-frame hooks have a bit here.
    EXPECT_EQ(Component::hooksOf<Plain>(), 0u);
    EXPECT_EQ(Component::hooksOf<Recorder>(),
              unsigned(Component::kUpdate | Component::kLateUpdate | Component::kFixedUpdate));
}

TEST_F(CoreFixture, InactiveObjectsWaitForAwakeUntilActivated) {
    Scene scene("t");
    GameObject& parent = scene.createObject("p");
    parent.setActive(false);
    GameObject& child = scene.createObject("c", &parent.transform());
    // The child's own switch is on, yet the inactive parent holds back awake as well as enable.
    auto& r = child.addComponent<Recorder>("c");
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    scene.update();
    EXPECT_TRUE(log.empty()) << "no hooks for an object under an inactive parent";

    parent.setActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"c.awake", "c.enable"}));
    log.clear();
    parent.setActive(false);
    EXPECT_EQ(log, (std::vector<std::string>{"c.disable"}));
    log.clear();
    r.setEnabled(false);  // inactive object: nothing runs
    parent.setActive(true);
    // Enable needs both the component's switch and an active object; here the component is still
    // off.
    EXPECT_TRUE(log.empty());
    r.setEnabled(true);
    // Only enable is logged: awake ran at the first activation and is not repeated.
    EXPECT_EQ(log, (std::vector<std::string>{"c.enable"}));
}

TEST_F(CoreFixture, ChildOwnSwitchSurvivesParentToggle) {
    Scene scene("t");
    GameObject& parent = scene.createObject("p");
    GameObject& child = scene.createObject("c", &parent.transform());
    child.addComponent<Recorder>("c");
    child.setActive(false);
    log.clear();
    parent.setActive(false);
    parent.setActive(true);
    EXPECT_TRUE(log.empty()) << "a child switched off itself stays off";
    EXPECT_FALSE(child.activeInHierarchy());
}

TEST_F(CoreFixture, DestructionIsDeferredAndRefsGoEmpty) {
    Scene scene("t");
    GameObject& parent = scene.createObject("p");
    GameObject& child = scene.createObject("c", &parent.transform());
    auto& rc = child.addComponent<Recorder>("c");
    // The Refs watch the parent, the child and the child's component, since destroying the parent
    // must take all three.
    Ref<GameObject> pref(parent), cref(child);
    Ref<Recorder> rref(rc);
    log.clear();
    parent.destroy();
    EXPECT_TRUE(pref) << "still there until the frame ends";
    EXPECT_TRUE(rref);
    scene.endOfFrame();
    EXPECT_FALSE(pref);
    EXPECT_FALSE(cref);
    EXPECT_FALSE(rref);
    // Destruction switches the component off before it calls onDestroy().
    EXPECT_EQ(log, (std::vector<std::string>{"c.disable", "c.destroy"}));
    EXPECT_EQ(scene.objectCount(), 0u);
}

TEST_F(CoreFixture, DestroyedComponentLeavesObject) {
    Scene scene("t");
    GameObject& g = scene.createObject("g");
    auto& r = g.addComponent<Recorder>();
    Ref<Recorder> ref(r);
    scene.destroy(r);
    // Removal has two stages: lookups stop finding the component at once, and the end of the frame
    // takes it out of the object and empties the Ref.
    EXPECT_EQ(g.getComponent<Recorder>(), nullptr) << "a component being destroyed is not found";
    scene.endOfFrame();
    EXPECT_FALSE(ref);
    EXPECT_TRUE(g.components().empty());
}

TEST_F(CoreFixture, RefToReusedSlotStaysEmpty) {
    Scene scene("t");
    Ref<GameObject> old(scene.createObject("a"));
    old->destroy();
    scene.endOfFrame();
    // The new object may take the place of the destroyed one. The ids must still differ, or the
    // old Ref would come to life pointing at a stranger.
    GameObject& fresh = scene.createObject("b");
    EXPECT_FALSE(old);
    EXPECT_NE(old.id(), Ref<GameObject>(fresh).id());
}

TEST_F(CoreFixture, TemplatesRunCreationHooksAfterTheRecipe) {
    Scene scene("t");
    std::string seenInAwake;
    // Copies its value out during awake, which shows whether the recipe had already set it by
    // then.
    struct Configured : Component {
        std::string* seen = nullptr;
        std::string value = "default";
        void awake() override { *seen = value; }
    };
    // The recipe holds the scene and the string by reference, so the template must not be used
    // after they are gone. Hooks of everything it creates, the child included, wait until it has
    // returned.
    Template tmpl("Rock", [&](GameObject& root) {
        auto& c = root.addComponent<Configured>();
        c.seen = &seenInAwake;
        c.value = "designer";
        scene.createObject("Child", &root.transform()).addComponent<Recorder>("child");
    });
    GameObject* copy = tmpl.instantiate(scene, {1, 2, 3});
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Rock");
    EXPECT_EQ(seenInAwake, "designer") << "awake sees the recipe's designer data";
    EXPECT_EQ(copy->transform().position(), glm::vec3(1, 2, 3));
    EXPECT_EQ(copy->transform().childCount(), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"child.awake", "child.enable"}));
    Template same = tmpl;
    EXPECT_EQ(same, tmpl);
    EXPECT_FALSE(Template("Rock", [](GameObject&) {}) == tmpl) << "identity, not name";
    // The capture has to exist before the call whose message it should catch.
    LogCapture cap;
    EXPECT_EQ(Template().instantiate(scene), nullptr);
    EXPECT_TRUE(cap.contains(LogLevel::Error, "cannot copy an empty template"));
}

TEST_F(CoreFixture, FindsComponentsByType) {
    Scene scene("t");
    GameObject& root = scene.createObject("root");
    GameObject& mid = scene.createObject("mid", &root.transform());
    GameObject& leaf = scene.createObject("leaf", &mid.transform());
    auto& r = leaf.addComponent<Recorder>("leaf");
    root.addComponent<Plain>();
    // Searches pass through levels without a match: down from root by way of mid to leaf, and up
    // the same way.
    EXPECT_EQ(root.getComponentInChildren<Recorder>(), &r);
    EXPECT_NE(leaf.getComponentInParent<Plain>(), nullptr);
    EXPECT_EQ(scene.findObjectOfType<Recorder>(), &r);
    // Leaf's own switch stays on, but an inactive ancestor hides it from every default search.
    // Passing true includes inactive objects.
    mid.setActive(false);
    EXPECT_EQ(root.getComponentInChildren<Recorder>(), nullptr);
    EXPECT_EQ(root.getComponentInChildren<Recorder>(true), &r);
    EXPECT_EQ(scene.findObjectOfType<Recorder>(), nullptr);
    EXPECT_EQ(scene.find("leaf"), nullptr);
    mid.setActive(true);
    EXPECT_EQ(scene.find("leaf"), &leaf);
}

TEST(TransformTest, ParentingKeepsWorldOrLocalValues) {
    Scene scene("t");
    GameObject& a = scene.createObject("a");
    GameObject& b = scene.createObject("b");
    a.transform().setPosition({10, 0, 0});
    a.transform().setLocalScale({2, 2, 2});
    a.transform().setRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    b.transform().setPosition({10, 0, 5});
    // With true the world values stay: b remains at (10, 0, 5) with world scale 1, so under a
    // parent of scale 2 its local scale has to become 0.5.
    b.transform().setParent(&a.transform(), true);
    glm::vec3 p = b.transform().position();
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.z, 5, 1e-4);
    EXPECT_NEAR(b.transform().lossyScale().x, 1, 1e-5);

    GameObject& c = scene.createObject("c");
    c.transform().setLocalPosition({0, 0, 1});
    c.transform().setParent(&a.transform(), false);
    // Local +Z under a parent turned 90 degrees about Y and scaled 2 lands at +2 X from the parent.
    p = c.transform().position();
    // Scale comes first, then rotation, then the parent's position: (0, 0, 1) becomes (0, 0, 2),
    // then (2, 0, 0), then (12, 0, 0).
    EXPECT_NEAR(p.x, 12, 1e-4);
    EXPECT_NEAR(p.z, 0, 1e-4);

    glm::vec3 f = a.transform().forward();
    EXPECT_NEAR(f.x, 1, 1e-5);
    // Accepting this would close a loop, and any walk up through the parents would never end.
    a.transform().setParent(&c.transform());  // refused: c is a's child
    EXPECT_EQ(a.transform().parent(), nullptr);
}

TEST(TransformTest, LookAtAndEulerRoundTrip) {
    Scene scene("t");
    GameObject& a = scene.createObject("a");
    // Forward is +Z without rotation, so this target straight behind asks for a half turn.
    a.transform().lookAt({0, 0, -5});
    glm::vec3 f = a.transform().forward();
    EXPECT_NEAR(f.z, -1, 1e-5);
    // The x angle stays well away from 90 degrees, where several sets of Euler angles describe the
    // same rotation and the round trip could return another one.
    a.transform().setEulerAngles({30, 45, 10});
    glm::vec3 e = a.transform().eulerAngles();
    EXPECT_NEAR(e.x, 30, 1e-3);
    EXPECT_NEAR(e.y, 45, 1e-3);
    EXPECT_NEAR(e.z, 10, 1e-3);
}
