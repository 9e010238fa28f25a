/*
 * Rides levels to the finish line in a headless game and checks the screen that follows: the
 * amounts it counts up, when stars and buttons appear, what the video and free rewards pay, and
 * where Next leads. Open sets up the level and the run's figures, crosses the line and returns the
 * screen as soon as it shows, while its count may still be running. NextShown tells when that
 * count is done, so tests wait on it before they press Next. A test must call Boot first, because
 * Open works through the controller pointer that Boot fills in.
 */
#include "ui/level/UIComplete.h"

#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "level/LevelRules.h"
#include "shell/RouteController.h"
#include "tests/ui/level/ScreensWorld.h"
#include "ui/rewards/UILuckyBox.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using namespace engine;
using game::UIComplete;
using screenstest::ScreensWorld;

// The cases fill this by position. Leaving off the last value keeps level 3, as {4, 12, 300, 3, 1}
// does.
struct RunSetup {
    int flips = 4;
    int coins = 12;
    int baseGold = 300;
    int stars = 3;
    int completeCount = 1;
    int level = 3;
};

// The slowest finish that still earns these stars, one physics step over for one star.
float FinishTimeFor(int stars, const game::LevelController& controller) {
    // Both limits count as inside: a finish exactly on times.three earns three stars and one
    // exactly on times.two earns two, so one star needs the extra 0.02 s.
    const game::StarTimes times = controller.RunStarTimes();
    return stars >= 3 ? times.three : stars == 2 ? times.two : times.two + 0.02f;
}

// Rides the level and crosses the line as a run does: the controller reckons the stars from the
// finish time, writes the record and opens the screen after the finish banner.
UIComplete* Open(ScreensWorld& game, const RunSetup& run, int bestStars = 0) {
    game.Player().currentLevel = run.level;
    game::LevelModel* level = game.Data().CurrentLevel();
    level->BaseGold = run.baseGold;
    level->Star = bestStars;
    game.Ride();
    // The run's own figures go in after the ride has begun and right before the line is crossed,
    // with no step between, so neither the clock nor the course can change them first.
    game.Player().completeCount = run.completeCount;
    game.controller->FlipCount = run.flips;
    game.controller->CoinCollected = run.coins;
    game.controller->timeLevel = FinishTimeFor(run.stars, *game.controller);
    game.controller->OnGoalReached();
    UIComplete* screen = game.Screen<UIComplete>();
    EXPECT_TRUE(game.RunUntil([&] { return screen->IsShow(); }, 5.0));
    return screen;
}

// Next appears last on the timeline, a second after the reward button starts to pulse, so once it
// is active the amounts have been counted.
bool NextShown(ScreensWorld& game) {
    UIComplete* screen = game.Screen<UIComplete>();
    return screen->IsShow() && game.Active(screen->nextButton);
}

// The counters are run gold, level gold, time bonus and total. Run gold is 50 a flip and 10 a
// coin: 4 x 50 + 12 x 10 = 320. The time bonus is half the base gold for three stars, half less
// 100 for two (150 / 2 - 100 = -25) and 0 for one. The total stops at 0, and the ad amount is the
// total times the multiplier: 445 x 3 = 1335.
TEST(UIComplete, CountsAndPaysTheRunsGold) {
    struct Case {
        const char* name;
        RunSetup run;
        int counters[4];
        const char* title;
        const char* adAmount;
        int paidOnNext;
    } cases[] = {
        {"three stars", {4, 12, 300, 3, 1}, {320, 300, 150, 770}, "X3 REWARD", "2310", 770},
        {"two stars on a cheap level", {4, 12, 150, 2, 1}, {320, 150, -25, 445}, "X3 REWARD", "1335", 445},
        {"a reward below zero pays nothing", {0, 0, 0, 2, 1}, {0, 0, -100, 0}, "X3 REWARD", "0", 0},
        {"one star, fifth completion before", {0, 0, 175, 1, 5}, {0, 175, 0, 175}, "X5 REWARD", "875", 175},
        {"halves show and pay whole", {1, 0, 175, 3, 4}, {50, 175, 87, 312}, "X3 REWARD", "937.5", 312},
    };
    // In the halves case 175 / 2 = 87.5 makes the total 312.5. The ad text keeps the half, 3 x
    // 312.5 = 937.5, while the counters and the payout drop it, giving 87 and 312. The multiplier
    // is 5 when five completions came before, and 3 for the one or four in the other rows.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreensWorld game;
        const int gold = 1000;
        game.Boot();
        UIComplete* screen = Open(game, c.run);
        game.Player().currentGold = gold;
        ASSERT_TRUE(game.RunUntil([&] { return NextShown(game); }, 10.0));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(screen->Counter(i)->Value(), c.counters[i]) << "counter " << i;
        EXPECT_EQ(screen->txtRewardTitle->Text(), c.title);
        EXPECT_EQ(screen->txtRewardAds->Text(), c.adAmount);
        // Nothing is credited before Next; the completion itself is recorded when the screen opens.
        EXPECT_EQ(game.Player().currentGold, gold);
        EXPECT_EQ(game.Player().currentLevel, c.run.level + 1);
        EXPECT_EQ(game.Player().completeCount, c.run.completeCount + 1);
        screen->nextButton->Click();
        EXPECT_EQ(game.Player().currentGold, gold + c.paidOnNext);
        EXPECT_EQ(game.route()->goldWinLevel, c.paidOnNext);
        ASSERT_TRUE(game.RunUntil([&] { return game.GarageShown(); }, 10.0));
    }
}

