// The handshake between scene loading and the screen transition. A load raises _sceneTransition to ask
// for the screen to be covered; the transition clears it once covering is done, and keeps _transition
// true while any of its animations runs. The transition also says whether it exists at all, so a build
// without one still loads scenes instead of waiting for a cover that never comes.
#pragma once

/// Flags shared by MasterController::LoadScene and the screen transition.
struct ScreenTransitionFlags {
    /// A scene load wants the screen covered; the transition clears it when covering has finished.
    static inline bool _sceneTransition = false;
    /// The screen transition is running an animation right now.
    static inline bool _transition = false;
    /// A screen transition is alive to answer _sceneTransition (it sets this at creation, clears it when
    /// destroyed).
    static inline bool _present = false;
};
