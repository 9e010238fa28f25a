#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace game {

// Below 16:9 (portrait phones, 4:3 tablets) the canvas on this object lays out by width, so
// nothing is cut off at the sides; wider screens keep the authored match.
class CanvasScale : public engine::Behaviour {
public:
    static constexpr float WideAspect = 1.7777778f;

    void Start() override;
    void Update() override;

    // The match to use for this screen, given the authored one.
    static float MatchFor(engine::Vec2 screen, float authoredMatch);

private:
    float authored = -1.0f;
    engine::Vec2 lastScreen{0.0f};
};

} // namespace game
