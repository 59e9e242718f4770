// The solar sandbox's pointer handling. An input type picks what a press does: drag a body (Default),
// pull a body back and let it go like a slingshot with its predicted orbits drawn (Fling), spray rocks
// (Asteroid), drop black holes (BlackHole), or heat and cool bodies with the beam (Beam). With nothing
// under the press a drag pans the view; two fingers zoom and turn it, as do the wheel and the right
// mouse button. The play area is the horizontal grid plane seen from above at an angle.
#pragma once

#include <cstdint>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "engine/physics/RaycastHit.h"

class AsteroidBelt;
class Body;
class OrbitalCamera;
class TemperatureBeam;

/// One per solar scene.
class OrbitalInput : public wb::Component {
  public:
    /// What a press does.
    enum class InputType : std::int32_t { Default = 0, Fling = 1, Asteroid = 2, BlackHole = 3, Beam = 4 };

    /// Pan target of the camera rig.
    static inline glm::vec3 MovePos{0.0f};
    /// Zoom: 0 nearest, 1 farthest.
    static inline float ZoomAmount = 0.5f;
    /// Rig turn, degrees per frame.
    static inline float RotateAmount = 0.0f;

    // Designer data.
    float _bodySelectDistance = 10.0f;  ///< base pick radius; the pick is this × ZoomAmount + 1
    glm::vec3 _minRange{-1000.0f};      ///< pan limits on x and z
    glm::vec3 _maxRange{1000.0f};
    float _dragDist = 20.0f;           ///< pointer travel, pixels, beyond which a press is a drag
    std::uint32_t _gridLayer = 0;      ///< the play plane
    std::uint32_t _bodyLayer = 0;      ///< the bodies
    std::uint32_t _asteroidLayer = 0;  ///< sprayed rocks
    wb::Template _asteroid;            ///< the rock to spray (pooled)
    wb::Ref<TemperatureBeam> _beam;    ///< the beam shown in Beam mode
    wb::Template _blackHole;           ///< the black hole to drop

    // State.
    int _beamTemp = 0;         ///< beam temperature sign and strength, set by SetBeam
    bool _dragging = false;    ///< this press is a drag
    bool _rotating = false;    ///< a two-finger gesture happened during this press
    bool _overObject = false;  ///< the press began over the interface
    InputType _inputType = InputType::Default;
    wb::Ref<Body> _selectedBody;              ///< body picked at the press
    wb::Ref<AsteroidBelt> _selectedAsteroid;  ///< rock picked at the press when no body was
    wb::Ref<OrbitalCamera> _orbitalCamera;    ///< found at creation
    wb::RaycastHit _raycastHit;               ///< latest hit
    glm::vec3 _inputPos{0.0f};                ///< pointer position on the play plane
    glm::vec3 _cameraMovement{0.0f};          ///< camera rig displacement since the input step
    glm::vec3 _inputStart{0.0f};              ///< _inputPos at the press
    glm::vec2 _dragStart{0.0f};               ///< pointer at the primary press, pixels
    glm::vec2 _rotateDrag{0.0f};              ///< pointer at the secondary press, pixels
    float _spawnWait = 0.0f;                  ///< seconds until the next rock

    /// Toggles Fling (choosing the active type returns to Default).
    void SetFling();
    /// Toggles Asteroid.
    void SetAsteroid();
    /// Toggles BlackHole.
    void SetBlackHole();
    /// Beam with temp (the same beam again returns to Default; the other beam switches temperature).
    void SetBeam(int temp);
    /// Ray from the main camera through the pointer (10000 units, triggers ignored) into _raycastHit.
    bool Raycast(std::uint32_t mask);
    /// The body nearest the point within the pick radius, or null.
    Body* GetBody(const glm::vec3& point);
    /// The rock nearest the point within the pick radius, or null.
    AsteroidBelt* GetAsteroid(const glm::vec3& point);
    /// True once the press has travelled more than _dragDist pixels (never while rotating).
    bool IsDragging();
    /// A two-finger gesture: zooms and turns; false unless exactly two touches are down.
    bool OnTwoTouch();
    /// ZoomAmount += d / 800, kept in 0..1.
    void CameraZoom(float deltaMagnitudeDiff);
    /// Sets RotateAmount from the two vertical movements.
    void CameraRotate(float rightPos, float leftPos);
    /// Empties every registered body's orbit line.
    void HidePredictionLines();
    /// True when the pointer (or the first touch) is over an interface element.
    static bool IsPointerOverUI();

    void awake() override;
    void update() override;
    void lateUpdate() override;

  private:
    void OnPressDown();
    void OnPressHold();
    void OnPressRelease();
    void MouseMove();
    bool RayHit(std::uint32_t mask, wb::RaycastHit& hit) const;
};
