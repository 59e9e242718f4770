// Window and element tweens: what a request does in each state, the order a window opens and
// closes in, the stagger of the elements, and real-time pacing in slow motion.
#include <gtest/gtest.h>

#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "game/control/InputController.h"
#include "game/core/MasterController.h"
#include "game/ui/ScaleTween.h"
#include "game/ui/WindowTween.h"

namespace {

// One tick lasts a sixtieth of a second, so frame counts read as time: 15 frames are a quarter
// second, 10 frames a sixth.
constexpr float kFrame = 1.0f / 60.0f;

// Holds a canvas with an opener button image, its icon, and one panel that carries both tweens and
// four elements. The raw pointers are filled while the scene is built and are only good until
// TearDown resets the scene manager.
class TweenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        wb::Time::reset();
        wb::SceneManager::reset();
        // Control, the open-window counter and the clock are static and outlive a test, so they
        // are put back before a new scene is built.
        MasterController::Control.reset();
        InputController::_openUIs = 0;
        // The builder runs inside loadSceneNow below, not here; it captures this so that it can
        // fill the fixture's pointers.
        wb::SceneManager::registerScene("ui", [this](wb::Scene& s) {
            s.createObject("Master").addComponent<MasterController>();
            wb::GameObject& canvas = s.createObject("Canvas");
            canvas.addComponent<wb::Canvas>();
            opener = &s.createObject("Opener", &canvas.transform()).addComponent<wb::Image>();
            icon = &s.createObject("Icon", &opener->transform()).addComponent<wb::Image>();
            wb::GameObject& panel = s.createObject("Window", &canvas.transform());
            // 96 x 96 is the closed size: the window grows from it to _rectSize and must return to
            // exactly this.
            wb::rectOf(panel).setAnchored({0.5f, 0.5f}, {96, 96});
            // Both tweens sit on one object and nothing here links them by hand, yet the window
            // tests expect the window to drive these contents.
            contents = &panel.addComponent<ScaleTween>();
            window = &panel.addComponent<WindowTween>();
            window->_rectSize = {800, 600};
            window->_buttonImage = opener;
            window->_iconImage = icon;
            for (int i = 0; i < 4; ++i) {
                wb::GameObject& e = s.createObject("Element", &panel.transform());
                e.addComponent<wb::Image>();
                e.addComponent<wb::Button>();
                // Elements start switched off, as a closed tween leaves them, so a later active
                // check proves that opening switched them on.
                e.setActive(false);
                elements.push_back(&e);
                contents->_objectsToTween.emplace_back(&e.transform());
            }
        });
        // A fatal failure in SetUp keeps the test body from running, so no test meets the null
        // pointers.
        ASSERT_TRUE(wb::SceneManager::loadSceneNow("ui"));
    }
    void TearDown() override {
        wb::SceneManager::reset();
        // A test may end with its window still open, which would leave the counter raised for the
        // next one.
        InputController::_openUIs = 0;
        wb::Time::reset();
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i)
            wb::SceneManager::tick(kFrame);
    }
    // Frames until pred holds (at most limit).
    template <class Pred>
    static int framesUntil(Pred pred, int limit = 600) {
        // The condition is tested before the first tick, so a state that already holds costs 0
        // frames. Reaching the limit is not a failure in itself: the caller has to check the state
        // or the returned count.
        int n = 0;
        while (!pred() && n < limit) {
            wb::SceneManager::tick(kFrame);
            ++n;
        }
        return n;
    }
    float scaleOf(int i) const { return elements[static_cast<std::size_t>(i)]->transform().localScale().x; }
    glm::vec2 size() const { return wb::rectOf(window->gameObject()).sizeDelta; }

    ScaleTween* contents = nullptr;
    WindowTween* window = nullptr;
    wb::Image *opener = nullptr, *icon = nullptr;
    std::vector<wb::GameObject*> elements;
};

}  // namespace

