// The hexagon screen transition and its handshake with scene loading, driven frame by frame through
// the scene manager with scenes that each carry the persistent objects, as the designer's do.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/core/MasterController.h"
#include "game/core/ScreenTransitionFlags.h"
#include "game/ui/ScreenTransition.h"

namespace {

// The animation checks count in these frames, so 200 of them are 3.3 seconds, time enough for a
// cover and the reveal after it.
constexpr float kFrame = 1.0f / 60.0f;

// Runs real scene loads with the transition in place. The first scene's master and transition
// persist, while every later scene brings copies of both that must give way, so the pointers taken
// in SetUp stay the ones to test.
class ScreenTransitionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        wb::Time::reset();
        wb::SceneManager::reset();
        wb::Screen::setSize(1920, 1080);
        MasterController::Control.reset();
        ScreenTransition::Instance.reset();
        ScreenTransitionFlags::_sceneTransition = false;
        ScreenTransitionFlags::_transition = false;
        ScreenTransitionFlags::_present = false;
        for (const char* name : {"menu", "planet", "solar"}) {
            wb::SceneManager::registerScene(name, [](wb::Scene& s) {
                s.createObject("Master").addComponent<MasterController>();
                ScreenTransition::create(s);
                s.createObject("SceneThing");
            });
        }
        // Records the order in which scenes arrive. The list is cleared at the end of SetUp, so it
        // holds only the loads a test asks for itself.
        wb::SceneManager::sceneLoaded().add([this](wb::Scene& s) { loaded.push_back(s.name()); });
        ASSERT_TRUE(wb::SceneManager::loadSceneNow("menu"));
        master = MasterController::Control.get();
        transition = ScreenTransition::Instance.get();
        // A fatal failure in SetUp makes the test body be skipped, so the bodies can use both
        // pointers without checking them.
        ASSERT_NE(master, nullptr);
        ASSERT_NE(transition, nullptr);
        loaded.clear();
    }
    void TearDown() override {
        wb::SceneManager::reset();
        ScreenTransitionFlags::_sceneTransition = false;
        ScreenTransitionFlags::_transition = false;
        ScreenTransitionFlags::_present = false;
        wb::Time::reset();
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i)
            wb::SceneManager::tick(kFrame);
    }
    static std::string active() { return wb::SceneManager::activeScene()->name(); }
    // Smallest and largest hex scale over the whole field.
    std::pair<float, float> hexScales() const {
        // The start values lie outside every real scale. With no live hexagon they come back
        // unchanged and match neither (0, 0), a clear screen, nor (1, 1), a full cover, so an
        // empty field cannot pass as either.
        float lo = 1e9f, hi = -1e9f;
        for (const auto& hex : transition->_hexes) {
            if (!hex) continue;
            lo = std::min(lo, hex->localScale().x);
            hi = std::max(hi, hex->localScale().x);
        }
        return {lo, hi};
    }

    MasterController* master = nullptr;
    ScreenTransition* transition = nullptr;
    std::vector<std::string> loaded;
};

}  // namespace

TEST_F(ScreenTransitionTest, TheFirstSceneIsShownWithoutAnyAnimation) {
    // The first scene's load would otherwise start a reveal with nothing covering the screen.
    EXPECT_FALSE(transition->_firstOpen) << "consumed by the first scene's notification";
    frames(30);
    EXPECT_FALSE(transition->_transition);
    EXPECT_EQ(hexScales(), std::make_pair(0.0f, 0.0f));
    EXPECT_TRUE(ScreenTransitionFlags::_present);
    // The field is stored as whole columns of equal length; the check on the length rules out an
    // empty field, for which the product would also agree.
    EXPECT_EQ(transition->_hexes.size(), transition->_hexColumn.size() * transition->_columnLength);
    EXPECT_GT(transition->_columnLength, 0);
}

// LoadScene raises _sceneTransition, the cover runs while it is up, and the scene changes only
// after the full cover has lowered it. The new scene's arrival then starts the reveal.
TEST_F(ScreenTransitionTest, ALoadRunsBehindTheCoverAndASecondRequestMeanwhileIsDropped) {
    master->LoadScene("planet");
    frames(1);
    EXPECT_TRUE(transition->_transition) << "the flag starts the cover";
    EXPECT_TRUE(transition->_swipeOn);
    EXPECT_TRUE(ScreenTransitionFlags::_transition);

    // The odd speed makes the one effect of the dropped request visible: the time scale returns to
    // 1 although no second load follows.
    wb::Time::setTimeScale(10.0f);
    master->LoadScene("solar");
    EXPECT_FLOAT_EQ(wb::Time::timeScale(), 1.0f) << "only the time scale is reset";

    // The old scene stays until the last column is full.
    int covering = 0;
    // The limit of 600 frames, ten seconds, turns a cover that never ends into a failure instead
    // of a hang.
    while (ScreenTransitionFlags::_sceneTransition && covering < 600) {
        EXPECT_EQ(active(), "menu");
        frames(1);
        ++covering;
    }
    EXPECT_EQ(hexScales(), std::make_pair(1.0f, 1.0f)) << "the whole screen is covered";
    // Accepts about 63 to 93 frames, which leaves room for small changes in the timing of the
    // columns.
    EXPECT_NEAR(covering * kFrame, 1.3f, 0.25f);

    frames(2);
    EXPECT_EQ(active(), "planet");
    EXPECT_EQ(loaded, std::vector<std::string>{"planet"});
    EXPECT_TRUE(transition->_transition) << "the new scene's notification starts the reveal";
    EXPECT_FALSE(transition->_swipeOn);

    frames(120);
    EXPECT_FALSE(transition->_transition);
    EXPECT_FALSE(ScreenTransitionFlags::_transition);
    EXPECT_EQ(hexScales(), std::make_pair(0.0f, 0.0f));
    EXPECT_EQ(ScreenTransition::Instance.get(), transition) << "the first transition survives";
    EXPECT_EQ(wb::SceneManager::findObjectsOfType<ScreenTransition>().size(), 1u);
    EXPECT_EQ(active(), "planet") << "the dropped request never loads";
}

