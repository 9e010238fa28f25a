/*
 * Runs the rate, more-games and update screens in a headless game and follows what they do to the
 * gold, the player record and the store links. The screens are reached through LevelSeams or
 * Seams, a finished level or the boot, then tapped by button or by direct call. A store page
 * counts as opened when its address stands in StoreLinks::opened. ScriptedReview takes the place
 * of the platform's review service where a successful review is needed.
 */
#include "data/DataManager.h"
#include "engine/core/Log.h"
#include "shell/ShellSeams.h"
#include "shell/UIToast.h"
#include "tests/ui/level/ScreensWorld.h"
#include "ui/level/LevelScreens.h"
#include "ui/startup/StoreLinks.h"
#include "ui/startup/UIMoreGame.h"
#include "ui/startup/UIRate.h"
#include "ui/startup/UIUpdate.h"

#include <gtest/gtest.h>

namespace {

using engine::LogCapture;
using game::StoreLinks;
using game::UIMoreGame;
using game::UIRate;
using game::UIUpdate;
using screenstest::ScreensWorld;

// A review service whose answers the test sets.
struct ScriptedReview : game::ReviewService {
    // Empty means that the request succeeds; a text here is passed on as the error.
    std::optional<std::string> requestError;
    bool success = true;
    // Both answers arrive inside the call, so a test can check the outcome right after the click
    // without stepping the game.
    void RequestReviewFlow(std::function<void(std::optional<std::string>, Info)> done) override {
        done(requestError, Info{});
    }
    void LaunchReviewFlow(const Info&, std::function<void(bool, bool)> done) override { done(success, true); }
};

// The bundle id is written after Boot, and the expected store address ends in it.
void BootWithBundle(ScreensWorld& game) {
    game.Boot();
    game.Data().bundle_android = "com.crestline.moto";
}

TEST(UIRate, RatingPaysTheBonusOnceEvenWhenTappedWhileArrivingAndTheGarageComesBack) {
    LogCapture log;
    ScreensWorld game;
    BootWithBundle(game);
    const std::int32_t gold = game.Player().currentGold;
    ASSERT_TRUE(game::LevelSeams(*game.world).showRate());
    // Two frames show the screen but leave its entrance running, which is the moment this test is
    // about.
    game.Step(2);
    UIRate* rate = game.Screen<UIRate>();
    ASSERT_TRUE(rate->Animating()) << "tapped while it still slides in";
    // Three taps in a row, of which only the first may count: the gold grows by 5000, not by
    // 10000.
    rate->OnClickRate();
    rate->OnClickRate();
    rate->OnClickIgnore();
    EXPECT_EQ(game.Player().currentGold, gold + 5000);
    EXPECT_TRUE(game.Player().showRate);
    EXPECT_FALSE(rate->btnRate->IsInteractable());
    EXPECT_TRUE(log.Contains("Handle error when loading review prompt")) << "a desktop has no in-app review";
    auto& links = StoreLinks::Of(*game.world);
    ASSERT_EQ(links.opened.size(), 1u) << "the store page instead";
    EXPECT_EQ(links.opened[0], std::string(StoreLinks::DefaultStoreUrl) + "?id=com.crestline.moto");
    game.Step();
    EXPECT_EQ(game.ToastText(), "Thanks for rating! You've just got 5000 golds");
    ASSERT_TRUE(game.RunUntil([&] { return game.GarageShown() && !rate->IsShow(); }, 5.0))
        << "the garage comes back although the hide was refused";
}

// The scripted service reports success, so the store page used as a fallback in the test above
// stays closed while the bonus is still paid. The second half takes the Later button and compares
// with the same gold figure, so a second payment would show.
TEST(UIRate, ASuccessfulReviewOpensNoStorePageAndLaterPaysNothing) {
    LogCapture log;
    ScreensWorld game;
    BootWithBundle(game);
    StoreLinks::Of(*game.world).UseReview(std::make_unique<ScriptedReview>());
    const std::int32_t gold = game.Player().currentGold;
    ASSERT_TRUE(game::LevelSeams(*game.world).showRate());
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown<UIRate>(); }, 2.0));
    game.Screen<UIRate>()->btnRate->Click();
    EXPECT_TRUE(log.Contains("LaunchReviewFlow: True, done: True, error: NoError"));
    EXPECT_TRUE(StoreLinks::Of(*game.world).opened.empty());
    EXPECT_EQ(game.Player().currentGold, gold + 5000);
    ASSERT_TRUE(game.RunUntil([&] { return game.GarageShown(); }, 5.0));

    // Showing the screen has set the flag. It is cleared here so that the check below proves it is
    // set once more.
    game.Player().showRate = false;
    ASSERT_TRUE(game::LevelSeams(*game.world).showRate());
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown<UIRate>(); }, 2.0));
    game.Screen<UIRate>()->btnLater->Click();
    EXPECT_EQ(game.Player().currentGold, gold + 5000);
    EXPECT_TRUE(game.Player().showRate);
    ASSERT_TRUE(game.RunUntil([&] { return game.GarageShown(); }, 5.0));
}

TEST(UIRate, TheBonusSaturatesInsteadOfWrapping) {
    ScreensWorld game;
    BootWithBundle(game);
    // Ten below the limit, so adding 5000 would overflow the 32-bit count; the sum must stop at
    // 2147483647.
    game.Player().currentGold = std::numeric_limits<std::int32_t>::max() - 10;
    ASSERT_TRUE(game::LevelSeams(*game.world).showRate());
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown<UIRate>(); }, 2.0));
    game.Screen<UIRate>()->btnRate->Click();
    EXPECT_EQ(game.Player().currentGold, std::numeric_limits<std::int32_t>::max());
}

