// The ads controller in the booted game, over the test ad network, on a manual clock.

#include "engine/audio/AudioSystem.h"
#include "engine/ui/Selectable.h"
#include "level/LevelController.h"
#include "shell/UIToast.h"
#include "tests/ads/AdsWorld.h"
#include "ui/level/LevelScreens.h"

#include <gtest/gtest.h>

using namespace adstest;
using game::AdsController;
using game::ADTYPE;
using game::InterName;
using game::MrecName;
using game::RewardName;

namespace {

// Reads the volume at the audio device, so it sees muting wherever in the game it was applied.
float Volume(AdsWorld& game) {
    return engine::AudioSystem::Of(*game.world).Device().MasterVolume();
}

// Boots once and then repeats the two things that could start the network or count the opening
// loads a second time.
TEST(AdsBoot, StartsTheNetworkOnceAfterConsentAndCountsTheOpeningLoadsOnce) {
    AdsWorld game;
    int raised = 0;
    // Subscribed before the boot, because the event is raised during it.
    auto sub = sdk::Services::Of(*game.world).GetBannerAds().OnFirstAdsLoaded.Subscribe([&] { ++raised; });
    game.Boot();
    EXPECT_EQ(game.net().InitializeCalls(), 1);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(game.ads()->adCount, 2);
    // The late start (the network came back) does not start it again, and a re-load of the opening
    // rectangle raises nothing more.
    game.ads()->InitGoogleAds();
    // An unseen rectangle would be kept for 90 s and not loaded at all. Marking it as displayed
    // forces the re-load that this part needs.
    game.ads()->mrec_banner.front().isDisplayed = true;
    game.ads()->LoadMrec(MrecName::Mrec_Open);
    game.RunReal(2.0);
    EXPECT_EQ(game.net().InitializeCalls(), 1);
    EXPECT_EQ(raised, 1);
    // The garage: the small banner is up; the app-open ad is held for the first return.
    EXPECT_TRUE(game.ads()->bannerSmall && game.ads()->bannerSmall->Visible());
    EXPECT_TRUE(game.ads()->IsAppOpenAvailable());
}

// The opening interstitial hands the boot over exactly once, whatever the network does.
TEST(AdsBoot, TheOpeningInterstitialHandsOverOnceWithEveryOutcome) {
    // Four ways the opening ad can end. Each one runs in a world of its own, because the boot can
    // be tried only once per world.
    enum class Outcome { Shown, NoFill, FailToShow, CloseEarly };
    for (Outcome outcome : {Outcome::Shown, Outcome::NoFill, Outcome::FailToShow, Outcome::CloseEarly}) {
        // Puts the number of the outcome into each failure message below.
        SCOPED_TRACE(static_cast<int>(outcome));
        AdsWorld game;
        // Both ids of the unit get the script; with only the first scripted, the waterfall would
        // move on to the second and show an ordinary ad.
        for (const char* id : {"standin/inter_open/a", "standin/inter_open/b"}) {
            if (outcome == Outcome::NoFill)
                game.net().ScriptLoad(id, adsdk::LoadScript::NoFill());
            if (outcome == Outcome::FailToShow)
                game.net().ScriptShow(id, {adsdk::ShowScript::Kind::FailToShow, {1, "boom"}});
            if (outcome == Outcome::CloseEarly)
                game.net().ScriptShow(id, {adsdk::ShowScript::Kind::CloseEarly, {}});
        }
        int garages = 0;
        // The predicate runs again and again, so a garage is counted only when it goes from hidden
        // to shown. Counting each look would give the number of looks.
        bool wasShown = false;
        game.LoadMainScene();
        bool reached = game.RunRealUntil(
            [&] {
                // Closes the ad as soon as its close button works. In the Shown case nobody else
                // would, and the boot would wait until the timeout.
                if (game.net().Inspect().closeEnabled)
                    game.net().CloseFullScreen();
                if (game.GarageShown() && !wasShown)
                    ++garages;
                wasShown = game.GarageShown();
                // The garage alone is not the end: no ad may cover it, and the loading of the
                // other ads must have been released.
                return game.GarageShown() && !game.FullScreen() && game.ads()->loadAllAds;
            },
            40.0);
        ASSERT_TRUE(reached);
        // Three more seconds give a late second hand-over time to appear in the update-check
        // count.
        game.RunReal(3.0);
        EXPECT_EQ(garages, 1);
        EXPECT_EQ(game.route()->CheckUpdateRuns(), 1);
        EXPECT_EQ(game.world->Time().TimeScale(), 1.0f) << "the game clock must run again";
        // One for every outcome, the no-fill included, so this event counts the request to show
        // and not an ad that was seen.
        EXPECT_EQ(game.Count("Ad_inters_show_Active"), 1);
    }
}

// Two rules are told apart. The first check compares the time since the start with TimeFirstInter;
// every later one compares the time since the last ad with DurationBetweenAds, and equal is not
// enough.
TEST(AdsPacing, FirstCheckAgainstTimeFirstInterThenDurationBetweenAdsStrictly) {
    AdsWorld game;
    game.Boot();
    AdsController& ads = *game.ads();
    game.data().Remote().TimeFirstInter = 30;
    game.data().Remote().DurationBetweenAds = 0;
    // As if the controller had just started.
    ads.firstStart = true;
    ads.lastAdTime = ads.Now();
    int ran = 0;
    // 10 s is less than the 30 s of TimeFirstInter, so this request is refused, and that uses up
    // the first-check rule.
    game.JumpWallClock(10.0);
    ads.ShowInter("Level_Complete", [&] { ++ran; });
    EXPECT_EQ(ran, 1) << "refused: the continuation runs at once";
    EXPECT_FALSE(game.FullScreen());
    // 5 s later: the first-check rule is spent, DurationBetweenAds 0 applies.
    game.JumpWallClock(5.0);
    // Only 15 s have passed since the start, still under 30. The ad can show only because the
    // first-check rule no longer applies.
    ads.ShowInter("Level_Complete", [&] { ++ran; });
    game.RunReal(0.2);
    EXPECT_EQ(ran, 1) << "the continuation waits for the ad";
    EXPECT_EQ(game.FullScreen(), adsdk::Format::Interstitial);
    ASSERT_TRUE(game.CloseAdWhenAllowed());
    game.RunReal(0.2);
    EXPECT_EQ(ran, 2);
    // Back to back: sooner than DurationBetweenAds is refused; exactly the duration too (strictly).
    game.data().Remote().DurationBetweenAds = 20;
    // The shown ad is spent. The next one has to be loaded first, or the refusal below could come
    // from a missing ad.
    ASSERT_TRUE(game.RunRealUntil([&] { return ads.IsInterReady(); }, 5.0));
    // Exactly the duration since the last ad (no frame runs in between).
    ads.lastAdTime = ads.Now() - 20.0;
    // Exactly 20 s against a duration of 20 is refused, and the continuation runs inside the call,
    // taking ran from 2 to 3.
    ads.ShowInter("Level_Complete", [&] { ++ran; });
    EXPECT_EQ(ran, 3);
    EXPECT_FALSE(game.FullScreen());
    // Half a second over the limit, and the same request now gets its ad.
    ads.lastAdTime = ads.Now() - 20.5;
    ads.ShowInter("Level_Complete", [&] { ++ran; });
    game.RunReal(0.2);
    EXPECT_EQ(game.FullScreen(), adsdk::Format::Interstitial);
}

// Follows one interstitial from opening to a second after its close: clock and sound stop
// together, the clock returns with the close, and the ShowAds flag is held a little longer.
TEST(AdsPacing, FullScreenAdMutesAndStopsTheClockThenRestoresWithinASecond) {
    AdsWorld game;
    game.Boot();
    AdsController& ads = *game.ads();
    ads.firstStart = false;
    ads.lastAdTime = ads.Now() - 100.0;
    bool done = false;
    ads.ShowInter("Level_Fail", [&] { done = true; });
    game.RunReal(1.0);
    EXPECT_TRUE(ads.ShowAds);
    EXPECT_EQ(game.world->Time().TimeScale(), 0.0f);
    EXPECT_NEAR(Volume(game), 0.0f, 1e-3f);
    ASSERT_TRUE(game.CloseAdWhenAllowed());
    game.RunReal(0.1);
    // The continuation and the running clock come back together, so the game does not go on while
    // its time is still stopped.
    EXPECT_TRUE(done);
    EXPECT_EQ(game.world->Time().TimeScale(), 1.0f);
    EXPECT_TRUE(ads.ShowAds) << "ShowAds stays a second after the close";
    // Added to the 0.1 s above this passes the one second for which the flag is held. The app-open
    // ad relies on that flag to stay away right after another ad.
    game.RunFor(1.05);
    EXPECT_NEAR(Volume(game), 1.0f, 1e-3f);
    EXPECT_FALSE(ads.ShowAds);
}

// Three ways in which a requester could be forgotten: the ad fails to show, another request comes
// while it waits, or the unit is not in the layout. In each of them the continuation must still
// run.
TEST(AdsInterstitial, AnAdThatFailsToShowStillReleasesTheLevelAndAMissingUnitAnswers) {
    AdsWorld game;
    game.Boot();
    AdsController& ads = *game.ads();
    ads.firstStart = false;
    ads.lastAdTime = ads.Now() - 100.0;
    ASSERT_TRUE(ads.IsInterReady());
    // The id is read from the loaded ad, because either id of the unit may have filled and the
    // script has to hit the one that will be shown.
    auto id = ads.FindInter(InterName::Inter_Default)->inter->AdUnitId();
    game.net().ScriptShow(id, {adsdk::ShowScript::Kind::FailToShow, {1, "boom"}});
    int ran = 0;
    ads.ShowInter("Level_Complete", [&] { ++ran; });
    game.RunReal(0.5);
    EXPECT_EQ(ran, 1);
    // A failed show raises no close event, so the clock has to be released on the failure path as
    // well.
    EXPECT_EQ(game.world->Time().TimeScale(), 1.0f);
    EXPECT_EQ(game.Count("Ad_inters_show_Failed"), 1);
    // A second request while one waits releases the first rather than dropping it.
    ASSERT_TRUE(game.RunRealUntil([&] { return ads.IsInterReady(); }, 5.0));
    ads.lastAdTime = ads.Now() - 100.0;
    int first = 0, second = 0;
    ads.ShowInter("a", [&] { ++first; });
    // Takes the ad away from the unit so that the second request finds nothing ready, while the
    // first is already waiting for its own.
    ads.FindInter(InterName::Inter_Default)->inter.reset();
    // Backdated again so that the second request is turned away for the missing ad and not by
    // pacing.
    ads.lastAdTime = ads.Now() - 100.0;
    ads.ShowInter("b", [&] { ++second; });
    EXPECT_EQ(second, 1) << "no ad ready: at once";
    ASSERT_TRUE(game.CloseAdWhenAllowed());
    game.RunReal(0.2);
    // The first requester is still answered, and only once, even though the second came in
    // between.
    EXPECT_EQ(first, 1);
    // Units the layout lacks answer their requesters too.
    ads.InterAds.clear();
    int missing = 0;
    // Past the pacing rule, so that ShowInter gets as far as looking for the unit.
    ads.lastAdTime = ads.Now() - 100.0;
    ads.ShowInter("x", [&] { ++missing; });
    ads.ShowInterSplash([&] { ++missing; });
    // Both calls answer before returning: with no unit there is no event that could do it later.
    EXPECT_EQ(missing, 2);
}

// Follows the load events along a list of three ids, first with the last one filling, then with
// none. The call events count single attempts, while OnInterLoaded and OnInterFailed speak once
// for the whole list.
TEST(AdsInterstitial, WaterfallCountsEveryAttemptAndTheCapHoldsThirtySeconds) {
    game::AdsLayout layout =
        *game::LoadAdsLayout(engine::Resources::ContentRoot() / "ads" / "ads.json", nullptr);
    // Three ids instead of the usual two, so that two failures in a row still leave one to fill.
    // Preloading is off so that the boot does not load the unit first.
    layout.inter[1].ids = {"w/1", "w/2", "w/3"};
    layout.inter[1].preload = false;
    AdsWorldDef def;
    def.layout = layout;
    AdsWorld game(def);
    game.Boot();
    AdsController& ads = *game.ads();
    int loaded = 0, failed = 0;
    auto s1 = ads.OnInterLoaded.Subscribe([&] { ++loaded; });
    auto s2 = ads.OnInterFailed.Subscribe([&] { ++failed; });
    // The opening interstitial raises the same events, so everything below is a difference from
    // these counts.
    const int calls = game.Count("Ad_inters_call"), fails = game.Count("Ad_inters_call_failed"),
              ready = game.Count("Ad_inters_call_available");
    game.net().ScriptLoad("w/1", adsdk::LoadScript::NoFill());
    game.net().ScriptLoad("w/2", adsdk::LoadScript::NoFill());
    ads.LoadAdmobInter(InterName::Inter_Default);
    game.RunReal(3.0);
    // Three attempts, of which w/1 and w/2 fail and w/3 fills: 3 calls, 2 failures, 1 available.
    EXPECT_EQ(game.Count("Ad_inters_call") - calls, 3);
    EXPECT_EQ(game.Count("Ad_inters_call_failed") - fails, 2);
    EXPECT_EQ(game.Count("Ad_inters_call_available") - ready, 1);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(failed, 0);
    // The whole list fails: one failure; then the cap refuses loads for 30 s.
    for (const char* id : {"w/1", "w/2", "w/3"})
        game.net().ScriptLoad(id, adsdk::LoadScript::NoFill());
    ads.LoadAdmobInter(InterName::Inter_Default);
    game.RunReal(3.0);
    EXPECT_EQ(failed, 1);
    const int before = game.Count("Ad_inters_call");
    // The list failed within the 3 s just run, so the next request comes at most 23 s after it,
    // inside the 30 s cap.
    game.JumpWallClock(20.0);
    ads.LoadAdmobInter(InterName::Inter_Default);
    game.RunReal(1.0);
    EXPECT_EQ(game.Count("Ad_inters_call"), before) << "capped";
    // Together with the 20 s and the second that ran, at least 36 s have passed since the failure.
    game.JumpWallClock(15.0);
    ads.LoadAdmobInter(InterName::Inter_Default);
    game.RunReal(1.0);
    // One attempt is enough this time: the scripts are used up and w/1 fills.
    EXPECT_EQ(game.Count("Ad_inters_call"), before + 1) << "the cap expired";
}

// Records the order of three signals: the requester's own callback, the event that every listener
// hears with its reason, and the close of the ad.
TEST(AdsReward, EarnedGrantsOnceBeforeTheCloseAndEveryListenerHearsTheReason) {
    AdsWorld game;
    game.Boot();
    AdsController& ads = *game.ads();
    // The clock and the order mean something only with a video that is really loaded, so the
    // preload is awaited first.
    ASSERT_TRUE(game.RunRealUntil([&] { return ads.IsRewardReady(); }, 5.0));
    std::vector<std::string> order;
    auto s1 = ads.OnRewardComplete.Subscribe(
        [&](ADTYPE t) { order.push_back(std::string("complete ") + game::AdTypeName(t)); });
    // Subscribed on the ad object itself, which has to happen before the show: the unit holds
    // another ad once this one is spent.
    auto closed = ads.FindReward(RewardName::Reward_Default)->rewardedAd->OnClosed.Subscribe([&] {
        order.push_back("closed");
    });
    ads.ShowReward(ADTYPE::REVIVE, [&] { order.push_back("success"); });
    game.RunReal(6.0);
    // The close is not in the list yet, so neither grant waits for it. A player who leaves after
    // earning keeps the reward.
    EXPECT_EQ(order, (std::vector<std::string>{"success", "complete REVIVE"}));
    EXPECT_EQ(game.world->Time().TimeScale(), 0.0f) << "granted while the ad is still up";
    ASSERT_TRUE(game.net().CloseFullScreen());
    game.RunReal(0.2);
    // The close adds nothing but itself: the reward is not granted a second time.
    EXPECT_EQ(order, (std::vector<std::string>{"success", "complete REVIVE", "closed"}));
    EXPECT_EQ(game.world->Time().TimeScale(), 1.0f);
}

// Three ways to get nothing: the video is closed early, no video is ready, or rewarded ads are
// switched off. Only the second one puts up the toast.
TEST(AdsReward, NothingOnAnEarlyCloseOrWhenNotReadyAndTheToastTellsThePlayer) {
    AdsWorld game;
    game.Boot();
    AdsController& ads = *game.ads();
    ASSERT_TRUE(game.RunRealUntil([&] { return ads.IsRewardReady(); }, 5.0));
    int granted = 0, completes = 0;
    auto s = ads.OnRewardComplete.Subscribe([&](ADTYPE) { ++completes; });
    // The script ends the show by itself before the reward, so no close call is needed below.
    game.net().ScriptShow(ads.FindReward(RewardName::Reward_Default)->rewardedAd->AdUnitId(),
                          {adsdk::ShowScript::Kind::CloseEarly, {}});
    ads.ShowReward(ADTYPE::CLAIM_X3, [&] { ++granted; });
    game.RunReal(6.0);
    EXPECT_FALSE(game.FullScreen());
    // Neither count can be negative, so a sum of 0 clears both the requester and the listeners.
    EXPECT_EQ(granted + completes, 0);
    EXPECT_EQ(game.world->Time().TimeScale(), 1.0f);
    // The preloading unit reloaded after the close.
    ASSERT_TRUE(game.RunRealUntil([&] { return ads.IsRewardReady(); }, 5.0));
    // Not ready: the reason's requester hears nothing, the player reads why.
    ads.FindReward(RewardName::Reward_Default)->rewardedAd.reset();
    int notReady = 0;
    auto s2 = ads.OnRewardNotReady.Subscribe([&] { ++notReady; });
    // Goes through the game's request by name instead of the controller, since that is the path
    // with the toast.
    game::RequestReward(*game.world, "REVIVE", [&] { ++granted; });
    game.RunReal(0.2);
    EXPECT_EQ(notReady, 1);
    EXPECT_EQ(granted, 0);
    auto* toast = game::UIManager::GetUI<game::UIToast>();
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->Message(), "Video not available. Please try again later");
    // Switched off remotely: nothing at all, not even the toast.
    game::UIToast::Toast("earlier");
    game.RunReal(0.5);
    // Half a second let the "earlier" toast come in. That text is a marker: any new toast would
    // replace it.
    game.data().Remote().UseAdmobReward = false;
    game::RequestReward(*game.world, "REVIVE", [&] { ++granted; });
    game.RunReal(0.2);
    EXPECT_EQ(notReady, 1);
    // The marker is still there, so the switched-off request raised no toast; comparing with the
    // usual text alone would not have shown that.
    EXPECT_EQ(toast->Message(), "earlier");
}

