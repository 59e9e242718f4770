// The creator's colour picker and shader sliders: colour and hue/saturation/value round trips, the
// square and the hue bar pinned at their edges, presets, and sliders with and without a global.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Shader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "game/creator/ColourPicker.h"
#include "game/creator/SliderUpdate.h"
#include "tests/support/FrameStep.h"

namespace {

TEST(ColourPickerHsv, ColoursRoundTripThroughHueSaturationAndValue) {
    struct Case {
        glm::vec3 rgb, hsv;
    };
    // Hue is a fraction of a full turn, so green lies at 1/3. A component of -1 is not compared;
    // those rows pin only the value, which is the largest channel, such as 0.4. Greys have no hue
    // of their own and are expected to give 0.
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 1}},
        {{0, 1, 0}, {1.0f / 3, 1, 1}},
        {{0, 0, 1}, {2.0f / 3, 1, 1}},
        {{1, 1, 0}, {1.0f / 6, 1, 1}},
        {{1, 0, 1}, {5.0f / 6, 1, 1}},
        {{0.5f, 0.5f, 0.5f}, {0, 0, 0.5f}},
        {{0, 0, 0}, {0, 0, 0}},
        {{1, 1, 1}, {0, 0, 1}},
        {{0.286f, 0.4f, 0.211f}, {-1, -1, 0.4f}},
        {{0.09f, 0.192f, 0.321f}, {-1, -1, 0.321f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rgb.r << "," << c.rgb.g << "," << c.rgb.b);
        const glm::vec3 hsv = ColourPicker::HsvOf(c.rgb);
        for (int k = 0; k < 3; ++k)
            if (c.hsv[k] >= 0) {
                EXPECT_NEAR(hsv[k], c.hsv[k], 1e-5f) << k;
            }
        EXPECT_GE(hsv.x, 0.0f);
        // Hue from a colour stays below 1, so red comes out as 0 and not as 1.
        EXPECT_LT(hsv.x, 1.0f);
        const glm::vec4 back = ColourPicker::ColourOf(hsv);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(back[k], c.rgb[k], 1e-5f);
        EXPECT_EQ(back.a, 1.0f) << "a picked colour is opaque";
    }
    // The opposite direction must still accept 1, because the right end of the hue bar produces
    // it.
    EXPECT_EQ(ColourPicker::ColourOf({1.0f, 1, 1}), ColourPicker::ColourOf({0.0f, 1, 1})) << "hue 1 is red";
}

// Builds a picker with its square, hue bar, markers, swatch and preset, and wires the references
// by hand. Tests then call the picker's methods with canvas positions and read the results from
// HSV, the marker positions, the image colours and the shader global.
class PickerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Shader globals are shared between tests, so a colour left by an earlier one could
        // satisfy a check here.
        wb::Shader::clearGlobals();
        scene.build([&] {
            wb::GameObject& root = scene.createObject("Canvas");
            root.addComponent<wb::Canvas>();
            wb::rectOf(root).sizeDelta = {1920, 1080};
            auto image = [&](const char* name, wb::GameObject& parent, glm::vec2 size, glm::vec2 pos) {
                wb::GameObject& g = scene.createObject(name, &parent.transform());
                wb::RectTransform& r = wb::rectOf(g);
                r.sizeDelta = size;
                r.anchoredPosition = pos;
                return &g.addComponent<wb::Image>();
            };
            wb::GameObject& window = scene.createObject("Picker", &root.transform());
            picker = &window.addComponent<ColourPicker>();
            // Both the square and the hue bar are 480 wide, so a full 0 to 1 range spans 480
            // units, from -240 to 240 around the centre. They sit away from the window's centre,
            // which exposes code that forgets their offset.
            square = image("Square", window, {480, 480}, {-100, 50});
            squareMarker = image("Marker", square->gameObject(), {40, 40}, {0, 0});
            hue = image("Hue", window, {480, 56}, {-100, -300});
            // The height of 7 is deliberately not zero, so a test can tell whether moving the
            // marker sideways preserves it.
            hueMarker = image("Marker", hue->gameObject(), {18, 72}, {0, 7});
            swatch = image("Swatch", window, {96, 96}, {400, 0});
            preset = image("Preset", window, {96, 96}, {400, 200});
        });
        picker->_colourGradient = wb::Ref<wb::Image>(square);
        picker->_colourPickerPos = wb::Ref<wb::Image>(squareMarker);
        picker->_hueGradient = wb::Ref<wb::Image>(hue);
        picker->_huePickerPos = wb::Ref<wb::Image>(hueMarker);
        picker->SetColourString("_GroundColour");
        // The colour must be set before SetColourImage, which reads it into HSV and places the
        // markers.
        swatch->color = wb::Color(0.2f, 0.6f, 0.3f, 1);
        picker->SetColourImage(swatch);
    }
    // Gives the middle of an image in canvas coordinates, the space in which ColourSelect and
    // SetHue take their positions. An offset added to it is therefore a distance from the middle
    // of the square or bar.
    glm::vec2 centre(const wb::Image* image) const {
        const wb::Rect r = image->rect().canvasRect();
        return {r.x + r.width / 2, r.y + r.height / 2};
    }

    // The scene owns the objects behind the raw pointers below, so these stay usable as long as
    // the fixture lives.
    wb::Scene scene{"picker"};
    ColourPicker* picker = nullptr;
    wb::Image *square = nullptr, *squareMarker = nullptr, *hue = nullptr, *hueMarker = nullptr,
              *swatch = nullptr, *preset = nullptr;
};

