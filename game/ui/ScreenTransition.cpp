#include "game/ui/ScreenTransition.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace {

constexpr float kColumnsPerSecond = 20.0f;  // a new column starts every 1/20 s
constexpr float kApproachRate = 8.0f;       // each column closes in on its target at 8 per second
// The targets lie just past the ends so the clamped value reaches exactly 1 or 0 in finite time.
constexpr float kCoverTarget = 1.01f;
constexpr float kRevealTarget = -0.01f;

// The field covers this many canvas units around the centre: every landscape phone up to about 2.3:1
// and tablets down to 4:3 at the reference height.
constexpr float kFieldWidth = 2560.0f;
constexpr float kFieldHeight = 1440.0f;
constexpr float kHexRadius = 120.0f;  // centre to corner of a flat-topped hex
// Hexes are drawn a little larger than their cell so the soft edges of neighbours overlap instead of
// letting the scene show through the seams.
constexpr float kHexOverlap = 1.05f;

// Real seconds: the transition runs at the same pace in slow motion, fast-forward and pause.
float realDeltaTime() {
    return wb::Time::unscaledDeltaTime();
}

}  // namespace

void ScreenTransition::awake() {
    if (ScreenTransition* live = Instance.get(); live && live != this) {
        duplicate_ = true;
        gameObject().destroy();
        return;
    }
    Instance = this;
    ScreenTransitionFlags::_present = true;
    wb::SceneManager::dontDestroyOnLoad(transform().root().gameObject());

    _columnTransition.assign(_hexColumn.size(), 0.0f);
    _columnLength = 0;
    if (!_hexColumn.empty())
        if (wb::Transform* first = _hexColumn.front().get()) _columnLength = first->childCount();
    _hexes.assign(_hexColumn.size() * static_cast<std::size_t>(_columnLength), {});
    for (std::size_t i = 0; i < _hexColumn.size(); ++i) {
        wb::Transform* column = _hexColumn[i].get();
        if (!column) continue;
        for (int j = 0; j < std::min(_columnLength, column->childCount()); ++j)
            _hexes[static_cast<std::size_t>(j) + static_cast<std::size_t>(_columnLength) * i] =
                &column->child(j);
        applyColumn(i);
    }
}

void ScreenTransition::onEnable() {
    sceneLoaded_ = wb::SceneManager::sceneLoaded().add([this](wb::Scene&) { onSceneLoaded(); });
}

void ScreenTransition::onDisable() {
    wb::SceneManager::sceneLoaded().remove(sceneLoaded_);
    sceneLoaded_ = 0;
}

void ScreenTransition::onDestroy() {
    if (duplicate_ || Instance.get() != this) return;
    Instance.reset();
    ScreenTransitionFlags::_present = false;
    ScreenTransitionFlags::_transition = false;
}

void ScreenTransition::onSceneLoaded() {
    if (duplicate_) return;
    if (_firstOpen) {
        _firstOpen = false;
        return;
    }
    // Only a covered (or covering) screen is revealed. A scene reloaded without a cover must not flip
    // the field into covering, which nothing would ever undo.
    if (_swipeOn) StartTransition();
}

void ScreenTransition::StartTransition() {
    _time = 0.0f;
    setTransition(true);
    _swipeOn = !_swipeOn;
}

void ScreenTransition::setTransition(bool running) {
    _transition = running;
    ScreenTransitionFlags::_transition = running;
}

void ScreenTransition::applyColumn(std::size_t column) {
    const float scale = _columnTransition[column];
    const std::size_t first = static_cast<std::size_t>(_columnLength) * column;
    for (std::size_t j = 0; j < static_cast<std::size_t>(_columnLength); ++j)
        if (wb::Transform* hex = _hexes[first + j].get()) hex->setLocalScale(glm::vec3(scale));
}

void ScreenTransition::update() {
    if (duplicate_) return;
    const float dt = realDeltaTime();
    if (!_transition && _sceneTransition) StartTransition();
    if (!_transition) return;

    const std::size_t columns = _columnTransition.size();
    if (columns == 0) {
        // With nothing to draw the cover is done at once; a load must not wait for it.
        setTransition(false);
        _sceneTransition = false;
        _time = 0.0f;
        return;
    }
    const float target = _swipeOn ? kCoverTarget : kRevealTarget;
    const float settled = std::clamp(target, 0.0f, 1.0f);
    const float approach = std::min(1.0f, kApproachRate * dt);
    for (std::size_t i = 0; i < columns && static_cast<float>(i) < _time; ++i) {
        float& progress = _columnTransition[i];
        progress = std::clamp(progress + (target - progress) * approach, 0.0f, 1.0f);
        applyColumn(i);
        if (i + 1 == columns && progress == settled) {
            setTransition(false);
            _sceneTransition = false;
        }
    }
    if (_transition)
        _time += kColumnsPerSecond * dt;
    else
        _time = 0.0f;
}