// Checks each kind of ad with the session flag set after the boot, when a small banner is already
// on screen and has to go as well.
TEST(AdsVip, NoInterstitialsBannersOrRectanglesButRewardedStillShow) {
    AdsWorld game;
    game.Boot();
    AdsController& ads = *game.ads();
    game.data().sessionVip = true;
    ads.firstStart = false;
    // Pacing is satisfied, so only the flag can be what sends the continuation straight on.
    ads.lastAdTime = ads.Now() - 100.0;
    int ran = 0;
    ads.ShowInter("Level_Complete", [&] { ++ran; });
    EXPECT_EQ(ran, 1);
    ads.HideMrec();
    // A displayed rectangle is normally loaded again on request. With the flag set no call may go
    // out, neither from the load nor from the show with reload.
    ads.mrec_banner[3].isDisplayed = true;
    const int mrecCalls = game.Count("Ad_banner_call");
    ads.LoadMrec(MrecName::Mrec_Default);
    ads.ShowMrec(MrecName::Mrec_Default, true);
    // Asking for the banner explicitly must not bring it back.
    ads.ShowSmallBanner();
    game.RunReal(2.0);
    EXPECT_EQ(game.Count("Ad_banner_call"), mrecCalls);
    EXPECT_FALSE(ads.bannerSmall->Visible());
    // Rewarded videos are the player's own choice, so they load, show and grant as before.
    ASSERT_TRUE(game.RunRealUntil([&] { return ads.IsRewardReady(); }, 5.0));
    bool granted = false;
    ads.ShowReward(ADTYPE::FREE_COIN, [&] { granted = true; });
    game.RunReal(6.0);
    EXPECT_TRUE(granted);
}

