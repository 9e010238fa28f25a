#include "models/BikeTemplate.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "garage/GarageEvents.h"

#include <gtest/gtest.h>

namespace game {
namespace {

TEST(BikeTemplate, SpawnsUnderTheParentAtLocalZeroWithItsParts) {
    engine::World world;
    engine::Object* holder = world.CreateObject("Holder");
    holder->SetPosition({3, 1, 2});
    engine::Object* bike = SpawnBikeTemplate(world, holder, BikeLook{});
    ASSERT_NE(bike, nullptr);
    EXPECT_EQ(bike->Parent(), holder);
    EXPECT_EQ(bike->LocalPosition(), engine::Vec3(0.0f));
    EXPECT_NE(bike->FindByPath("Body/RearWheel"), nullptr);
    EXPECT_NE(bike->FindByPath("Body/FrontWheel"), nullptr);
    EXPECT_NE(bike->FindByPath("Body/Rider"), nullptr);

    BikeLook alone;
    alone.rider = false;
    engine::Object* bare = SpawnBikeTemplate(world, holder, alone);
    EXPECT_EQ(bare->FindByPath("Body/Rider"), nullptr);
}

TEST(GarageEvents, OneSetPerWorld) {
    engine::World world;
    GarageEvents& events = GarageEvents::Of(world);
    EXPECT_EQ(&events, &GarageEvents::Of(world));
    int shown = 0;
    auto sub = events.OnCarLoaded.Subscribe([&](int id) { shown = id; });
    GarageEvents::Of(world).OnCarLoaded.Raise(4);
    EXPECT_EQ(shown, 4);
}

} // namespace
} // namespace game