TEST(UIRate, ItOpensAfterLevelFiveOnlyWhileNotShownBefore) {
    ScreensWorld game;
    game.Boot();
    game.Player().currentLevel = 5;
    // The goal is reported directly instead of being ridden to. The complete screen's next button
    // then leads to the rate screen, since the level is 5 and the screen has not been shown
    // before.
    game.Ride();
    game.controller->OnGoalReached();
    auto* complete = game.Screen<game::UIComplete>();
    ASSERT_TRUE(game.RunUntil([&] { return complete->IsShow() && game.Active(complete->nextButton); }, 12.0));
    complete->nextButton->Click();
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown<UIRate>(); }, 3.0));
    EXPECT_TRUE(game.Player().showRate) << "shown once: set when it has arrived";
}

TEST(UIMoreGame, ThreeGamesPopInAtFifteenThirtyAndFortyFiveHundredths) {
    ScreensWorld game;
    game.Boot();
    game::Seams(*game.world).garage.openMoreGames();
    UIMoreGame* panel = game.Screen<UIMoreGame>();
    ASSERT_TRUE(game.RunUntil([&] { return panel->IsShow(); }, 1.0));
    const auto& buttons = panel->Buttons();
    ASSERT_EQ(buttons.size(), 3u);
    // The pose before the pop-in: 0.1 wide and without height. That is why a height above zero
    // marks the start of a button's animation below.
    EXPECT_FLOAT_EQ(buttons[0]->GetObject().LocalScale().x, 0.1f);
    EXPECT_FLOAT_EQ(buttons[0]->GetObject().LocalScale().y, 0.0f);
    ASSERT_TRUE(game.RunUntil([&] { return !panel->Animating(); }, 1.0));
    const double arrived = game.world->Time().TimeSinceStart();
    // -1 marks a button not yet seen growing; times are counted from the end of the panel's
    // entrance.
    std::vector<double> started(3, -1.0);
    ASSERT_TRUE(game.RunUntil(
        [&] {
            // Only the first frame with a height is kept for each button, and the wait ends once
            // the third has started.
            for (size_t i = 0; i < 3; ++i)
                if (started[i] < 0 && buttons[i]->GetObject().LocalScale().y > 0.0f)
                    started[i] = game.world->Time().TimeSinceStart() - arrived;
            return started[2] >= 0;
        },
        2.0));
    // The starts are due at 0.15, 0.30 and 0.45 s. They can be seen only on a frame, hence the
    // allowance of one and a half frames at 60 per second, 0.025 s.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(started[i], 0.15 * static_cast<double>(i + 1), 1.5 / 60.0) << i;
    // A quarter of a second after the last start all three must stand at full height.
    game.RunFor(0.25);
    for (auto* button : buttons)
        EXPECT_FLOAT_EQ(button->GetObject().LocalScale().y, 1.0f);
    EXPECT_TRUE(game.GarageShown()) << "an overlay over the garage";

    buttons[1]->_button->Click();
    ASSERT_EQ(StoreLinks::Of(*game.world).opened.size(), 1u);
    EXPECT_EQ(StoreLinks::Of(*game.world).opened[0],
              std::string(StoreLinks::DefaultStoreUrl) + "?id=com.crestline.trucks");
    panel->btnClose->Click();
    ASSERT_TRUE(game.RunUntil([&] { return !panel->IsShow(); }, 1.0));
}

TEST(UIMoreGame, GamesWithoutAValidPackageIdGetNoButton) {
    // The world definition takes a pointer to these catalogues, so they are declared before the
    // game and outlive it.
    game::Catalogues catalogues = shelltest::GameCatalogues();
    auto& items = catalogues.moreGames.listItems;
    ASSERT_GE(items.size(), 3u);
    // One id is empty and one carries a quote and a command. Both entries must be left out, so the
    // first button then shows items[2].
    items[0].Description = "";
    items[1].Description = "com.crestline.trucks\"; xdg-open evil";
    shelltest::ShellWorldDef def;
    def.catalogues = &catalogues;
    ScreensWorld game({}, false, def);
    game.Boot();
    game::Seams(*game.world).garage.openMoreGames();
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown<UIMoreGame>(); }, 1.0));
    ASSERT_EQ(game.Screen<UIMoreGame>()->Buttons().size(), items.size() - 2);
    EXPECT_EQ(game.Screen<UIMoreGame>()->Buttons()[0]->gameModel.Description, items[2].Description);
}

TEST(UIUpdate, AForcedUpdateEndsAtTheUpdateScreenWhoseButtonOpensTheStorePage) {
    ScreensWorld game;
    game.LoadMainScene();
    game.Step(2);
    // Written while the game is still starting, before it has settled on a screen.
    game.Data().Remote().Version = "9.0";
    game.Data().bundle_android = "com.crestline.moto";
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown<UIUpdate>(); }, 5.0));
    // Far longer than the start-up needs, to show that no timer leads on to the garage.
    game.RunFor(35.0);
    EXPECT_TRUE(game.Shown<UIUpdate>());
    EXPECT_FALSE(game.GarageShown());
    game::UIManager::Instance()->Back();
    game.RunFor(0.5);
    EXPECT_TRUE(game.Shown<UIUpdate>()) << "no way back into the game";
    game.Screen<UIUpdate>()->btnUpdate->Click();
    ASSERT_EQ(StoreLinks::Of(*game.world).opened.size(), 1u);
    EXPECT_EQ(StoreLinks::Of(*game.world).opened[0],
              std::string(StoreLinks::DefaultStoreUrl) + "?id=com.crestline.moto");
}

} // namespace
