#include "engine/ui/Label.h"
#include "tests/ui/garage/GarageWorld.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using game::CUSTOMIZE_SELECT;
using garagetest::GarageWorld;

// The garage after boot, with every bike and item load it announces written down.
class GarageControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        game.Boot();
        controller = game.Controller();
        ASSERT_NE(controller, nullptr);
        game::GarageEvents& events = game::GarageEvents::Of(*game.world);
        carLoads = events.OnCarLoaded.Subscribe([this](int id) { cars.push_back(id); });
        itemLoads =
            events.OnCustomLoaded.Subscribe([this](const game::CustomModel& m) { items.push_back(m.ID); });
        tabs = controller->OnStateChange.Subscribe([this](CUSTOMIZE_SELECT s, bool) { states.push_back(s); });
    }

    GarageWorld game;
    game::GarageController* controller = nullptr;
    std::vector<int> cars, items;
    std::vector<CUSTOMIZE_SELECT> states;
    engine::Subscription carLoads, itemLoads, tabs;
};

TEST_F(GarageControllerTest, TheArrowsStepThroughEveryBikeWithWrapAndALockedOneShowsItsPrice) {
    const int total = game.Data().TotalCar();
    ASSERT_GE(total, 3);
    EXPECT_EQ(controller->State(), CUSTOMIZE_SELECT::Car);
    EXPECT_EQ(controller->CurrentCar->ID, 1);
    game.Garage().prevButton->Click();
    EXPECT_EQ(controller->CurrentCar->ID, total) << "before the first comes the last";
    game.Garage().nextButton->Click();
    EXPECT_EQ(controller->CurrentCar->ID, 1) << "after the last comes the first";
    game.Garage().nextButton->Click();
    EXPECT_EQ(cars, (std::vector<int>{total, 1, 2}));
    // Bike 2 is locked: it stands on the holder with its price on the plate.
    const game::CarModel& two = *controller->CurrentCar;
    ASSERT_FALSE(two.Unlock);
    ASSERT_EQ(two.UnlockType, game::PRICE_TYPE::GOLD);
    game.Step();
    EXPECT_EQ(game.Garage().bikeName->Text(), two.Name);
    EXPECT_TRUE(game.Garage().lockBadge->ActiveSelf());
    EXPECT_EQ(game.Garage().lockPrice->Text(), "5,000");
    EXPECT_EQ(controller->CarObject->Parent(), controller->carHolder);
    // Back on the ridden bike the plate drops the lock.
    game.Garage().prevButton->Click();
    game.Step();
    EXPECT_FALSE(game.Garage().lockBadge->ActiveSelf());
}

TEST_F(GarageControllerTest, TheBikeShownIsAnnouncedAgainWithoutBeingBuiltAgain) {
    const int spawns = controller->Spawns();
    engine::Object* bike = controller->CarObject;
    controller->LoadCar(controller->CurrentCar);
    EXPECT_EQ(cars, std::vector<int>{1});
    EXPECT_EQ(controller->Spawns(), spawns);
    EXPECT_EQ(controller->CarObject, bike);
    // A missing record changes nothing.
    controller->LoadCar(nullptr);
    EXPECT_EQ(cars.size(), 1u);
    EXPECT_EQ(controller->CurrentCar->ID, 1);
}

TEST_F(GarageControllerTest, OpeningATabReloadsItsChoiceAndPutsTheRiddenBikeBack) {
    controller->NextCar(); // the locked bike 2, only looked at
    ASSERT_FALSE(controller->CurrentCar->Unlock);
    cars.clear();
    // The open tab again without force: nothing at all.
    controller->ChangeState(CUSTOMIZE_SELECT::Car, false);
    EXPECT_TRUE(states.empty());
    EXPECT_TRUE(cars.empty());
    // Forced (after a purchase): announced, and the ridden bike is back.
    controller->ChangeState(CUSTOMIZE_SELECT::Car, true);
    EXPECT_EQ(states, std::vector<CUSTOMIZE_SELECT>{CUSTOMIZE_SELECT::Car});
    EXPECT_EQ(controller->CurrentCar->ID, 1);
    // Another tab shows its current item; the arrows then step through helmets, locked ones too.
    controller->NextCar();
    controller->ChangeState(CUSTOMIZE_SELECT::Helmet, false);
    EXPECT_EQ(controller->CurrentCar->ID, 1) << "the locked bike went back";
    const int helmet = game.Data().CurrentHelmet()->ID;
    ASSERT_EQ(items, std::vector<int>{helmet});
    controller->PreCar();
    EXPECT_EQ(controller->ShownCustom()->ID,
              game.Data().TotalHelmet() == 1 ? 1 : game.Data().GetHelmetItem(helmet, -1)->ID);
    EXPECT_EQ(controller->CurrentHelmet, controller->ShownCustom());
    EXPECT_EQ(game.Data().CurrentHelmet()->ID, helmet) << "looking changes no choice";
}

} // namespace