// Whether a request loads depends on two things: the age of the rectangle and whether it has been
// displayed. The load counter of the network tells a real load from a reuse.
TEST(AdsMrec, AnUnseenRectangleIsReusedForNinetySecondsAndASeenOneReloads) {
    AdsWorld game;
    game.Boot();
    AdsController& ads = *game.ads();
    AdsController::MrecUnit& unit = *ads.FindMrec(MrecName::Mrec_End_Level);
    ads.LoadMrec(MrecName::Mrec_End_Level);
    game.RunReal(1.0);
    // Without a first rectangle in hand there would be nothing to reuse.
    ASSERT_TRUE(unit.isAvailable);
    // Asks the network anew at each call, so the same expression can be compared before and after
    // a request.
    const auto loads = [&] { return game.net().Inspect().loads["standin/mrec_end_level/a"]; };
    const int first = loads();
    // About 61 s old at the next request, under the limit of 90.
    game.JumpWallClock(60.0);
    ads.LoadMrec(MrecName::Mrec_End_Level);
    game.RunReal(1.0);
    EXPECT_EQ(loads(), first) << "kept within 90 s";
    // 60 + 1 + 31 = 92 s since the first load was answered, so the limit is passed by a small
    // margin.
    game.JumpWallClock(31.0);
    ads.LoadMrec(MrecName::Mrec_End_Level);
    game.RunReal(1.0);
    EXPECT_EQ(loads(), first + 1) << "expired";
    // false shows what is there without loading. Being shown is what marks the rectangle as used.
    ads.ShowMrec(MrecName::Mrec_End_Level, false);
    game.RunReal(0.2);
    EXPECT_TRUE(unit.mrecBanner->Visible());
    ads.HideMrec(MrecName::Mrec_End_Level);
    // Only about a second old, but it has been seen, so its age no longer matters.
    ads.LoadMrec(MrecName::Mrec_End_Level);
    game.RunReal(1.0);
    EXPECT_EQ(loads(), first + 2) << "a displayed rectangle reloads";
    // Shown with reload while there is no view: it loads and appears, unless hidden meanwhile.
    AdsController::MrecUnit& def = *ads.FindMrec(MrecName::Mrec_Default);
    // Dropping the view and its availability puts the unit back to a state where nothing can be
    // shown at once.
    def.mrecBanner.reset();
    def.isAvailable = false;
    ads.ShowMrec(MrecName::Mrec_Default, true);
    game.RunReal(1.0);
    EXPECT_TRUE(def.mrecBanner && def.mrecBanner->Visible());
    def.mrecBanner.reset();
    def.isAvailable = false;
    ads.ShowMrec(MrecName::Mrec_Default, true);
    // The hide comes while the load is still running. The answer must find the wish to show
    // withdrawn, or the rectangle would appear over a screen that no longer wants it.
    ads.HideMrec(MrecName::Mrec_Default);
    game.RunReal(1.0);
    EXPECT_FALSE(def.mrecBanner->Visible());
    // An unknown slot is nothing, never a crash.
    ads.ShowMrec(MrecName::Mrec_Daily, true);
    // Nothing to check afterwards: the two calls only have to return.
    ads.LoadMrec(MrecName::Mrec_Daily);
}

