// The dragon's clutch: while a dragon flies it now and then lets fall an egg, which drops to the planet
// under its pull, grows, and bursts; an egg that grew big enough hatches a dradpole that swims off into
// space. Neither the dragon's fire nor any blast cracks the shell; an egg swallowed by a neighbouring
// ball's explosion before it has grown hatches nothing.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Template.h"

/// On the dragon: lays its eggs (egg ball copies that leave `hatchling` when they burst).
class DragonClutch : public wb::Component {
  public:
    wb::Template egg;           ///< the egg (a ball of the egg kind)
    wb::Template hatchling;     ///< what a grown egg leaves when it bursts (the dradpole)
    float firstEgg = 4.0f;      ///< seconds of game time from the dragon's arrival to its first egg
    float eggInterval = 20.0f;  ///< seconds between eggs (each hatches before the next falls)
    int eggsLeft = 3;           ///< eggs still to lay

    /// Eggs laid since the game started, every dragon together (the scene reports it).
    static inline int _laid = 0;

    /// Waits for the next egg and lays it below the dragon.
    void update() override;
    /// Lays one egg now (below the dragon, shell in the dragon's colours), if any are left.
    void LayEgg();

  private:
    float wait_ = -1.0f;
};
