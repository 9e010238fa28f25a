#pragma once

// The pieces the reward popups draw with: the wheel's disc, its pointer, and the picture of a
// reward (a coin for gold, a coloured badge with the kind's icon for bikes, riders and helmets).

#include "data/Model.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Label;
class UIBuilder;
class UIImage;
class Object;
class World;
} // namespace engine

namespace game {

// The wheel's face: one sector per slot, centred on the slot's angle, turned by the wheel's angle
// (the canvas draws boxes upright, so the disc paints its own turned sectors), with pegs on the rim.
class WheelDisc : public engine::Graphic {
public:
    struct Sector {
        REWARD_TYPE type = REWARD_TYPE::GOLD;
        engine::Vec4 color{1.0f};
    };
    std::vector<Sector> sectors;
    // Degrees, counter-clockwise as the canvas turns.
    float angle = 0.0f;
    float offset = 0.0f;
    engine::Vec4 goldA{0.20f, 0.25f, 0.36f, 1.0f};
    engine::Vec4 goldB{0.13f, 0.17f, 0.26f, 1.0f};
    engine::Vec4 card{0.16f, 0.36f, 0.62f, 1.0f};
    engine::Vec4 rim{1.0f, 0.83f, 0.36f, 1.0f};

    void Paint(engine::UIPaintContext& context) override;
};

// The wheel's pointer: a gold wedge hanging from the top of its box, pointing down, turned by its
// object's z rotation about its top.
class WheelPointer : public engine::Graphic {
public:
    engine::Vec4 fill{1.0f, 0.83f, 0.36f, 1.0f};
    engine::Vec4 edge{0.55f, 0.30f, 0.05f, 1.0f};
    // The object whose z rotation turns the pointer (its own when null).
    engine::Object* turnOf = nullptr;
    void Paint(engine::UIPaintContext& context) override;
};

// A reward's picture: gold shows a coin; a bike, a rider or a helmet (or a blueprint card of one)
// shows the item's own thumbnail on a tinted badge, with a blueprint corner on cards, and the
// kind's icon where no thumbnail can be made (no renderer). The one place rewards get their look.
class RewardBadge : public engine::Behaviour {
public:
    engine::UIImage* back = nullptr;
    engine::Label* glyph = nullptr;
    engine::UIImage* picture = nullptr;
    engine::Object* corner = nullptr;

    void Show(const RewardModel& reward);
    // The picture of a day's or a card's reward, as the slots show it.
    static const char* GlyphOf(const RewardModel& reward);
};

// Builds a reward picture of that size under parent (centred); its RewardBadge shows a reward.
RewardBadge* BuildRewardBadge(engine::UIBuilder& b, engine::Object* parent, float size);

// Popups that cover the bottom of the screen turn the native banner off while shown and on again
// as they leave, when the ads have loaded the game and the remote setting asks for it.
void CoverNativeBanner(engine::World& world, bool covered);

// The standard time-span text of ticks (100 ns): "05:12:09.1234567", with days "1.05:12:09.1234567";
// negative spans show as zero.
std::string TimeSpanText(std::int64_t ticks);

} // namespace game