TEST_F(PickerTest, TheSwatchsColourIsReadInAndTheMarkersFollowIt) {
    const glm::vec3 hsv = ColourPicker::HsvOf({0.2f, 0.6f, 0.3f});
    EXPECT_NEAR(picker->HSV.x, hsv.x, 1e-6f);
    // Markers sit at (component - 0.5) * 480. For this swatch, saturation 0.667 gives 80, value
    // 0.6 gives 48 and hue 0.375 gives -60.
    EXPECT_NEAR(squareMarker->rect().anchoredPosition.x, (hsv.y - 0.5f) * 480, 1e-3f);
    EXPECT_NEAR(squareMarker->rect().anchoredPosition.y, (hsv.z - 0.5f) * 480, 1e-3f);
    EXPECT_NEAR(hueMarker->rect().anchoredPosition.x, (hsv.x - 0.5f) * 480, 1e-3f);
    EXPECT_FLOAT_EQ(hueMarker->rect().anchoredPosition.y, 7) << "the hue marker keeps its height";
    const glm::vec4 pure = ColourPicker::ColourOf({hsv.x, 1, 1});
    EXPECT_NEAR(square->color.g, pure.g, 1e-6f) << "the square shows the pure hue";
}

TEST_F(PickerTest, DraggingPastTheSquaresEdgePinsSaturationAndValue) {
    picker->SetSelect(true);
    // 120 / 480 + 0.5 gives a saturation of 0.75, and -60 / 480 + 0.5 gives a value of 0.375.
    picker->ColourSelect(centre(square) + glm::vec2(120, -60));
    EXPECT_NEAR(picker->HSV.y, 0.75f, 1e-5f);
    EXPECT_NEAR(picker->HSV.z, 0.375f, 1e-5f);
    EXPECT_EQ(wb::Shader::getGlobalVector("_GroundColour"), ColourPicker::ColourOf(picker->HSV));
    EXPECT_EQ(swatch->color.r, ColourPicker::ColourOf(picker->HSV).r) << "the swatch shows the pick";
    // Unclamped, 900 / 480 + 0.5 would be 2.375. Saturation and value have to be limited before
    // the marker is placed, or it would leave the square.
    picker->ColourSelect(centre(square) + glm::vec2(900, -900));
    EXPECT_EQ(picker->HSV.y, 1.0f);
    EXPECT_EQ(picker->HSV.z, 0.0f);
    EXPECT_EQ(squareMarker->rect().anchoredPosition, glm::vec2(240, -240)) << "the marker stops at the edge";
    picker->ColourSelect(centre(square) + glm::vec2(-900, 900));
    EXPECT_EQ(picker->HSV.y, 0.0f);
    EXPECT_EQ(picker->HSV.z, 1.0f);
    // With saturation 0 and value 1 the colour is white whatever the hue, so the hue read from the
    // swatch does not matter here.
    EXPECT_EQ(wb::Shader::getGlobalVector("_GroundColour"), glm::vec4(1, 1, 1, 1));
}

