/*
 * Checks how Graphics picks a quality level at start, turns it into render scale, post profile and
 * HDR, and stores it in the preferences. The shader level and the renderer name come from
 * replaceable functions, so a test imitates a device by setting them before it adds the component.
 * Level and pipeline are static and the preferences are shared, so adding another Graphics in a
 * second scene acts as the next start of the game.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/Prefs.h"
#include "game/core/Graphics.h"

namespace {

class GraphicsTest : public ::testing::Test {
  protected:
    // Static values outlive a test, so level, pipeline and preferences are put back first. The
    // sleep setting starts as false so that the first-start test can see Graphics switch it on.
    void SetUp() override {
        wb::Prefs::useMemory();
        Graphics::_graphicsLevel = 1;
        Graphics::renderPipeline = {};
        wb::Time::reset();
        wb::Screen::setNeverSleep(false);
    }
    // Drops the imitated device, so its shader level and renderer name do not reach the next test.
    void TearDown() override {
        Graphics::shaderLevelSource = nullptr;
        Graphics::rendererNameSource = nullptr;
        wb::Prefs::useMemory();
    }
    // The source has to be in place before addComponent, because the level is chosen while the
    // component is being added: callers read the result without ticking the scene.
    Graphics& start(int shaderLevel) {
        Graphics::shaderLevelSource = [shaderLevel] { return shaderLevel; };
        return scene.createObject("Persistent").addComponent<Graphics>();
    }

    wb::Scene scene{"graphics"};
};

}  // namespace

TEST_F(GraphicsTest, FirstStartOnAnOlderDeviceRunsAtLevelOne) {
    start(30);
    EXPECT_FALSE(Graphics::GLES3);
    EXPECT_EQ(Graphics::_graphicsLevel, 1);
    EXPECT_FLOAT_EQ(Graphics::renderPipeline.renderScale, 0.5f);
    EXPECT_EQ(Graphics::renderPipeline.postProfile, wb::PostProfile::Low);
    EXPECT_FALSE(Graphics::renderPipeline.hdr);
    // The fallback of -1 is no valid answer here, so reading 1 proves that the level was written
    // and not just defaulted.
    EXPECT_EQ(wb::Prefs::getInt("Resolution", -1), 1);
    EXPECT_EQ(wb::Prefs::getString("Version"), wb::AppInfo::version());
    // A level the game picked itself leaves no override. That key is written when the player steps
    // the level, and a software renderer start depends on the difference.
    EXPECT_FALSE(wb::Prefs::hasKey("GraphicsOverride"));
    EXPECT_EQ(wb::Time::targetFrameRate(), 60);
    EXPECT_TRUE(wb::Screen::neverSleep());
}

TEST_F(GraphicsTest, FirstStartOnAnEs3DeviceRunsAtLevelTwoAndAStoredLevelWins) {
    start(35);
    EXPECT_TRUE(Graphics::GLES3);
    EXPECT_EQ(Graphics::_graphicsLevel, 2);
    EXPECT_FLOAT_EQ(Graphics::renderPipeline.renderScale, 0.75f);

    wb::Prefs::setInt("Resolution", 3);
    wb::Scene next("next");
    Graphics::shaderLevelSource = [] { return 30; };
    // Shader level 30 alone would give level 1 and the previous start left 2, so 3 can only come
    // from the stored value.
    next.createObject("Persistent").addComponent<Graphics>();
    EXPECT_EQ(Graphics::_graphicsLevel, 3) << "the stored level beats the device default";
    EXPECT_FLOAT_EQ(Graphics::renderPipeline.renderScale, 1.0f);
}

TEST_F(GraphicsTest, ChangeGraphicsAppliesTheLevelTableAndStoresTheLevel) {
    Graphics& g = start(35);
    struct Case {
        int level;
        float scale;
        wb::PostProfile profile;
        bool hdr;
    };
    // Levels of 1 and below share the lowest settings, yet the number is stored as it is: -3 is
    // saved as -3. The fallback of -99 matches none of the levels.
    const Case cases[] = {
        {-3, 0.5f, wb::PostProfile::Low, false}, {0, 0.5f, wb::PostProfile::Low, false},
        {1, 0.5f, wb::PostProfile::Low, false},  {2, 0.75f, wb::PostProfile::High, true},
        {3, 1.0f, wb::PostProfile::High, true},
    };
    for (const Case& c : cases) {
        Graphics::_graphicsLevel = c.level;
        g.ChangeGraphics();
        SCOPED_TRACE(c.level);
        EXPECT_FLOAT_EQ(Graphics::renderPipeline.renderScale, c.scale);
        EXPECT_EQ(Graphics::renderPipeline.postProfile, c.profile);
        EXPECT_EQ(Graphics::renderPipeline.hdr, c.hdr);
        EXPECT_EQ(wb::Prefs::getInt("Resolution", -99), c.level);
    }
    // Beyond 3 the scale stays where it was.
    Graphics::_graphicsLevel = 2;
    // Level 2 sets the scale to 0.75 first. Level 6 then leaves that 0.75 alone but still gets the
    // high profile and HDR.
    g.ChangeGraphics();
    Graphics::_graphicsLevel = 6;
    g.ChangeGraphics();
    EXPECT_FLOAT_EQ(Graphics::renderPipeline.renderScale, 0.75f);
    EXPECT_EQ(Graphics::renderPipeline.postProfile, wb::PostProfile::High);
    EXPECT_TRUE(Graphics::renderPipeline.hdr);
}

TEST_F(GraphicsTest, TheMenuButtonWrapsAtItsPipCountAndCopiesTheOverride) {
    Graphics& g = start(30);
    // Starts at level 1 with four pips: 2, 3, then 4 wraps to 0, then 1 and 2.
    const int expected[] = {2, 3, 0, 1, 2};
    for (int want : expected) {
        g.StepGraphicsLevel(4);
        EXPECT_EQ(Graphics::_graphicsLevel, want);
        EXPECT_EQ(wb::Prefs::getInt("Resolution", -1), want);
        EXPECT_EQ(wb::Prefs::getInt("GraphicsOverride", -1), want);
    }
    Graphics::_graphicsLevel = 1;
    g.StepGraphicsLevel(2);
    EXPECT_EQ(Graphics::_graphicsLevel, 0) << "a two-pip screen wraps after level 1";
}

TEST_F(GraphicsTest, ASoftwareRendererStartsAtTheLowestLevelUnlessThePlayerChoseOne) {
    EXPECT_TRUE(Graphics::IsSoftwareRenderer("llvmpipe (LLVM 15.0.6, 256 bits)"));
    EXPECT_TRUE(Graphics::IsSoftwareRenderer("Google SwiftShader"));
    EXPECT_FALSE(Graphics::IsSoftwareRenderer("Mali-G78"));
    EXPECT_FALSE(Graphics::IsSoftwareRenderer(""));

    Graphics::rendererNameSource = [] { return std::string("llvmpipe (LLVM 15.0.6, 256 bits)"); };
    // There is no override beside this 2, so the software renderer wins and the level drops to 0,
    // although shader level 35 would give 2 on its own.
    wb::Prefs::setInt("Resolution", 2);  // stored by an earlier start, not chosen
    start(35);
    EXPECT_EQ(Graphics::_graphicsLevel, 0);
    EXPECT_EQ(wb::Prefs::getInt("Resolution", -1), 0);

    // The player steps the level from the menu: that choice is kept on the next start.
    Graphics& g = *scene.findObjectsOfType<Graphics>().front();
    // Stepping from 0 to 1 also writes the override, which is why the next start keeps 1 with the
    // same software renderer still reported.
    g.StepGraphicsLevel(4);
    EXPECT_EQ(Graphics::_graphicsLevel, 1);
    wb::Scene next("next");
    next.createObject("Persistent").addComponent<Graphics>();
    EXPECT_EQ(Graphics::_graphicsLevel, 1);

    // A hardware renderer keeps the stored level.
    wb::Prefs::useMemory();
    wb::Prefs::setInt("Resolution", 3);
    Graphics::rendererNameSource = [] { return std::string("Mali-G78"); };
    wb::Scene third("third");
    third.createObject("Persistent").addComponent<Graphics>();
    EXPECT_EQ(Graphics::_graphicsLevel, 3);
}

TEST_F(GraphicsTest, TheStarfieldIsBuiltAtTheSizeTheLevelDraws) {
    // The sizes are 1024 times the level's render scale: 0.5 gives 512, 0.75 gives 768 and 1.0
    // gives 1024. ChangeGraphics is not called here, so the size follows the level and not the
    // pipeline's current scale.
    const int expected[] = {512, 512, 768, 1024, 1024};
    for (int level = 0; level < 5; ++level) {
        Graphics::_graphicsLevel = level;
        EXPECT_EQ(Graphics::StarfieldFaceSize(), expected[level]) << "level " << level;
    }
}
