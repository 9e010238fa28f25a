#pragma once

#include "engine/core/Math.h"

#include <vector>

namespace engine {

// What a chain's points outline. Box2D chains are one-sided: only the side to the right of each
// edge (walking from one point to the next) is solid. This decides which way round to walk.
enum class ChainSurface {
    Outline, // closed ground outline: solid from outside, so anything resting on top stays there
    Hole,    // closed hole or the inside of a loop track: solid from inside the hole
    Ground,  // open strip of ground running along x: solid from above
    AsGiven, // keep the authored order
};
// A closed chain asked to be Ground is an Outline, an open one asked to be an Outline is Ground,
// and an open Hole is a ceiling (solid from below).

// Twice the signed area: positive when the points run counter-clockwise (y up).
double SignedArea2(const std::vector<Vec2>& points);

// Puts the points in the order that makes the chain solid as the surface says. The one place
// where chain winding is decided; every chain collider goes through it.
void NormaliseChainWinding(std::vector<Vec2>& points, ChainSurface surface, bool closed);

} // namespace engine
