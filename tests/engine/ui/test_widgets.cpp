// Pointer routing and widget behaviour, driven through the same input feed the window uses.
#include <gtest/gtest.h>

#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Widgets.h"

using namespace wb;

namespace {

struct Ui : ::testing::Test {
    void SetUp() override {
        Time::reset();
        Input::reset();
        SceneManager::reset();
        Screen::setSize(1920, 1080);  // canvas units equal pixels
        SceneManager::registerScene("ui", [this](Scene& s) {
            canvas = &s.createObject("Canvas");
            canvas->addComponent<Canvas>();
        });
        SceneManager::loadSceneNow("ui");
    }
    void TearDown() override {
        SceneManager::reset();
        Input::reset();
    }
    GameObject& widget(const char* name, glm::vec2 centre, glm::vec2 size, GameObject* parent = nullptr) {
        GameObject& g =
            SceneManager::activeScene()->createObject(name, &(parent ? parent : canvas)->transform());
        rectOf(g).setAnchored({0, 0}, size, centre);
        g.addComponent<Image>();
        return g;
    }
    void frame() { SceneManager::tick(1.0f / 60); }
    void press(glm::vec2 p) {
        Input::newFrame();
        Input::mouseButton(0, true, p);
        frame();
    }
    void drag(glm::vec2 p) {
        Input::newFrame();
        Input::mouseMove(p);
        frame();
    }
    void release(glm::vec2 p) {
        Input::newFrame();
        Input::mouseButton(0, false, p);
        frame();
    }
    GameObject* canvas = nullptr;
};

}  // namespace

TEST_F(Ui, ClickOnOverlappingPairReachesOnlyTheTop) {
    int bottomClicks = 0, topClicks = 0;
    auto& bottom = widget("bottom", {500, 500}, {200, 200}).addComponent<Button>();
    auto& top = widget("top", {550, 550}, {200, 200}).addComponent<Button>();  // later sibling: on top
    bottom.onClick.add([&] { ++bottomClicks; });
    top.onClick.add([&] { ++topClicks; });
    press({560, 560});
    release({560, 560});
    EXPECT_EQ(topClicks, 1);
    EXPECT_EQ(bottomClicks, 0);
    press({420, 420});  // only the bottom one is here
    release({420, 420});
    EXPECT_EQ(bottomClicks, 1);
    press({560, 560});
    release({900, 900});  // released away from the button: no click
    EXPECT_EQ(topClicks, 1);
}

TEST_F(Ui, FadedGroupThatTakesNoInputLetsThePressThrough) {
    GameObject& panel = widget("panel", {960, 540}, {400, 400});
    auto& cg = panel.addComponent<CanvasGroup>();
    int clicks = 0;
    widget("button", {960, 540}, {100, 100}, &panel).addComponent<Button>().onClick.add([&] { ++clicks; });
    Input::newFrame();
    Input::mouseMove({960, 540});
    EXPECT_TRUE(EventSystem::isPointerOverUI());
    cg.alpha = 0;
    cg.blocksRaycasts = false;
    cg.interactable = false;
    frame();
    EXPECT_FALSE(EventSystem::isPointerOverUI()) << "the world gets this press";
    press({960, 540});
    release({960, 540});
    EXPECT_EQ(clicks, 0);
    cg.blocksRaycasts = true;  // visible to the pointer again but not interactable: blocks, no click
    press({960, 540});
    EXPECT_TRUE(EventSystem::isPointerOverUI());
    release({960, 540});
    EXPECT_EQ(clicks, 0);
}