TEST_F(PickerTest, TheHueBarsEndsAreHueZeroAndOneAndBothAreRed) {
    picker->ColourSelect(centre(square) + glm::vec2(240, 240));  // full saturation and value
    // Because saturation and value are both 1 by now, the global is the pure hue and can be
    // compared exactly with red.
    picker->SetHue(centre(hue) + glm::vec2(-1000, 0));
    EXPECT_EQ(picker->HSV.x, 0.0f);
    EXPECT_EQ(wb::Shader::getGlobalVector("_GroundColour"), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(hueMarker->rect().anchoredPosition.x, -240);
    picker->SetHue(centre(hue) + glm::vec2(1000, 0));
    // Hue must stay 1 here and not wrap to 0, although the colour is the same: at 0 the marker
    // would jump from the right end, 240, to the left end, -240.
    EXPECT_EQ(picker->HSV.x, 1.0f);
    EXPECT_EQ(wb::Shader::getGlobalVector("_GroundColour"), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(hueMarker->rect().anchoredPosition.x, 240);
    // 80 units right of the middle is hue 0.667, which is blue.
    picker->SetHue(centre(hue) + glm::vec2(80, 0));
    EXPECT_NEAR(picker->HSV.x, 0.5f + 80.0f / 480, 1e-5f);
    EXPECT_EQ(square->color.r, ColourPicker::ColourOf({picker->HSV.x, 1, 1}).r);
}

TEST_F(PickerTest, APresetChangesThePlanetAtOnceAndMovesBothMarkers) {
    preset->color = wb::Color(0.0f, 0.5f, 1.0f, 1);
    picker->ColourSelectButton(preset);
    EXPECT_EQ(wb::Shader::getGlobalVector("_GroundColour"), glm::vec4(0.0f, 0.5f, 1.0f, 1));
    EXPECT_EQ(swatch->color.b, 1.0f);
    // This preset has hue 0.583, saturation 1 and value 1, so the hue marker belongs at 40 and the
    // square's marker in the corner at (240, 240).
    const glm::vec3 hsv = ColourPicker::HsvOf({0.0f, 0.5f, 1.0f});
    EXPECT_NEAR(hueMarker->rect().anchoredPosition.x, (hsv.x - 0.5f) * 480, 1e-3f);
    EXPECT_NEAR(squareMarker->rect().anchoredPosition.x, (hsv.y - 0.5f) * 480, 1e-3f);
    EXPECT_NEAR(squareMarker->rect().anchoredPosition.y, (hsv.z - 0.5f) * 480, 1e-3f);
}

// Builds one slider with its SliderUpdate per test and follows a value from the slider through the
// listener to the shader global, including showing, hiding and resetting.
class SliderTest : public ::testing::Test {
  protected:
    // Creates the hidden strip with its slider, the button and the component, then steps one frame
    // so that the component can start. The returned reference belongs to the scene and lasts as
    // long as the fixture.
    SliderUpdate& make(const std::string& parameter, float lo, float hi, float def) {
        SliderUpdate* out = nullptr;
        scene.build([&] {
            wb::GameObject& strip = scene.createObject("Strip");
            wb::GameObject& track = scene.createObject("Track", &strip.transform());
            track.addComponent<wb::Image>();
            auto& slider = track.addComponent<wb::Slider>();
            slider.minValue = lo;
            slider.maxValue = hi;
            wb::GameObject& button = scene.createObject("Button");
            auto& image = button.addComponent<wb::Image>();
            // The component gets an object of its own, outside the strip, so hiding the strip does
            // not deactivate it.
            wb::GameObject& owner = scene.createObject("Owner");
            out = &owner.addComponent<SliderUpdate>();
            out->_shaderValue = parameter;
            out->_defaultValue = def;
            out->_slider = wb::Ref<wb::Slider>(&slider);
            out->_sliderObject = wb::Ref<wb::GameObject>(&strip);
            out->_sliderButton = wb::Ref<wb::Image>(&image);
            // The listener outlives this function, so it needs a copy of the pointer; a reference
            // to the local variable out would dangle.
            SliderUpdate* u = out;
            slider.onValueChanged.add([u](float) { u->UpdateSliderVal(); });
            // Starting hidden makes the first ElementDisplay call show the strip.
            strip.setActive(false);
        });
        // The default reaches the global only once the scene has run, so without this step the
        // first check would fail.
        wbtest::stepFrame(scene, 0.016f);
        return *out;
    }
    void SetUp() override { wb::Shader::clearGlobals(); }
    wb::Scene scene{"sliders"};
};

TEST_F(SliderTest, AClimateSliderStartsAtItsDefaultWritesItsGlobalWithinItsBoundsAndResets) {
    SliderUpdate& s = make("_Temperature", 0.0f, 1.0f, 0.85f);
    EXPECT_FLOAT_EQ(wb::Shader::getGlobalFloat("_Temperature"), 0.85f) << "written when the scene starts";
    s._slider->setValue(0.3f);
    EXPECT_FLOAT_EQ(wb::Shader::getGlobalFloat("_Temperature"), 0.3f);
    s._slider->setValue(7.0f);
    EXPECT_FLOAT_EQ(wb::Shader::getGlobalFloat("_Temperature"), 1.0f) << "never beyond the slider's range";
    s._slider->setValue(-7.0f);
    EXPECT_FLOAT_EQ(wb::Shader::getGlobalFloat("_Temperature"), 0.0f);
    s.SetSliderValue(0.6f);
    EXPECT_FLOAT_EQ(wb::Shader::getGlobalFloat("_Temperature"), 0.6f) << "the save loader's path";
    // Without arguments the call toggles, here from hidden to shown.
    s.ElementDisplay();
    EXPECT_TRUE(s.Shown());
    EXPECT_EQ(s._sliderButton->color, wb::Color::hex(0x38BDF8)) << "lit while it shows";
    // The first argument forces the strip closed, and the second decides whether the value also
    // returns to its default.
    s.ElementDisplay(true, false);
    EXPECT_FALSE(s.Shown());
    EXPECT_FLOAT_EQ(s.Value(), 0.6f) << "a plain close keeps the value";
    // The strip is already closed at this point, so the reset has to work without it being
    // visible.
    s.ElementDisplay(true, true);
    EXPECT_FLOAT_EQ(s.Value(), 0.85f);
    EXPECT_FLOAT_EQ(wb::Shader::getGlobalFloat("_Temperature"), 0.85f);
}

TEST_F(SliderTest, ASliderWithoutAGlobalShowsAndHidesButNeverWritesOrResets) {
    SliderUpdate& s = make("", 0.0f, 1.0f, 0.5f);
    // Gives another global a known value, so that a stray write by this slider would show in the
    // check at the end.
    wb::Shader::setGlobalFloat("_Temperature", 0.25f);
    s._slider->setValue(0.9f);
    s.ElementDisplay();
    EXPECT_TRUE(s.Shown());
    s.ElementDisplay();
    EXPECT_FALSE(s.Shown());
    // The same call that restored 0.85 in the previous test must leave 0.9 here, although a
    // default of 0.5 was set.
    s.ElementDisplay(true, true);
    EXPECT_FLOAT_EQ(s.Value(), 0.9f) << "no default to return to";
    EXPECT_FLOAT_EQ(wb::Shader::getGlobalFloat("_Temperature"), 0.25f);
    EXPECT_FLOAT_EQ(wb::Shader::getGlobalFloat(""), 0.0f);
}

}  // namespace