TEST(UIComplete, TheTimelineRunsOnTheGameClock) {
    struct Case {
        const char* name;
        RunSetup run;
        int stars;
        double nextAt; // after the entrance has ended
    } cases[] = {
        // 0.5 + 3 x 0.4 + 4 x 0.8 + 1
        {"three stars, every amount counted", {4, 12, 300, 3, 1}, 3, 5.9},
        // 0.5 + 0.4 + 0.8 + 0.8 + one frame + 0.8 + 1
        {"one star, no time bonus", {4, 12, 300, 1, 1}, 1, 4.3 + 1.0 / 60.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreensWorld game;
        game.Boot();
        UIComplete* screen = Open(game, c.run);
        ASSERT_TRUE(game.RunUntil([&] { return screen->IsShow() && !screen->Animating(); }, 2.0));
        const double start = game.Since();
        // -1 marks a moment not seen yet. It lets the polling below keep the first sighting, and a
        // star that stays dark still has it at the end.
        std::vector<double> litAt(3, -1.0);
        double pulseAt = -1.0;
        ASSERT_TRUE(game.RunUntil(
            [&] {
                for (int i = 0; i < 3; ++i)
                    if (litAt[i] < 0 && screen->Stars->Child(i)->Child(0)->ActiveSelf())
                        litAt[i] = game.Since() - start;
                if (pulseAt < 0 && screen->AdsButton->Attention())
                    pulseAt = game.Since() - start;
                return NextShown(game);
            },
            10.0));
        const double frame = 1.0 / 60.0;
        // Two and a half frames, about 0.042 s, leave room for waits that end on whole 1/60 s
        // steps.
        EXPECT_NEAR(game.Since() - start, c.nextAt, 2.5 * frame);
        EXPECT_NEAR(pulseAt, c.nextAt - 1.0, 2.5 * frame);
        for (int i = 0; i < 3; ++i) {
            if (i < c.stars) {
                EXPECT_NEAR(litAt[i], 0.5 + 0.4 * i, 2.5 * frame) << "star " << i;
            } else {
                EXPECT_LT(litAt[i], 0.0) << "star " << i;
            }
        }
        // The lit stars have landed at full size in their slots.
        for (int i = 0; i < c.stars; ++i) {
            Object* lit = screen->Stars->Child(i)->Child(0);
            EXPECT_NEAR(lit->LocalScale().x, 1.0f, 1e-4f);
            EXPECT_NEAR(lit->GetComponent<RectTransform>()->anchoredPosition.y, 0.0f, 1e-3f);
        }
        EXPECT_FALSE(screen->AdsFree->Attention());
    }
}

// With five completions before, the video pays 5 x 770 = 3850 and Next adds the plain 770, which
// makes 4620. The reason passed to the ad stays CLAIM_X3 although the multiplier is 5.
TEST(UIComplete, TheAdRewardPaysOnceOnTopOfNext) {
    ScreensWorld game;
    game.Boot();
    UIComplete* screen = Open(game, {4, 12, 300, 3, 5});
    game.Player().currentGold = 0;
    // Taken in the middle of the count: the total counter then shows what the reward paid.
    ASSERT_TRUE(game.RunUntil([&] { return screen->Counter(1)->Value() == 300; }, 6.0));
    screen->AdsButton->Click();
    EXPECT_EQ(game.adsAsked, std::vector<std::string>{"CLAIM_X3"});
    EXPECT_EQ(game.Player().currentGold, 5 * 770);
    EXPECT_FALSE(screen->AdsButton->Interactable());
    screen->AdsButton->Click();
    // Calling the handler directly gets past the disabled button, so this checks that the handler
    // itself refuses a second payment.
    screen->OnX3Reward();
    EXPECT_EQ(game.Player().currentGold, 5 * 770);
    ASSERT_TRUE(game.RunUntil([&] { return NextShown(game); }, 10.0));
    game.RunFor(0.5);
    // The total and the line under it show everything the player receives: reward and Next.
    EXPECT_EQ(screen->Counter(3)->Value(), 6 * 770);
    EXPECT_EQ(screen->txtInAll->Text(), "You receive 4,620 gold in all");
    screen->nextButton->Click();
    EXPECT_EQ(game.Player().currentGold, 6 * 770);
    // The garage flies in everything this level paid.
    EXPECT_EQ(game.route()->goldWinLevel, 6 * 770);
}

// A completion count of 0 before the run swaps the video button for a free one, which pays the
// same triple, 3 x 770 = 2310, with no ad asked for.
TEST(UIComplete, TheFirstCompletionEverOffersTheTripleForFreeOnce) {
    ScreensWorld game;
    game.Boot();
    UIComplete* screen = Open(game, {4, 12, 300, 3, 0});
    game.Player().currentGold = 0;
    ASSERT_TRUE(game.RunUntil([&] { return NextShown(game); }, 10.0));
    EXPECT_TRUE(screen->adsFree);
    EXPECT_TRUE(game.Active(screen->AdsFree));
    EXPECT_FALSE(game.Active(screen->AdsButton));
    EXPECT_TRUE(screen->AdsFree->Attention());
    EXPECT_EQ(screen->txtRewardAdsFree->Text(), "2310");
    screen->AdsFree->Click();
    screen->AdsFree->Click();
    screen->OnClickFree();
    EXPECT_TRUE(game.adsAsked.empty());
    EXPECT_EQ(game.Player().currentGold, 2310);
    screen->nextButton->Click();
    EXPECT_EQ(game.Player().currentGold, 2310 + 770);

    // Later completions never show it again.
    ASSERT_TRUE(game.RunUntil([&] { return game.GarageShown(); }, 10.0));
    // The first finish raised the count to 1 and moved the player to level 4, and both are passed
    // on here. Open rides from the garage, which is why the wait above comes first.
    screen = Open(game, {4, 12, 300, 3, game.Player().completeCount, game.Player().currentLevel});
    ASSERT_TRUE(game.RunUntil([&] { return NextShown(game); }, 10.0));
    EXPECT_FALSE(game.Active(screen->AdsFree));
    screen->OnClickFree();
    EXPECT_EQ(game.Player().currentGold, 2310 + 770);
}

TEST(UIComplete, ASlowReplayPaysAndLogsItsOwnStarsWhileTheRecordKeepsTheBest) {
    ScreensWorld game;
    const auto& events = sdktest::Install(*game.world, std::make_unique<sdktest::AnalyticsLog>()).sent;
    game.Boot();
    game.Player().currentGold = 0;
    // A level once finished with three stars, now ridden slowly: one star.
    UIComplete* screen = Open(game, {0, 0, 300, 1, 2}, 3);
    ASSERT_TRUE(game.RunUntil([&] { return NextShown(game); }, 10.0));
    EXPECT_EQ(screen->star, 1);
    EXPECT_EQ(game.controller->Star, 1);
    EXPECT_EQ(screen->Counter(2)->Value(), 0); // no time bonus for one star
    // The pay follows this run's one star: three stars would have added a bonus of 150 and made
    // the total 450.
    EXPECT_EQ(screen->Counter(3)->Value(), 300);
    int lit = 0;
    for (int i = 0; i < 3; ++i)
        lit += screen->Stars->Child(i)->Child(0)->ActiveSelf() ? 1 : 0;
    EXPECT_EQ(lit, 1);
    const auto success =
        std::find_if(events.begin(), events.end(), [](const auto& e) { return e.name == "Level_all_win"; });
    ASSERT_NE(success, events.end());
    EXPECT_NE(
        std::find(success->params.begin(), success->params.end(), sdk::EventParam{"star", std::string("1")}),
        success->params.end());
    // The level select keeps the best stars ever earned.
    ASSERT_NE(game.Data().GetLevel(3), nullptr);
    EXPECT_EQ(game.Data().GetLevel(3)->Star, 3);
    screen->nextButton->Click();
    EXPECT_EQ(game.Player().currentGold, 300);
}

TEST(UIComplete, ShowsTheFinishTimeBesideTheStarTimes) {
    ScreensWorld game;
    game.Boot();
    UIComplete* screen = Open(game, {4, 12, 300, 2, 1});
    const game::StarTimes times = game.controller->RunStarTimes();
    EXPECT_EQ(screen->txtFinishTime->Text(), game::FormatClock(times.two));
    EXPECT_EQ(screen->txtTime3Star->Text(), game::FormatClock(times.three));
    EXPECT_EQ(screen->txtTime2Star->Text(), game::FormatClock(times.two));
    EXPECT_LT(times.three, times.two);
    // Two stars on a 300 gold level: 320 + 300 + 50 = 670, x3 with the video, 2,680 in all.
    EXPECT_EQ(screen->txtInAll->Text(), "With the X3 reward: 2,680 gold in all");
}

TEST(UIComplete, WithoutAnAdsControllerTheRewardGrantsNothingAndSaysSo) {
    ScreensWorld game;
    sdk::Services::Of(*game.world).Use(std::unique_ptr<sdk::RewardedAds>()); // the offline one
    game.Boot();
    UIComplete* screen = Open(game, {4, 12, 300, 3, 2});
    game.Player().currentGold = 100;
    ASSERT_TRUE(game.RunUntil([&] { return NextShown(game); }, 10.0));
    screen->AdsButton->Click();
    game.RunFor(0.5);
    EXPECT_EQ(game.ToastText(), "Video not available. Please try again later");
    EXPECT_EQ(game.Player().currentGold, 100);
    // The failed try leaves the button usable, so the player can ask again, and the total stays at
    // the unmultiplied 770.
    EXPECT_TRUE(screen->AdsButton->Interactable());
    EXPECT_EQ(screen->Counter(3)->Value(), 770);
}

TEST(UIComplete, NextPaysOnceEvenWhenTappedAgainDuringTheExit) {
    ScreensWorld game;
    game.Boot();
    UIComplete* screen = Open(game, {4, 12, 300, 3, 2});
    game.Player().currentGold = 0;
    ASSERT_TRUE(game.RunUntil([&] { return NextShown(game); }, 10.0));
    screen->nextButton->Click();
    // Two frames put the exit under way before the second press. The handler is called as well as
    // the button, because a click alone could be stopped by the button's own state.
    game.Step(2);
    screen->OnNext();
    screen->nextButton->Click();
    EXPECT_EQ(game.Player().currentGold, 770);
    ASSERT_TRUE(game.RunUntil([&] { return game.GarageShown(); }, 10.0));
    EXPECT_EQ(game.Player().currentGold, 770);
}

// The route depends on the level just opened, one above the completed one: opening 6 asks for a
// rating unless the player has rated, opening 7 shows the lucky box and opening 8 goes straight to
// the garage.
TEST(UIComplete, NextLeadsOnByTheLevelJustOpened) {
    struct Case {
        int completed;
        bool rated;
        const char* route;
    } cases[] = {{5, false, "rate"}, {6, false, "luckybox"}, {7, false, "garage"}, {5, true, "garage"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.completed);
        ScreensWorld game;
        int rateShown = 0;
        game::LevelSeams(*game.world).showRate = [&] {
            ++rateShown;
            return false; // no rate popup yet: the garage stands in
        };
        RunSetup run;
        run.level = c.completed;
        game.Boot();
        game.Player().showRate = c.rated;
        UIComplete* screen = Open(game, run);
        ASSERT_TRUE(game.RunUntil([&] { return NextShown(game); }, 10.0));
        screen->nextButton->Click();
        // LastRoute names the choice made, not the screen reached: showRate returns false, so the
        // rate case still ends in the garage.
        EXPECT_STREQ(screen->LastRoute(), c.route);
        EXPECT_EQ(rateShown, std::string(c.route) == "rate" ? 1 : 0);
        if (std::string(c.route) == "luckybox") {
            // The lucky box comes first; closed, it leads to the garage.
            auto* box = game.Screen<game::UILuckyBox>();
            ASSERT_TRUE(game.RunUntil([&] { return game.Shown<game::UILuckyBox>(); }, 3.0));
            box->OnClose();
        }
        ASSERT_TRUE(game.RunUntil([&] { return game.GarageShown(); }, 10.0));
        EXPECT_EQ(game.Player().currentLevel, c.completed + 1);
    }
}

// Closing in mid-count must leave the counter at its final 320 and not at whatever it had reached,
// while the toast, which is a screen of its own, slides on.
TEST(UIComplete, ClosingTheScreenEndsOnlyItsOwnAnimations) {
    ScreensWorld game;
    game.Boot();
    UIComplete* screen = Open(game, {4, 12, 300, 3, 2});
    ASSERT_TRUE(game.RunUntil([&] { return screen->Counter(0)->Counting(); }, 6.0));
    // A toast sliding in at the same moment keeps sliding.
    game::UIToast::Toast("Level 4 unlocked");
    game.Step();
    game::UIToast* toast = game.Screen<game::UIToast>();
    ASSERT_TRUE(toast->Animating());
    screen->GetObject().SetActive(false);
    EXPECT_TRUE(toast->Animating());
    EXPECT_FALSE(screen->Counter(0)->Counting());
    EXPECT_EQ(screen->Counter(0)->Value(), 320);
    EXPECT_FALSE(screen->winParticle->ActiveSelf());
}

} // namespace
