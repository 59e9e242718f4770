// The persistent controller: created in the first scene and kept across loads. It owns the global
// mute, the shared highlight colours of every menu, and scene loading behind the screen transition.
#pragma once

#include <string>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

/// The single persistent instance lives in Control; later copies destroy themselves.
class MasterController : public wb::Component {
  public:
    /// The persistent instance (empty before the first scene).
    static inline wb::Ref<MasterController> Control;
    /// Audio is muted; false at every application start and never stored.
    static inline bool _mute = false;

    /// Background of an unselected menu button.
    wb::Color _defaultColour = wb::Color::hex(0x1E293B);
    /// Background of a selected menu button.
    wb::Color _selectedColour = wb::Color::hex(0x38BDF8);
    /// Icon of an unselected menu button.
    wb::Color _defaultIconColour = wb::Color::hex(0xCBD5E1);
    /// Icon of a selected menu button.
    wb::Color _selectedIconColour = wb::Color::hex(0x0B0F1A);
    /// True from the first step of a load until the new scene may activate.
    bool _sceneLoading = false;

    /// Takes Control and survives loads, or destroys its object when a controller already exists.
    void awake() override;

    /// Flips the mute and sets the listener volume to 0 (muted) or 1.
    void SetAudio();
    /// Loads a scene behind the screen transition. Always resets the time scale to 1; dropped while a
    /// load or a transition is running, and refused (logged, the screen left as it is) for a name that is
    /// not in the scene list.
    void LoadScene(const std::string& scene);
    /// Resets the time scale to 1 and reloads the active scene at the end of this frame, without the
    /// transition.
    void ResetScene();

    /// The scene that was showing when the last load was asked for ("" before any): where a Back
    /// button returns to.
    std::string _previousScene;

  private:
    wb::Routine LoadSceneRoutine(std::string scene);
};