std::vector<std::uint8_t> ScreenTransition::hexagonPixels(int width, int height) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(std::max(width, 0) * std::max(height, 0)) * 4,
                                     0);
    if (width <= 0 || height <= 0) return pixels;
    // Slate face, a lighter rim and a faint sky hairline at the very edge, as the panels have.
    const glm::vec3 face(0x0B / 255.0f, 0x0F / 255.0f, 0x1A / 255.0f);
    const glm::vec3 rim(0x1E / 255.0f, 0x29 / 255.0f, 0x3B / 255.0f);
    const glm::vec3 hairline(0x38 / 255.0f, 0xBD / 255.0f, 0xF8 / 255.0f);
    const float halfW = width * 0.5f, halfH = height * 0.5f;
    const float radius = std::min(halfW, halfH * 2.0f / std::sqrt(3.0f));
    const float apothem = radius * std::sqrt(3.0f) * 0.5f;
    const float rimWidth = radius * 0.07f;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float px = std::abs(x + 0.5f - halfW), py = std::abs(y + 0.5f - halfH);
            // Distance inside the edge (positive inside), from the flat top and the slanted sides.
            const float inside = std::min(apothem - py, apothem - (px * std::sqrt(3.0f) * 0.5f + py * 0.5f));
            const float coverage = std::clamp(inside + 0.5f, 0.0f, 1.0f);
            const float rimMix = std::clamp(1.0f - (inside - rimWidth) / rimWidth, 0.0f, 1.0f);
            const float hairMix = std::clamp(1.0f - (inside - 1.0f) / 1.5f, 0.0f, 1.0f) * 0.35f;
            glm::vec3 c = face + (rim - face) * rimMix;
            c = c + (hairline - c) * hairMix;
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
            p[0] = static_cast<std::uint8_t>(std::lround(c.r * 255.0f));
            p[1] = static_cast<std::uint8_t>(std::lround(c.g * 255.0f));
            p[2] = static_cast<std::uint8_t>(std::lround(c.b * 255.0f));
            p[3] = static_cast<std::uint8_t>(std::lround(coverage * 255.0f));
        }
    }
    return pixels;
}

std::shared_ptr<wb::Texture2D> ScreenTransition::hexagonSprite() {
    static std::shared_ptr<wb::Texture2D> sprite;
    static unsigned generation = 0;
    if (!wb::GraphicsDevice::current()) return nullptr;
    if (sprite && generation == wb::GraphicsDevice::contextGeneration()) return sprite;
    constexpr int kWidth = 128;
    const int height = static_cast<int>(std::lround(kWidth * std::sqrt(3.0f) * 0.5f));
    const std::vector<std::uint8_t> pixels = hexagonPixels(kWidth, height);
    sprite = std::make_shared<wb::Texture2D>(kWidth, height);
    sprite->setPixels(pixels.data());
    generation = wb::GraphicsDevice::contextGeneration();
    return sprite;
}

wb::GameObject& ScreenTransition::create(wb::Scene& scene) {
    wb::GameObject* root = nullptr;
    scene.build([&] {
        root = &scene.createObject("ScreenTransition");
        root->addComponent<wb::Canvas>().sortingOrder = kSortingOrder;
        const std::shared_ptr<wb::Texture2D> sprite = hexagonSprite();

        const float apothem = kHexRadius * std::sqrt(3.0f) * 0.5f;
        const float columnStep = kHexRadius * 1.5f;
        const int columns = static_cast<int>(std::ceil(kFieldWidth * 0.5f / columnStep)) * 2 + 1;
        const int rows = static_cast<int>(std::ceil(kFieldHeight / (2.0f * apothem))) + 2;
        const glm::vec2 cell{2.0f * kHexRadius, 2.0f * apothem};

        std::vector<wb::Ref<wb::Transform>> columnRefs;
        for (int i = 0; i < columns; ++i) {
            wb::GameObject& column = scene.createObject("Column " + std::to_string(i), &root->transform());
            const float x = (static_cast<float>(i) - static_cast<float>(columns - 1) * 0.5f) * columnStep;
            wb::rectOf(column).setAnchored({0.5f, 0.5f}, {cell.x, kFieldHeight}, {x, 0.0f});
            // Odd columns sit half a cell up, which is what makes the field a honeycomb.
            const float offset = (i % 2 == 0 ? -0.5f : 0.5f) * apothem;
            for (int j = 0; j < rows; ++j) {
                wb::GameObject& hex = scene.createObject("Hex", &column.transform());
                const float y =
                    (static_cast<float>(j) - static_cast<float>(rows - 1) * 0.5f) * cell.y + offset;
                wb::rectOf(hex).setAnchored({0.5f, 0.5f}, cell * kHexOverlap, {0.0f, y});
                wb::Image& image = hex.addComponent<wb::Image>();
                image.sprite = sprite;
                if (!sprite) image.color = wb::Color::hex(0x0B0F1A);
                hex.transform().setLocalScale(glm::vec3(0.0f));
            }
            columnRefs.emplace_back(&column.transform());
        }
        root->addComponent<ScreenTransition>()._hexColumn = std::move(columnRefs);
    });
    return *root;
}
