/*
 * Keeps one shared tally of enabled creatures, which Left never takes below zero.
 */
#include "game/weapons/SummonedCreatures.h"

namespace SummonedCreatures {
namespace {
int alive = 0;
}

int Alive() {
    return alive;
}
void Arrived() {
    ++alive;
}
void Left() {
    if (alive > 0) --alive;
}

}  // namespace SummonedCreatures
