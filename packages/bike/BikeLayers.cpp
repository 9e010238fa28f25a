/*
 * Fills the collision table by clearing each pair among the six layers named here and then
 * switching on the pairs that may touch. A pair missing from the second list therefore does not
 * collide, and pairs with other layers are not changed.
 */
#include "packages/bike/BikeLayers.h"

namespace packages::bike {

void ApplyBikeLayerTable(engine::PhysicsLayers& layers) {
    layers.SetName(BikeLayers::Ground, "Ground");
    layers.SetName(BikeLayers::Bike, "Bike");
    layers.SetName(BikeLayers::Rider, "Rider");
    layers.SetName(BikeLayers::Trigger, "Trigger");
    layers.SetName(BikeLayers::Obstacle, "Obstacle");
    const int all[] = {BikeLayers::Default, BikeLayers::Ground,  BikeLayers::Bike,
                       BikeLayers::Rider,   BikeLayers::Trigger, BikeLayers::Obstacle};
    // Covers both orders of a pair and each layer with itself. Bike with Rider, and each of those
    // with itself, stay off from here on.
    for (int a : all)
        for (int b : all)
            layers.SetCollides(a, b, false);
    auto on = [&](int a, int b) { layers.SetCollides(a, b, true); };
    on(BikeLayers::Default, BikeLayers::Default);
    on(BikeLayers::Default, BikeLayers::Ground);
    on(BikeLayers::Bike, BikeLayers::Ground);
    on(BikeLayers::Bike, BikeLayers::Obstacle);
    on(BikeLayers::Rider, BikeLayers::Ground);
    on(BikeLayers::Rider, BikeLayers::Obstacle);
    // Trigger is paired with nothing else, so ground and obstacles do not set triggers off.
    on(BikeLayers::Trigger, BikeLayers::Bike);
    on(BikeLayers::Trigger, BikeLayers::Rider);
    // Bridge planks are dynamic ground resting on static ground ends.
    on(BikeLayers::Ground, BikeLayers::Obstacle);
}

} // namespace packages::bike