TEST_F(ScreenTransitionTest, ARequestWhileTheRevealRunsIsIgnored) {
    master->LoadScene("planet");
    frames(200);
    ASSERT_EQ(active(), "planet");
    // Called by hand, StartTransition covers a clear screen and no load follows, so the cover
    // stays. The second call then runs the other way, which gives the test a reveal to interrupt.
    transition->StartTransition();  // cover again by hand, then reveal
    frames(200);
    transition->StartTransition();
    frames(2);
    ASSERT_TRUE(transition->_transition);
    master->LoadScene("solar");
    frames(200);
    EXPECT_EQ(active(), "planet");
}

TEST_F(ScreenTransitionTest, AReloadWithoutTheCoverLeavesTheScreenClear) {
    // ResetScene loads the same scene again with no cover, so the scene's arrival must not start a
    // reveal over a clear screen.
    master->ResetScene();
    frames(60);
    EXPECT_EQ(loaded, std::vector<std::string>{"menu"});
    EXPECT_FALSE(transition->_transition);
    EXPECT_EQ(hexScales(), std::make_pair(0.0f, 0.0f));
    master->LoadScene("solar");
    frames(200);
    EXPECT_EQ(active(), "solar") << "later loads still run their cover and reveal";
    EXPECT_EQ(hexScales(), std::make_pair(0.0f, 0.0f));
}

TEST_F(ScreenTransitionTest, AnUnknownSceneIsLoggedAndLeavesTheScreenUncovered) {
    // The capture has to exist before the request, or the error would be logged unseen.
    wb::LogCapture log;
    master->LoadScene("nowhere");
    frames(200);
    EXPECT_TRUE(log.contains(wb::LogLevel::Error, "scene 'nowhere' is not in the scene list"));
    EXPECT_EQ(active(), "menu");
    EXPECT_EQ(hexScales(), std::make_pair(0.0f, 0.0f)) << "nothing is left covering the screen";
    EXPECT_FALSE(transition->_transition);
    // A failed load must lower both flags again, since the next request is expected to run as if
    // this one had never been made.
    EXPECT_FALSE(ScreenTransitionFlags::_sceneTransition);
    EXPECT_FALSE(master->_sceneLoading);
    master->LoadScene("solar");
    frames(200);
    EXPECT_EQ(active(), "solar") << "the next load runs its cover and reveal";
    EXPECT_EQ(hexScales(), std::make_pair(0.0f, 0.0f));
}

TEST_F(ScreenTransitionTest, TheTransitionRunsInRealTime) {
    // With a time scale of 0 game time stands still, so only an animation driven by real time can
    // finish.
    wb::Time::setTimeScale(0.0f);
    transition->StartTransition();
    frames(200);
    EXPECT_FALSE(transition->_transition) << "a paused game still finishes its cover";
    EXPECT_EQ(hexScales(), std::make_pair(1.0f, 1.0f));
}

TEST_F(ScreenTransitionTest, WithTheTransitionGoneLoadsNoLongerWaitForACover) {
    transition->gameObject().destroy();
    frames(1);
    EXPECT_FALSE(ScreenTransitionFlags::_present);
    EXPECT_FALSE(ScreenTransition::Instance);
    master->LoadScene("solar");
    // Four frames are far fewer than the 1.3 seconds a cover takes, so the load cannot have waited
    // for one.
    frames(4);
    EXPECT_EQ(active(), "solar");
}

TEST(ScreenTransitionSprite, TheHexagonIsOpaqueInsideAndClearBeyondItsEdges) {
    // A regular hexagon with a flat top is about 0.866 times as high as it is wide, and 128 times
    // that is 110.9, hence 111.
    const int w = 128, h = 111;
    const std::vector<std::uint8_t> px = ScreenTransition::hexagonPixels(w, h);
    ASSERT_EQ(px.size(), static_cast<std::size_t>(w * h * 4));
    // A pixel is four bytes with alpha last, and rows follow one another without padding.
    auto alpha = [&](int x, int y) { return px[(static_cast<std::size_t>(y) * w + x) * 4 + 3]; };
    EXPECT_EQ(alpha(w / 2, h / 2), 255);
    EXPECT_EQ(alpha(w / 2, 2), 255) << "the flat top reaches the edge";
    EXPECT_EQ(alpha(2, h / 2), 255) << "so does the side corner";
    EXPECT_EQ(alpha(0, 0), 0);
    EXPECT_EQ(alpha(w - 1, h - 1), 0);
    // At (16, 108) the point is close to the flat edge, which begins about a quarter of the width
    // in, near x = 32, so it falls outside the slanted side.
    EXPECT_EQ(alpha(w / 8, h - 3), 0) << "the slanted side cuts the corner";
    EXPECT_LT(px[(static_cast<std::size_t>(h / 2) * w + w / 2) * 4], 40) << "a dark slate face";
}
