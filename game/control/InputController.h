// The planet scene's player input: a tap on the planet fires the selected weapon, a hold fires a
// hold-to-fire weapon continuously, a drag turns the view, two fingers (or the mouse wheel, or a
// right-button drag on desktop) zoom, and in Create mode a press paints with the creator's brush.
// In Shoot mode only the fire key or button fires, at the screen centre.
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/RaycastHit.h"

namespace wb {
class Camera;
class GameObject;
}  // namespace wb

class CameraController;
class WeaponController;
class PlanetCreatorBrush;

/// Brush choice of the planet creator, as the input sees it (the creator component implements it).
class PlanetCreatorBrush {
  public:
    virtual ~PlanetCreatorBrush() = default;
    enum class Brush : std::int32_t { Default = 0, Terrain = 1, Population = 2 };
    /// The selected brush (Default outside Create mode).
    Brush brushSelected = Brush::Default;
    /// Paints the selected brush at a world position.
    virtual void PaintArea(const glm::vec3& position) = 0;
};

/// The player's fighter as the input sees it (the shoot-mode craft implements it).
class PlayerFighterLink {
  public:
    virtual ~PlayerFighterLink() = default;
    /// The fire button is held.
    bool m_shooting = false;
};

/// Turns the pointer into the player's actions.
class InputController : public wb::Component {
  public:
    /// Interface windows open now (the window tween counts them).
    static inline int _openUIs = 0;
    /// The pointer is over a HUD element (set by the HUD; cleared on every release).
    static inline bool _overUI = false;
    /// What the latest successful ray hit (handed to the weapon controller with each shot).
    static inline wb::Ref<wb::GameObject> _target;
    /// The live controller (for the HUD and tests).
    static inline wb::Ref<InputController> Control;

    std::uint32_t _planetEditMask = 0;  ///< layers the brush ray tests (designer)
    float _dragDist = 20.0f;            ///< pixels beyond which a press becomes a drag
    PlayerFighterLink* Fighter =
        nullptr;  ///< the shoot-mode craft while it exists (it clears this when destroyed)
    wb::Ref<wb::GameObject> _mouseOverObject;
    wb::RaycastHit _hit;
    wb::Ref<CameraController> _cameraController;
    wb::Ref<WeaponController> _weaponController;
    wb::Ref<wb::Component> _planetCreator;  ///< the component that implements PlanetCreatorBrush
    wb::Ref<wb::Camera> _camera;
    glm::vec2 _firstPressPos{0.0f};
    bool _holdFire = false;
    bool _startDrag = false;
    bool _followTargetDrag = false;
    bool _usingWeapon = false;
    bool _firstFrame = true;
    float _rotX = 0.0f;
    float _rotY = 25.0f;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    /// The HUD's pointer enter (true) and exit (false).
    void OverUIElement(bool isOver);
    /// The fire key or button (Shoot mode).
    void HoldFire(bool state);
    /// True when the interface has the pointer.
    static bool IsPointerOverUI();
    /// The current press has become a drag.
    bool IsDragging();
    /// Turns the view by a move (joystick, game = true) or by this frame's pointer motion (game = false).
    void BodyRotate(glm::vec2 move, bool game);
    /// Ray from the main camera through the pointer against a mask; records the hit.
    bool GetRaycastHitPos(std::uint32_t mask);
    void FirstPress();
    void PressHold();
    void PressRelease();
    void FireJoystickWeapon();

  private:
    bool castFromScreen(glm::vec2 pixels, float maxDistance, std::uint32_t mask, wb::RaycastHit& hit);
    bool brushSelected() const;
    void desktopZoom();
};
