// The booted game, headless: what the player picked for the bike is what the level's bike wears.
#include "data/DataManager.h"
#include "garage/CarColor.h"
#include "garage/CarItem.h"
#include "garage/CarRider.h"
#include "packages/bike/BikeAndCharacter.h"
#include "packages/bike/RiderBones.h"
#include "tests/ui/level/ScreensWorld.h"

#include <gtest/gtest.h>

namespace {

engine::Object* Worn(engine::Object& bike, const char* mountPath) {
    engine::Object* mount = bike.FindByPath(mountPath);
    return mount ? game::FirstCarItem(*mount) : nullptr;
}

TEST(LevelBikeLook, TheLevelsBikeWearsWhatThePlayerPicked) {
    screenstest::ScreensWorld game;
    game.Boot();
    game::DataManager* data = game::DataManager::Instance();
    ASSERT_NE(data, nullptr);
    // What the garage's customization leaves in the profile.
    data->_player.currentChar = 3;
    data->_player.currentHelmet = 5;
    data->_player.currentWheel = 6;
    game::CarModel* car = data->CurrentCar();
    ASSERT_NE(car, nullptr);
    car->CurrentColor = 9;
    game.Ride();

    packages::bike::BikeAndCharacter& rig = *game.controller->bikeAndCharacter;
    engine::Object& bike = rig.GetObject();
    ASSERT_NE(Worn(bike, "RearWheel/WheelMount"), nullptr);
    EXPECT_EQ(Worn(bike, "RearWheel/WheelMount")->Name(), "6.json");
    EXPECT_EQ(Worn(bike, "FrontWheel/WheelMount")->Name(), "6.json");
    ASSERT_NE(Worn(bike, "HelmetMount"), nullptr);
    EXPECT_EQ(Worn(bike, "HelmetMount")->Name(), "5.json");
    auto* rider = bike.FindByPath("Rider/RiderMount")->GetComponent<game::CarRider>();
    ASSERT_NE(rider, nullptr);
    EXPECT_EQ(rider->currentChar, data->GetChar(3));
    auto* color = bike.FindChild("Chassis")->GetComponent<game::CarColor>();
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->Colour(), game::PaintColour(9));

    // The rider's bones ride on the ragdoll's: after a second of riding they are where its bodies are,
    // and the helmet is on the head.
    game.RunFor(1.0);
    packages::bike::RiderBones& bones = *rig.bones;
    auto own = rider->riderRef->All();
    auto driven = bones.All();
    for (size_t i = 0; i < own.size(); ++i) {
        ASSERT_NE(*own[i], nullptr);
        EXPECT_LT(glm::length((*own[i])->Position() - (*driven[i])->Position()), 1e-4f) << (*own[i])->Name();
    }
    EXPECT_LT(glm::length(bike.FindChild("HelmetMount")->Position() - bones.Head->Position()), 1e-3f);
}

} // namespace
