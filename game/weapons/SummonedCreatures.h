// A count of the creatures at large: every worm and tentacle creature counts itself while it is
// enabled (the weapon list's switched-off prototypes never do).
#pragma once

namespace SummonedCreatures {

/// Creatures enabled in any scene now.
int Alive();
/// One more creature is about (its onEnable).
void Arrived();
/// One creature less (its onDisable).
void Left();

}  // namespace SummonedCreatures
