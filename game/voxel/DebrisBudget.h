// Keeps debris from stalling a frame. Every live piece registers here in creation order. Two caps hold:
//
//   in flight (awake bodies)  <= kMaxInFlight   the physics cost of a step grows with the bodies that move
//   alive (every piece)       <= kMaxAlive      sleeping pieces still cost a draw call and a broadphase entry
//
// Rule: when a cap is passed, the oldest piece of that kind is retired. Oldest first because the newest
// pieces are the ones the player just made, at the point they are looking at; the old ones have flown far or
// lie settled somewhere. A retired piece does not vanish: it leaves physics at once (so the budget holds from
// that step on) and crumbles away, shrinking to nothing over kRetireSeconds before its object is destroyed.
// Settled pieces cost little because their bodies sleep: the templates raise the sleep thresholds so a piece
// that has almost stopped goes to sleep instead of jittering.
//
// The caps come from bench/debris (one frame of 100, 300 and 1000 rock pieces, in flight and settled). On
// the development desktop a frame costs about 0.17 / 0.64 / 3.8 ms in flight and 0.05 / 0.19 / 1.4 ms
// settled; a phone is some four times slower and leaves the debris about 3 ms of a 60 fps frame. 160 in
// flight (about 1.1 ms on a phone) plus 480 in all (about 2 ms) fit that, and 160 tumbling pieces still read
// as a shower. The checks run when a piece arrives and once a frame.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Object.h"

class DebrisPiece;

namespace wb {
class Camera;
}

/// The registry of live debris pieces and the caps that keep them affordable (see the file comment).
class DebrisBudget {
  public:
    /// Most pieces whose bodies may be awake at once.
    static constexpr int kMaxInFlight = 160;
    /// Most pieces that may exist at once, settled or not.
    static constexpr int kMaxAlive = 480;
    /// Seconds of game time a retired piece takes to crumble away.
    static constexpr float kRetireSeconds = 0.6f;

    /// Adds a piece (newest last) and retires the oldest ones when a cap is passed.
    static void Register(DebrisPiece& piece);
    /// Forgets a piece; unknown pieces are ignored.
    static void Unregister(DebrisPiece& piece);
    /// Once a frame (the first piece to update calls it): re-applies the caps, since a push can wake
    /// settled pieces, and finds the pieces that left every camera's view.
    static void FrameCheck();

    /// Pieces registered now (alive, including those crumbling away).
    static int Alive() { return static_cast<int>(pieces_.size()); }
    /// Pieces whose bodies are awake and not retiring.
    static int InFlight();
    /// Pieces retired by a cap since the last Clear.
    static int Retired() { return retired_; }
    /// The registered pieces, oldest first.
    static const std::vector<DebrisPiece*>& Pieces() { return pieces_; }
    /// Forgets every piece and the counters (tests; the pieces themselves are left alone).
    static void Clear();

  private:
    static void Enforce();
    static void CheckVisibility();

    static inline std::vector<DebrisPiece*> pieces_;
    static inline int retired_ = 0;
    static inline long lastFrame_ = -1;
    static inline long lastCameraScan_ = -1000;
    static inline std::vector<wb::Ref<wb::Camera>> cameras_;
};