TEST_F(Ui, OverInterfaceTestIsRightOnTheEdges) {
    widget("box", {150, 150}, {100, 100});  // covers 100..200 on both axes
    struct Case {
        glm::vec2 p;
        bool over;
    };
    for (Case c : {Case{{100, 100}, true}, Case{{200, 200}, true}, Case{{99.5f, 150}, false},
                   Case{{150, 200.5f}, false}, Case{{150, 150}, true}}) {
        Input::newFrame();
        Input::mouseMove(c.p);
        frame();
        EXPECT_EQ(EventSystem::isPointerOverUI(), c.over) << c.p.x << "," << c.p.y;
    }
    // A press that starts on the interface stays the interface's while it wanders off.
    press({150, 150});
    drag({800, 800});
    EXPECT_TRUE(EventSystem::isPointerOverUI());
    release({800, 800});
    EXPECT_TRUE(EventSystem::isPointerOverUI())
        << "its release is still the interface's, not a tap on the world";
    Input::newFrame();
    frame();
    EXPECT_FALSE(EventSystem::isPointerOverUI());

    // Something shrunk to nothing is not there for the pointer, not even at the point it shrank to.
    widget("closed", {500, 500}, {0, 0});
    Input::newFrame();
    Input::mouseMove({500, 500});
    frame();
    EXPECT_FALSE(EventSystem::isPointerOverUI());
}

TEST_F(Ui, SliderClampsAndRaisesOnChange) {
    GameObject& g = widget("slider", {500, 100}, {400, 40});
    auto& s = g.addComponent<Slider>();
    s.minValue = 1;
    s.maxValue = 10;
    s.wholeNumbers = true;
    std::vector<float> seen;
    s.onValueChanged.add([&](float v) { seen.push_back(v); });
    s.setValue(42);
    EXPECT_EQ(s.value(), 10);
    s.setValue(-3);
    EXPECT_EQ(s.value(), 1);
    s.setValue(1);  // no change, no event
    s.setValue(4.6f);
    EXPECT_EQ(s.value(), 5);
    s.setValue(7, true);
    EXPECT_EQ(seen, (std::vector<float>{10, 1, 5}));
    press({300, 100});  // the left end
    EXPECT_EQ(s.value(), 1);
    drag({700, 100});   // the right end
    drag({2000, 100});  // beyond it: clamped
    release({2000, 100});
    EXPECT_EQ(s.value(), 10);
}

TEST_F(Ui, ScrollViewClampsToItsContent) {
    GameObject& view = widget("view", {500, 500}, {300, 300});
    view.addComponent<Mask>();
    auto& sr = view.addComponent<ScrollRect>();
    GameObject& content = widget("content", {0, 0}, {300, 900}, &view);
    RectTransform& cr = rectOf(content);
    cr.anchorMin = cr.anchorMax = {0.5f, 1};
    cr.pivot = {0.5f, 1};
    cr.anchoredPosition = {0, 0};
    sr.content = Ref<RectTransform>(cr);
    sr.inertia = false;
    // Drag the list up by far more than it holds, then let go: it springs back to its last row.
    press({500, 500});
    for (int y = 520; y <= 1500; y += 20)
        drag({500, static_cast<float>(y)});
    release({500, 1500});
    for (int i = 0; i < 240; ++i)
        frame();
    EXPECT_NEAR(cr.anchoredPosition.y, 600, 0.5f);
    EXPECT_NEAR(sr.normalizedPosition().y, 0.0f, 1e-3f);
    // And down past the top: back to the first row.
    press({500, 500});
    for (int y = 480; y >= -800; y -= 20)
        drag({500, static_cast<float>(y)});
    release({500, -800});
    for (int i = 0; i < 240; ++i)
        frame();
    EXPECT_NEAR(cr.anchoredPosition.y, 0, 0.5f);
    // A masked-away child is not hit.
    GameObject& below = widget("row", {150, -100}, {300, 50}, &content);  // outside the view
    (void)below;
    Input::newFrame();
    Input::mouseMove({500, 300});
    frame();
    EXPECT_FALSE(EventSystem::isPointerOverUI());
}

TEST_F(Ui, JoystickGivesDirectionAndMagnitude) {
    GameObject& g = widget("stick", {300, 300}, {200, 200});
    auto& j = g.addComponent<Joystick>();
    press({300, 300});
    EXPECT_NEAR(glm::length(j.value()), 0.0f, 1e-4f);
    drag({350, 300});
    EXPECT_NEAR(j.value().x, 0.5f, 1e-3f);
    drag({300, 900});
    EXPECT_NEAR(j.value().y, 1.0f, 1e-3f) << "clamped to the ring";
    release({300, 900});
    EXPECT_EQ(j.value(), glm::vec2(0));
    EXPECT_FALSE(j.held());
}
