// The customize screen's tabs and the claim and free-item popups, offscreen through the real boot:
// each is reached, drawn and shows what it offers.

#include "engine/ui/Label.h"
#include "tests/ui/Screenshots.h"

#include <gtest/gtest.h>

namespace {

// Each row of the screenshot table leads a newly booted game to one screen and draws it. The
// labels and buttons are then read from the same game, so a frame of the wrong screen or item does
// not pass.
TEST(ItemScreenshots, EachTabAndBothPopupsAreDrawnWithWhatTheyOffer) {
    engine::Log::SetConsole(false);
    shelltest::ShellWorldDef def = shots::OffscreenDef();
    ASSERT_NE(def.video, nullptr);
    struct Case {
        const char* row;
        std::function<void(screenstest::ScreensWorld&)> check;
    };
    // The names are looked up as rows of the screenshot table and must match it. Each check names
    // the offer of the entry that row ends on.
    const Case cases[] = {
        {"customize bikes",
         [](screenstest::ScreensWorld& game) {
             auto* bar = game.Screen<game::UIGarageCustomize>()->bar;
             EXPECT_TRUE(game.Active(bar->btnBuy));
             EXPECT_EQ(bar->txtPrice->Text(), "5,000");
         }},
        {"customize riders",
         [](screenstest::ScreensWorld& game) {
             auto* bar = game.Screen<game::UIGarageCustomize>()->bar;
             EXPECT_TRUE(game.Active(bar->btnBuyCard));
             EXPECT_EQ(bar->txtCard->Text(), "0/5");
         }},
        {"customize helmets",
         [](screenstest::ScreensWorld& game) {
             auto* bar = game.Screen<game::UIGarageCustomize>()->bar;
             EXPECT_TRUE(game.Active(bar->btnBuyAds));
             EXPECT_EQ(bar->txtAds->Text(), "0/2");
         }},
        {"customize wheels",
         [](screenstest::ScreensWorld& game) {
             // The play button, not a buy button: the wheel on show is already owned.
             EXPECT_TRUE(game.Active(game.Screen<game::UIGarageCustomize>()->bar->btnPlay));
         }},
        {"claim bike",
         [](screenstest::ScreensWorld& game) {
             auto* claim = game.Screen<game::UIClaimCar>();
             EXPECT_EQ(claim->titlePopup->Text(), "GET BIKE");
             EXPECT_EQ(claim->txtAdsCount->Text(), "0/3");
         }},
        {"free item",
         [](screenstest::ScreensWorld& game) {
             auto* popup = game.Screen<game::UIFreeItem>();
             // This button comes two seconds after the popup shows, so the row has to wait that
             // long before the frame is taken.
             EXPECT_TRUE(game.Active(popup->btnClose));
             EXPECT_NE(popup->offer.car, nullptr);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // A new world per row, so no tab or popup carries over; the offscreen definition is
        // shared.
        screenstest::ScreensWorld game({}, false, def);
        engine::Image frame = shots::Shoot(game, shots::Row(c.row));
        EXPECT_EQ(frame.width, shots::Width);
        // Runs while the world is still alive and after the shot, so it reads the state that was
        // drawn.
        c.check(game);
    }
}

} // namespace
