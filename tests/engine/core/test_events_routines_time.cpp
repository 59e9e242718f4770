/*
 * Checks events, routines, the game clock and the random source. The clock is global, so the tests
 * that use it begin by resetting it, and frame() then feeds it one time step before running the
 * scene's phases. Routines are followed through a log of strings: how far a routine got can be
 * read from the last entry.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

using namespace wb;

TEST(EventTest, RaiseIsSafeWhileHandlersChange) {
    Event<int> ev;
    std::vector<std::string> calls;
    // Captured by reference, because the first handler is written before the token it has to
    // remove exists.
    EventToken second = 0, late = 0;
    ev.add([&](int v) {
        calls.push_back("first" + std::to_string(v));
        ev.remove(second);  // removed during the raise: not called afterwards
        // A handler added during a raise waits for the next one, so "late" is missing from the
        // first result.
        late = ev.add([&](int) { calls.push_back("late"); });
    });
    second = ev.add([&](int) { calls.push_back("second"); });
    ev.invoke(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first1"}));
    calls.clear();
    ev.remove(late);
    ev.invoke(2);
    // The first handler adds another late one each time; the earlier late one is gone.
    EXPECT_EQ(calls, (std::vector<std::string>{"first2"}));
    int owner = 0;
    ev.clear();
    // The address of owner only labels the subscription, so it can be removed without keeping a
    // token.
    ev.add([&](int) { calls.push_back("owned"); }, &owner);
    EXPECT_TRUE(ev.hasSubscribers());
    ev.removeOwner(&owner);
    EXPECT_FALSE(ev.hasSubscribers());
}

namespace {

// Logs each stage it reaches. Every co_await gives control back until its wait is over, and
// awaiting child() holds counting() until the child has ended. The log pointer must be set before
// a routine starts, as it is used without a null check.
struct Runner : Component {
    std::vector<std::string>* log = nullptr;
    Routine counting() {
        log->push_back("begin");
        co_await WaitFrame{};
        log->push_back("frame");
        co_await WaitSeconds{1.0f};
        log->push_back("seconds");
        co_await child();
        log->push_back("after-child");
    }
    Routine child() {
        log->push_back("child");
        co_await WaitFrame{};
        log->push_back("child-end");
    }
};

// The clock moves first, so hooks and waits see this frame's step. Routines run between update and
// late update; fixed steps are left out.
void frame(Scene& s, float dt) {
    Time::beginFrame(dt);
    s.update();
    s.runRoutines();
    s.lateUpdate();
    s.endOfFrame();
}

}  // namespace

TEST(RoutineTest, WaitsAndNestsAndStopsWithItsObject) {
    Time::reset();
    std::vector<std::string> log;
    {
        Scene s("t");
        auto& r = s.createObject("g").addComponent<Runner>();
        r.log = &log;
        r.startRoutine(r.counting());
        EXPECT_EQ(log, (std::vector<std::string>{"begin"})) << "runs at once to its first wait";
        frame(s, 0.1f);
        EXPECT_EQ(log.back(), "frame");
        for (int i = 0; i < 9; ++i)
            frame(s, 0.1f);
        EXPECT_EQ(log.back(), "frame") << "0.9 s is not yet a second";
        // 0.9 + 0.15 = 1.05 s, clearly past the wait despite float rounding. The same frame goes
        // on into the child up to its first wait, so "child" is the last entry.
        frame(s, 0.15f);
        EXPECT_EQ(log.back(), "child");
        // One frame ends the child's wait and also resumes the parent, so "after-child" follows at
        // once.
        frame(s, 0.1f);
        EXPECT_EQ(log.back(), "after-child");
    }
    log.clear();
    Time::reset();
    Scene s("t");
    GameObject& g = s.createObject("g");
    auto& r = g.addComponent<Runner>();
    r.log = &log;
    r.startRoutine(r.counting());
    // Switching back on does not revive the routine: 30 frames of 0.1 s are 3 s, far beyond its
    // waits, and nothing more is logged.
    g.setActive(false);
    g.setActive(true);
    for (int i = 0; i < 30; ++i)
        frame(s, 0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"begin"})) << "switching the object off stopped it";
    RoutineId id = r.startRoutine(r.counting());
    r.stopRoutine(id);
    frame(s, 0.1f);
    // The second start adds another "begin", and stopping it before its first frame prevents a
    // third entry.
    EXPECT_EQ(log.size(), 2u);
}

TEST(RoutineTest, RealSecondsIgnoreTimeScale) {
    Time::reset();
    std::vector<std::string> log;
    struct R : Component {
        std::vector<std::string>* log;
        Routine go() {
            co_await WaitRealSeconds{0.5f};
            log->push_back("done");
        }
    };
    Scene s("t");
    auto& r = s.createObject("g").addComponent<R>();
    r.log = &log;
    // Scale 0 stops game time, so only a wait on real time can end: 0.4 s is too short, and 0.51 s
    // is enough.
    Time::setTimeScale(0.0f);
    r.startRoutine(r.go());
    for (int i = 0; i < 4; ++i)
        frame(s, 0.1f);
    EXPECT_TRUE(log.empty()) << "0.4 real seconds";
    frame(s, 0.11f);
    EXPECT_EQ(log.size(), 1u);
}

TEST(TimeTest, FixedStepsFollowScaleAndTheCap) {
    struct Case {
        float scale, frame;
        int expectedSteps;
    };
    // fixed step 0.02 s; the cap limits a frame's game step to 1/3 s
    for (Case c : {Case{1, 0.1f, 5}, Case{0.5f, 0.1f, 2}, Case{0, 0.1f, 0}, Case{25, 1.0f / 60, 16},
                   Case{1, 5.0f, 16}}) {
        Time::reset();
        Time::setTimeScale(c.scale);
        Time::beginFrame(c.frame);
        // Steps are the scaled frame divided by 0.02, rounded down. 0.5 * 0.1 = 0.05 gives 2 with
        // 0.01 left over; 25 / 60 = 0.417 is cut to 0.333 and gives 16, as does the 5 s frame.
        int steps = 0;
        while (Time::beginFixedStep()) {
            EXPECT_FLOAT_EQ(Time::deltaTime(), 0.02f);
            Time::endFixedStep();
            ++steps;
        }
        EXPECT_EQ(steps, c.expectedSteps) << "scale " << c.scale << " frame " << c.frame;
        EXPECT_LE(Time::deltaTime(), Time::maximumDeltaTime());
    }
    Time::reset();
}

TEST(RandomTest, RangesAndSeeding) {
    Random::seed(7);
    int a = Random::range(0, 1000);
    Random::seed(7);
    EXPECT_EQ(Random::range(0, 1000), a);
    // The integer range leaves out its upper end, so 2 is the highest value, and in 2000 draws it
    // is practically certain to appear.
    bool sawTop = false;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::range(0, 3);
        EXPECT_GE(v, 0);
        EXPECT_LT(v, 3);
        float f = Random::range(-1.0f, 1.0f);
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 1.0f);
        EXPECT_LE(glm::length(Random::insideUnitSphere()), 1.0f + 1e-6f);
        EXPECT_NEAR(glm::length(Random::onUnitSphere()), 1.0f, 1e-5f);
        sawTop |= v == 2;
    }
    EXPECT_TRUE(sawTop);
    // An empty range gives its lower end.
    EXPECT_EQ(Random::range(5, 5), 5);
    for (float x = 0; x < 10; x += 0.37f) {
        float n = perlinNoise(x, x * 0.7f);
        EXPECT_GT(n, -0.2f);
        EXPECT_LT(n, 1.2f);
    }
}