TEST(TweenCurveTest, KeyframesAreHitAndTheCurveIsFlatOutside) {
    const TweenCurve pop = TweenCurve::popIn();
    EXPECT_FLOAT_EQ(pop.evaluate(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(pop.evaluate(0.7f), 1.1f) << "the overshoot that makes elements pop";
    EXPECT_FLOAT_EQ(pop.evaluate(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(pop.evaluate(2.0f), 1.0f);
    EXPECT_FLOAT_EQ(pop.evaluate(-1.0f), 0.0f);
    EXPECT_FLOAT_EQ(TweenCurve::linear().evaluate(0.25f), 0.25f);
    const TweenCurve out = TweenCurve::easeOut();
    // A straight line would give exactly 0.5 here; easing out has to be ahead of it at the halfway
    // point.
    EXPECT_GT(out.evaluate(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(TweenCurve().evaluate(0.3f), 0.3f) << "an empty curve passes progress through";
}

// The argument of TriggerTransition is a close flag: true closes, false opens. CheckOpen follows
// the accepted request at once, while CheckIdle waits for the movement to end.
TEST_F(TweenTest, ScaleTweenCloseRequestsOnlyCloseAndRequestsWhileBusyAreIgnored) {
    contents->TriggerTransition(true);
    EXPECT_TRUE(contents->CheckIdle()) << "closing a closed tween does nothing";
    EXPECT_FALSE(contents->CheckOpen());

    contents->TriggerTransition(false);
    EXPECT_TRUE(contents->CheckOpen());
    EXPECT_FALSE(contents->CheckIdle());
    contents->TriggerTransition(false);  // busy: ignored
    EXPECT_TRUE(contents->CheckOpen());
    frames(60);
    ASSERT_TRUE(contents->CheckIdle());
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(elements[i]->activeSelf());
        EXPECT_FLOAT_EQ(scaleOf(i), 1.0f);
        EXPECT_TRUE(elements[i]->getComponent<wb::Button>()->enabled());
    }

    contents->TriggerTransition(true);
    EXPECT_FALSE(contents->CheckOpen());
    EXPECT_FALSE(elements[0]->getComponent<wb::Button>()->enabled()) << "no presses while shrinking";
    frames(60);
    EXPECT_TRUE(contents->CheckIdle());
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(elements[i]->activeSelf());
}

TEST_F(TweenTest, ElementsOpenAQuarterSecondApartAndCloseTogether) {
    contents->_length = 1.0f;
    contents->TriggerTransition(false);
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(scaleOf(i), 0.0f) << "waiting elements show no stale size";
    // -1 means not yet started. An element that never grows keeps it and fails the check below,
    // whose lowest accepted frame is 0.
    std::vector<int> startFrame(4, -1);
    for (int f = 1; f <= 120; ++f) {
        frames(1);
        for (int i = 0; i < 4; ++i)
            if (startFrame[i] < 0 && scaleOf(i) > 0.0f) startFrame[i] = f;
    }
    // Expected first frames are 1, 16, 31 and 46, with one frame of slack for rounding in the
    // summed time.
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(startFrame[i], 1 + 15 * i, 1) << "element " << i;
    ASSERT_TRUE(contents->CheckIdle());

    contents->TriggerTransition(true);
    frames(3);
    for (int i = 1; i < 4; ++i)
        EXPECT_FLOAT_EQ(scaleOf(i), scaleOf(0)) << "closing never waits";
    // Three frames have already run, so 3 + 7 = 10 frames of 1/60 s make the sixth of a second.
    EXPECT_EQ(framesUntil([&] { return contents->CheckIdle(); }), 7) << "1/6 s in all";
}

// With no element to finish, the request itself has to end the transition; no frame is ticked
// here.
TEST_F(TweenTest, AScaleTweenWithNoElementsComesToRestAtOnce) {
    contents->_objectsToTween.clear();
    contents->TriggerTransition(false);
    EXPECT_TRUE(contents->CheckIdle());
    EXPECT_TRUE(contents->CheckOpen());
}

TEST_F(TweenTest, AWindowOpensHeightThenWidthThenContentsAndClosesTheOtherWay) {
    window->TriggerTransition(true);  // the close flag is ignored: a closed window opens
    // The counter and both colours change with the request, before any frame has run.
    EXPECT_EQ(InputController::_openUIs, 1);
    EXPECT_EQ(opener->color, MasterController::Control->_selectedColour);
    EXPECT_EQ(icon->color, MasterController::Control->_selectedIconColour);

    frames(1);
    EXPECT_GT(size().y, 96.0f);
    EXPECT_FLOAT_EQ(size().x, 96.0f) << "height first";
    // Exact equality works only because the last step lands on the target itself rather than near
    // it.
    framesUntil([&] { return size().y == 600.0f; });
    frames(1);
    EXPECT_GT(size().x, 96.0f);
    // Waits on the window's own state, since CheckIdle also stays false while the contents move.
    framesUntil([&] { return window->_currentState == TweenBase::CurrentState::Idle; });
    EXPECT_EQ(size(), glm::vec2(800, 600));
    EXPECT_TRUE(window->CheckOpen());
    EXPECT_FALSE(window->CheckIdle()) << "the contents are still coming in";
    EXPECT_TRUE(elements[0]->activeSelf());
    framesUntil([&] { return window->CheckIdle(); });

    window->TriggerTransition(false);
    EXPECT_EQ(InputController::_openUIs, 0);
    EXPECT_EQ(opener->color, MasterController::Control->_defaultColour);
    frames(3);
    EXPECT_EQ(size(), glm::vec2(800, 600)) << "contents go first";
    framesUntil([&] { return contents->CheckIdle(); });
    frames(1);
    EXPECT_LT(size().x, 800.0f);
    EXPECT_FLOAT_EQ(size().y, 600.0f) << "then the width";
    framesUntil([&] { return window->CheckIdle(); });
    EXPECT_EQ(size(), glm::vec2(96, 96));
    EXPECT_FALSE(window->CheckOpen());
    EXPECT_FALSE(elements[0]->activeSelf());
}

TEST_F(TweenTest, AWindowIgnoresRequestsWhileItsContentsScaleOut) {
    window->TriggerTransition(false);
    framesUntil([&] { return window->CheckIdle(); });
    ASSERT_TRUE(window->CheckOpen());

    // The contents shrink on their own (a menu clearing the window): the window waits for them.
    contents->TriggerTransition(true);
    frames(1);
    // The window itself is open and at rest here, so only the busy contents can cause the request
    // to be dropped. An accepted one would have lowered the counter to 0.
    window->TriggerTransition(false);
    EXPECT_EQ(InputController::_openUIs, 1) << "ignored";
    EXPECT_TRUE(window->CheckOpen());

    // Closing the window: a request to reopen while the contents scale out is dropped too.
    framesUntil([&] { return window->CheckIdle(); });
    window->TriggerTransition(false);
    frames(1);
    window->TriggerTransition(false);
    // An accepted reopening would have raised the counter to 1 again and brought back the selected
    // colour.
    EXPECT_EQ(InputController::_openUIs, 0);
    EXPECT_EQ(opener->color, MasterController::Control->_defaultColour);
    framesUntil([&] { return window->CheckIdle(); });
    EXPECT_FALSE(window->CheckOpen());
    EXPECT_EQ(size(), glm::vec2(96, 96));
}

TEST_F(TweenTest, SlowMotionOpensAWindowInTheSameRealTime) {
    window->TriggerTransition(false);
    // Each tick passes the same real time step, so an equal number of frames means equal real
    // time.
    const int normal = framesUntil([&] { return window->CheckIdle(); });
    window->TriggerTransition(false);
    framesUntil([&] { return window->CheckIdle(); });

    // On scaled time, 0.1 would take about ten times as long, 10 would finish early, and 0 would
    // run into the 600-frame limit.
    for (float scale : {0.1f, 10.0f, 0.0f}) {
        SCOPED_TRACE(scale);
        wb::Time::setTimeScale(scale);
        window->TriggerTransition(false);
        EXPECT_EQ(framesUntil([&] { return window->CheckIdle(); }), normal);
        // The window toggles, so it must be closed again before the next scale can measure an
        // opening.
        window->TriggerTransition(false);
        framesUntil([&] { return window->CheckIdle(); });
    }
}
