#pragma once

#include "engine/core/Event.h"
#include "engine/core/System.h"

namespace engine {
class World;
}

namespace game {

struct CustomModel;

// What the garage is showing, told to the bike's dressing parts (CarColor, CarHelmet, CarWheel,
// CarRider). One per world; the garage controller raises these, nothing else does, so a bike in a
// level is dressed once from the player's choices and never swapped.
class GarageEvents : public engine::System {
public:
    // The bike now shown (its catalogue id), after every load, also when it was already shown.
    engine::Event<int> OnCarLoaded;
    // The item now shown on the open tab (a character, helmet or wheel; locked ones too).
    engine::Event<const CustomModel&> OnCustomLoaded;
    // A paint picked for the shown bike (the colour item's id).
    engine::Event<int> OnColorSelect;

    // The world's events; made on first use.
    static GarageEvents& Of(engine::World& world);
};

} // namespace game
