// The root of an interface: it scales with the screen from a reference resolution so phones, tablets
// and desktop windows all get a readable layout, and it orders canvases for drawing and input.
#pragma once

#include <glm/vec2.hpp>
#include <vector>

#include "engine/core/Component.h"

namespace wb {

class RectTransform;

/// An interface root. Put it on a root object; its children's RectTransforms hang from its rectangle.
class Canvas : public Component {
  public:
    glm::vec2 referenceResolution{1920.0f, 1080.0f};  ///< the layout's design size
    float matchWidthOrHeight = 0.5f;                  ///< 0 scales by width, 1 by height, between blends
    int sortingOrder = 0;                             ///< higher draws later (on top) and takes input first

    /// Canvas units to pixels.
    float scaleFactor() const;
    /// The canvas size in canvas units.
    glm::vec2 size() const;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onSceneMoved(Scene& from, Scene& to) override;

    /// Every enabled canvas of every scene, in the order they were enabled.
    static const std::vector<Canvas*>& live();
};

/// Keeps its rectangle inside the screen's safe area (notches, rounded corners).
class SafeArea : public Component {
  public:
    void awake() override { apply(); }
    void update() override { apply(); }
    /// Sets the anchors from the current safe area.
    void apply();
};

/// Fades and gates a whole subtree of widgets.
class CanvasGroup : public Component {
  public:
    float alpha = 1.0f;               ///< multiplies the opacity of everything below
    bool interactable = true;         ///< widgets below respond to presses
    bool blocksRaycasts = true;       ///< widgets below can be hit by the pointer at all
    bool ignoreParentGroups = false;  ///< start a fresh chain here
};

/// The effective group state of an object: product of alphas, and of the switches, up the chain.
struct GroupState {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};
/// Combines every enabled CanvasGroup from obj up to its canvas.
GroupState groupStateOf(const GameObject& obj);

}  // namespace wb
