// The persistent field of hexagons that hides scene changes. A scene load raises _sceneTransition; the
// field grows column by column until it covers the screen, clears the flag so the load may activate,
// and after the new scene's load notification shrinks column by column to reveal it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/core/ScreenTransitionFlags.h"

namespace wb {
class GameObject;
class Scene;
class Texture2D;
class Transform;
}  // namespace wb

/// The single live screen transition; later copies destroy themselves.
class ScreenTransition : public wb::Component {
  public:
    /// A scene load wants the screen covered; cleared here once covering is done.
    static inline bool& _sceneTransition = ScreenTransitionFlags::_sceneTransition;
    /// The live transition.
    static inline wb::Ref<ScreenTransition> Instance;

    /// Sorting order of the transition's canvas: above every interface of the game.
    static constexpr int kSortingOrder = 1000;

    /// The columns, in the order they animate (designer).
    std::vector<wb::Ref<wb::Transform>> _hexColumn;
    /// Progress of each column, 0 (hidden) to 1 (covering).
    std::vector<float> _columnTransition;
    /// Hexes per column: the child count of the first column.
    int _columnLength = 0;
    /// Every hex; hex j of column i at j + _columnLength * i (empty where a column is short).
    std::vector<wb::Ref<wb::Transform>> _hexes;
    /// The first scene-loaded notification is the first scene itself: it is shown uncovered.
    bool _firstOpen = true;
    /// Column clock: column i moves once it passes i.
    float _time = 0.0f;
    /// Covering (true) or uncovering (false).
    bool _swipeOn = false;
    /// An animation is running.
    bool _transition = false;

    /// Becomes Instance and survives loads, or destroys a duplicate; builds the hex lists.
    void awake() override;
    /// Listens for scene loads.
    void onEnable() override;
    /// Stops listening for scene loads.
    void onDisable() override;
    /// Runs the animation in real time.
    void update() override;
    /// Lets loads go through without a cover once the live transition is gone.
    void onDestroy() override;

    /// Starts the next animation: covering when the screen is clear, uncovering when covered.
    void StartTransition();

    /// Builds the full-screen hexagon field on a new root object of scene and returns it.
    static wb::GameObject& create(wb::Scene& scene);
    /// Straight-alpha RGBA pixels (rows bottom first) of a flat-topped hexagon filling width x height,
    /// with a slate face and a lighter rim.
    static std::vector<std::uint8_t> hexagonPixels(int width, int height);
    /// The shared hexagon sprite, made on first use; null without a graphics device.
    static std::shared_ptr<wb::Texture2D> hexagonSprite();

  private:
    void onSceneLoaded();
    void setTransition(bool running);
    void applyColumn(std::size_t column);
    wb::EventToken sceneLoaded_ = 0;
    bool duplicate_ = false;
};