// The function takes the sizes in pixels and answers in units of pixels divided by the scale, so
// it can be checked with plain numbers and no booted game.
TEST(AdsMrec, SidePlacementFollowsTheScreenWidthAndAspect) {
    struct Case {
        game::RectanglePosition pos;
        int ox, oy;
        float width, scale, aspect, w, h;
        int x, y;
    };
    using P = game::RectanglePosition;
    // The ad is centred on the screen height, which is width / aspect, and a positive y offset
    // moves it up. Second row: height 1280 * 9 / 16 = 720, y = (720 - 250) / 2 = 235, x = 1280 -
    // 300 - 10 = 970. Third row: height 720 * 16 / 9 = 1280, y = 515, x = 420.
    for (const Case& c : {
             // Width and scale of 0 use the fallbacks: the ad is 843.75 / 2.8125 = 300 by 250, the
             // height 384 * 9 / 16 = 216, and y = (216 - 250) / 2 - 5 = -22. It is taller than the
             // screen, so y goes below zero.
             Case{P::Left, 10, 5, 0.0f, 0.0f, 16.0f / 9.0f, 843.75f, 703.125f, 10,
                  -22}, // fallbacks 384 and 2.8125
             Case{P::Right, -10, 0, 1280.0f, 1.0f, 16.0f / 9.0f, 300.0f, 250.0f, 970, 235},
             Case{P::Right, 0, 0, 720.0f, 1.0f, 9.0f / 16.0f, 300.0f, 250.0f, 420,
                  515}, // portrait: W / aspect
         }) {
        auto [x, y] = AdsController::SidePosition(c.pos, c.ox, c.oy, c.width, c.scale, c.aspect, c.w, c.h);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
}

// The collapsible request goes out as an extra of the banner load, so the test reads the extras
// the network last received for the id.
TEST(AdsBanner, CollapsibleOnlyForNonOrganicPlayersAndAnEmptyListCreatesNoView) {
    game::AdsLayout layout =
        *game::LoadAdsLayout(engine::Resources::ContentRoot() / "ads" / "ads.json", nullptr);
    layout.collapseBanner = true;
    AdsWorldDef def;
    def.layout = layout;
    AdsWorld game(def);
    game.Boot();
    AdsController& ads = *game.ads();
    std::string id = ads.bannerSmall->AdUnitId();
    EXPECT_NE(game.net().Inspect().lastExtras[id].find("collapsible=bottom"), std::string::npos);
    // Both are needed for this case: ads under remote control and a player marked as organic. The
    // new load must then go out without the extra.
    game.data().Remote().RemoteAds = true;
    game.data()._player.organic = true;
    ads.LoadSmallBanner(true);
    EXPECT_EQ(game.net().Inspect().lastExtras[id].find("collapsible"), std::string::npos);
    ads.layout.smallBanner.clear();
    // Keeps the present view, to compare it after a load that has no ids to use.
    auto view = ads.bannerSmall;
    ads.LoadSmallBanner(true);
    // The call gets as far as raising its loading flag, but the view on screen stays the same
    // object.
    EXPECT_TRUE(ads.smallBannerLoading);
    EXPECT_EQ(ads.bannerSmall, view) << "no new view";
}

// The network reports a return to the foreground four times: just after another ad, on a real
// return, while the app-open ad is up, and during a level.
TEST(AdsAppOpen, OnlyARealReturnShowsItAndARunningLevelPauses) {
    AdsWorld game;
    game.Boot();
    AdsController& ads = *game.ads();
    ASSERT_TRUE(game.RunRealUntil([&] { return ads.IsAppOpenAvailable(); }, 5.0));
    // Right after an interstitial closed: nothing.
    ads.ShowAds = true;
    // With the flag up this return counts as the end of the other ad, not as the player coming
    // back.
    game.net().TriggerAppState(adsdk::AppState::Foreground);
    game.RunReal(0.3);
    EXPECT_FALSE(game.FullScreen());
    ads.ShowAds = false;
    // A return: the held ad shows, without muting the game.
    game.net().TriggerAppState(adsdk::AppState::Foreground);
    game.RunReal(0.3);
    EXPECT_EQ(game.FullScreen(), adsdk::Format::AppOpen);
    // Unlike an interstitial, the app-open ad leaves the clock alone.
    EXPECT_EQ(game.world->Time().TimeScale(), 1.0f);
    // Returning while it shows: nothing more.
    game.net().TriggerAppState(adsdk::AppState::Foreground);
    game.RunReal(0.3);
    // The event count tells it apart: the format on screen would be the same after a second show.
    EXPECT_EQ(game.Count("Ad_open_show"), 1);
    ASSERT_TRUE(game.CloseAdWhenAllowed());
    ASSERT_TRUE(game.RunRealUntil([&] { return ads.IsAppOpenAvailable(); }, 5.0)) << "preloads the next";
    // Mid-level: the ad pauses the run.
    game.route()->StartLevel();
    game::LevelController* c = game::LevelController::instance();
    // The pause matters only in a running level, so the start of the run is awaited first.
    ASSERT_TRUE(game.RunUntil([&] { return c->IsPlay(); }, 15.0));
    game.net().TriggerAppState(adsdk::AppState::Foreground);
    game.RunReal(0.5);
    EXPECT_EQ(game.FullScreen(), adsdk::Format::AppOpen);
    // Since the clock keeps going under this ad, the level has to be paused by its own flag.
    EXPECT_TRUE(c->isPause);
}

// During the boot the opening ads have the screen, and a return to the app must not put another
// one over them.
TEST(AdsAppOpen, NothingBeforeTheGarage) {
    AdsWorld game;
    game.LoadMainScene();
    game.RunReal(4.0);
    // If the boot ever got faster than these 4 s, the test would no longer be about the time
    // before the garage; this stops it instead of letting it pass.
    ASSERT_FALSE(game.GarageShown());
    game.net().TriggerAppState(adsdk::AppState::Foreground);
    game.RunReal(0.5);
    EXPECT_EQ(game.Count("Ad_open_show"), 0);
}

} // namespace

namespace {

// Shipped files have to load as they are, and each broken text must be refused with a message that
// leads to the mistake.
TEST(AdsLayoutFile, TheShippedLayoutsParseAndBrokenOnesAreRefusedWithTheReason) {
    for (const char* file : {"ads.json", "ads-ondemand.json"}) {
        std::string error;
        auto layout = game::LoadAdsLayout(engine::Resources::ContentRoot() / "ads" / file, &error);
        // Stops here on a failure, since layout is dereferenced below, and prints the parser's
        // reason with the file name.
        ASSERT_TRUE(layout) << file << ": " << error;
        EXPECT_EQ(layout->inter.size(), 2u);
        for (const auto& unit : layout->mrec)
            EXPECT_EQ(unit.ids.size(), 2u) << "two ids per unit, so the waterfall is used";
    }
    // Each refusal names the key at fault.
    for (const auto& [bad, says] : std::vector<std::pair<const char*, const char*>>{
             {R"({"mediation": "OTHER"})", "mediation must be NONE, MAX, IRON or ADMOB"},
             {R"({"inter": [{"name": "Inter_Nope", "ids": []}]})",
              "inter[0].name: unknown name \"Inter_Nope\""},
             {R"({"inter": [{"preload": true}]})", "inter[0] needs a name"},
             {R"({"mrec": [{"name": "Mrec_Open", "offset": [1]}]})",
              "mrec[0].offset must be [x, y] whole numbers"},
             {R"({"reward": [{"name": "Reward_Default", "cappingTime": -1}]})",
              "reward[0].cappingTime must be"},
             {R"({"smallBanner": {"ids": [1]}})", "smallBanner.ids holds ad-unit ids"},
             {R"({"appOpen": {"wait": 1}})", "unknown key appOpen.wait"},
             {R"({"surprise": 1})", "unknown key surprise"},
             {"[]", "the layout must be an object"}}) {
        // A new string for each text, so a message cannot carry over from the one before.
        std::string error;
        EXPECT_FALSE(game::ParseAdsLayout(bad, &error)) << bad;
        // Looks for a part of the message only, so the wording around the key and the rule may
        // change.
        EXPECT_NE(error.find(says), std::string::npos) << bad << ": " << error;
    }
}

} // namespace
