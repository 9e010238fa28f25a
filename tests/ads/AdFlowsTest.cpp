// The ad flows around the controller: the on-demand interstitial gate and its countdown, native
// ads, the ad buttons and the remove-ads offer.

#include "ads/AdmobNativeUI.h"
#include "engine/core/Object.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIBuilder.h"
#include "engine/ui/UIImage.h"
#include "shell/ShellSeams.h"
#include "shell/UIToast.h"
#include "tests/ads/AdsWorld.h"

#include <gtest/gtest.h>

using namespace adstest;
using game::AdsController;
using game::ADTYPE;
using game::LoadingInter;
using game::UILoadingAds;

namespace {

AdsWorldDef OnDemand() {
    AdsWorldDef d;
    d.layoutFile = "ads-ondemand.json";
    return d;
}

// Two requests pass through the gate: the first gets its ad and shows it, the second finds both
// ids of the unit without fill. The veil has to be gone and the continuation run exactly once in
// each case.
TEST(LoadingInterGate, NothingWaitsUntilARequestAndTheVeilLeavesAtTheHandOn) {
    AdsWorld game(OnDemand());
    game.Boot();
    LoadingInter& gate = *LoadingInter::Instance();
    AdsController& ads = *game.ads();
    // The boot's opening interstitial load answered without anyone waiting: nothing was handed on.
    EXPECT_FALSE(gate.pending);
    EXPECT_EQ(game.Count("Ad_inters_show_Active"), 1) << "only the opening interstitial";
    // With the first-start rule spent and the last ad 100 s back, pacing lets the request through,
    // so the gate itself is what gets tested.
    ads.firstStart = false;
    ads.lastAdTime = ads.Now() - 100.0;
    int ran = 0;
    gate.ShowInter(
        "Level_Complete", [&] { ++ran; }, false);
    auto* veil = game::UIManager::GetUI<UILoadingAds>();
    ASSERT_NE(veil, nullptr);
    game.RunFor(0.3);
    EXPECT_TRUE(veil->IsShow()) << "counting down while the ad loads";
    // The display drops the fraction: with between 5 and 6 s left it reads 5.
    EXPECT_EQ(veil->txtTime->Text(), "5");
    ASSERT_TRUE(game.RunRealUntil([&] { return game.FullScreen().has_value(); }, 3.0));
    EXPECT_FALSE(gate.pending);
    game.RunReal(0.5);
    EXPECT_FALSE(veil->IsShow()) << "the veil left with the hand-on";
    // The continuation belongs to the closing of the ad, not to its opening, so the ad is closed
    // before ran is checked.
    ASSERT_TRUE(game.CloseAdWhenAllowed());
    game.RunReal(0.2);
    EXPECT_EQ(ran, 1);
    // A load that never answers: the timer hands on once, and the continuation runs once.
    for (const char* id : {"standin/inter_default/a", "standin/inter_default/b"})
        game.net().ScriptLoad(id, adsdk::LoadScript::NoFill());
    // Backdated again because an interstitial has just been shown. A request refused by pacing
    // would also run its continuation, and the test would pass without having tried a load.
    ads.lastAdTime = ads.Now() - 100.0;
    gate.ShowInter(
        "Level_Fail", [&] { ++ran; }, false);
    game.RunFor(7.0);
    // The counter carries over from the first request: 2 means one run for each, and 3 would mean
    // that the failed load and the timer had both handed on.
    EXPECT_EQ(ran, 2);
    EXPECT_FALSE(veil->IsShow());
}

// The same button asks twice and only the level threshold changes in between. At 100 the booted
// player is below it and goes straight on without an ad; at 1 the interstitial opens.
TEST(LoadingInterGate, StartLevelButtonsWaitForTheUnlockedLevels) {
    AdsWorld game;
    game.Boot();
    game.data().Remote().InterStartLevel = true;
    game.data().Remote().InterStartFromLevel = 100;
    game.ads()->firstStart = false;
    // Pacing must not be the reason for the first refusal, so the last ad is put well into the
    // past.
    game.ads()->lastAdTime = game.ads()->Now() - 100.0;
    int ran = 0;
    LoadingInter::Instance()->ShowInter(
        "btnDrive", [&] { ++ran; }, true);
    game.RunReal(0.3);
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(game.FullScreen());
    game.data().Remote().InterStartFromLevel = 1;
    LoadingInter::Instance()->ShowInter(
        "btnDrive", [&] { ++ran; }, true);
    game.RunReal(0.3);
    EXPECT_EQ(game.FullScreen(), adsdk::Format::Interstitial);
}

TEST(UILoadingAdsCountdown, AZeroWaitFromTheRemoteFallsBackAndTheDisplayHoldsAtZero) {
    AdsWorld game(OnDemand());
    game.Boot();
    auto* veil = game::UIManager::GetUI<UILoadingAds>();
    game.data().Remote().TimeLoadInter = 0.0f;
    // Zero would end the wait at once, so the veil uses 6 s instead.
    EXPECT_FLOAT_EQ(veil->TimeLoadInter(), 6.0f);
    game.data().Remote().TimeLoadInter = 2.0f;
    // The bool argument picks the overload with no delay, and false leaves the other screens up. A
    // number here would be taken as a delay, and every other screen would be hidden.
    game::UIManager::ShowPopup<UILoadingAds>(false);
    game.RunFor(0.6);
    // After 0.6 s of a 2 s wait about 1.4 s remain, shown as the whole second 1. The fill follows
    // the time left, not the time spent: 1.4 / 2 = 0.7.
    EXPECT_EQ(veil->txtTime->Text(), "1");
    EXPECT_NEAR(veil->imgFill->FillAmount(), 0.7f, 0.05f);
    game.RunFor(2.0);
    // 2.6 s have now passed in a wait of 2 s, so the time left has to be held at 0 instead of
    // reaching -0.6.
    EXPECT_FLOAT_EQ(veil->currentTime, 0.0f);
    EXPECT_EQ(veil->txtTime->Text(), "0");
}

TEST(NativeAds, IconsAboveTheLimitAreResampledToItsHeight) {
    struct Case {
        int w, h, ew, eh;
    };
    // Only the height is limited, to 140, and the width follows in proportion: 400x200 becomes 400
    // * 140 / 200 = 280 wide, and 100x150 becomes 93.3, cut to 93. The 100x100 icon is under the
    // limit and is not enlarged.
    for (const Case& c : {Case{400, 200, 280, 140}, Case{300, 300, 140, 140}, Case{100, 100, 100, 100},
                          Case{100, 150, 93, 140}}) {
        auto [w, h] = game::AdmobNativeUI::IconSize(c.w, c.h);
        EXPECT_EQ(w, c.ew) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.eh) << c.w << "x" << c.h;
    }
}

TEST(NativeAds, ABannerIsFilledItsTapAreaIsThePanelAndAClickReRequests) {
    game::AdsLayout layout =
        *game::LoadAdsLayout(engine::Resources::ContentRoot() / "ads" / "ads.json", nullptr);
    // With the small banner off, the native panel is the banner the boot fills and shows.
    layout.useSmallBanner = false;
    AdsWorldDef def;
    def.layout = layout;
    // An icon above the height limit, so that the panel has to resample it: 400x200 comes out as
    // 280x140 below.
    def.network.native.iconWidth = 400;
    def.network.native.iconHeight = 200;
    AdsWorld game(def);
    game.Boot();
    AdsController& ads = *game.ads();
    game::AdmobNativeUI* panel = ads.nativeBannerPanel;
    ASSERT_NE(panel, nullptr);
    // Filled alone is not enough: the panel must also be active in the hierarchy before its sizes
    // and its impression mean anything.
    ASSERT_TRUE(
        game.RunRealUntil([&] { return panel->Filled() && panel->GetObject().ActiveInHierarchy(); }, 5.0));
    EXPECT_EQ(panel->adHeadline->Text(), "Test native ad");
    EXPECT_EQ(panel->IconShown(), engine::Vec2(280.0f, 140.0f));
    // The tap area is exactly the visible panel, not a 2500-unit strip.
    engine::RectTransform* area = panel->clickArea->GetComponent<engine::RectTransform>();
    engine::RectTransform* card = panel->GetObject().GetComponent<engine::RectTransform>();
    EXPECT_EQ(area->Size(), card->Size());
    EXPECT_FLOAT_EQ(panel->ClickHeight(), card->sizeDelta.y);
    game.RunReal(0.5);
    EXPECT_EQ(game.Count("Ad_native_impression"), 1);
    // The boot has already made native calls, so the click is measured as a difference from this
    // count.
    const int calls = game.Count("Ad_native_call");
    panel->clickArea->GetComponent<engine::Button>()->Click();
    game.RunReal(1.5);
    EXPECT_TRUE(ads.FindNative(game::NativeName::Native_Banner)->firstClickNative);
    EXPECT_EQ(game.Count("Ad_native_call"), calls + 1) << "a click asks for a new banner";
    // The configured click height still follows the remote numbers (it only sizes nothing larger).
    EXPECT_FLOAT_EQ(ads.NativeBannerClickHeight(*ads.FindNative(game::NativeName::Native_Banner)),
                    0.7f * 360.0f);
}

// Covers the boot with the opening rectangle switched off, where a native ad is loaded in its
// place although no panel is there to show it. The ad must be kept in its unit for later.
TEST(NativeAds, AnOpeningLoadWithoutAPanelKeepsTheAdAndAnEmptyListNeverSticks) {
    game::AdsLayout layout =
        *game::LoadAdsLayout(engine::Resources::ContentRoot() / "ads" / "ads.json", nullptr);
    layout.useMrecOpen = false;
    AdsWorldDef def;
    def.layout = layout;
    AdsWorld game(def);
    game.Boot();
    AdsController& ads = *game.ads();
    // The same total as in a boot with the opening rectangle, so the first-ads event does not wait
    // for a load that never comes.
    EXPECT_EQ(ads.adCount, 2) << "the native opening load counts";
    EXPECT_TRUE(ads.firstAdsRaised);
    AdsController::NativeUnit& unit = *ads.FindNative(game::NativeName::Native_Language);
    EXPECT_NE(unit.nativeAd, nullptr);
    // Without ids no load starts, and so no answer would ever come to clear isLoading. The request
    // has to leave the flag down by itself.
    unit.def.ids.clear();
    ads.RequestNative(game::NativeName::Native_Language, nullptr);
    EXPECT_FALSE(unit.isLoading);
}

// Builds the panel directly, without loading an ad, and clicks its close button all through the
// countdown. The clicks must do nothing until the text has turned to X.
TEST(NativeAds, ANativeInterstitialsCloseIsUnusableForSixSeconds) {
    AdsWorld game;
    game.Boot();
    engine::UIBuilder b(*game.world, game.ui->GetSkin());
    game::AdmobNativeUI* panel =
        game::AdmobNativeUI::Build(b, game::UIManager::RootTransform(), game::NativeUIName::Native_Inter,
                                   game::NativeName::Native_Language);
    bool closed = false;
    panel->OnInterSuccess = [&] { closed = true; };
    panel->GetObject().SetActive(true);
    std::vector<std::string> shown;
    // 62 steps of 0.1 s make 6.2 s, a little more than the six seconds of the lock.
    for (int i = 0; i < 62; ++i) {
        game.RunFor(0.1);
        // Only changes of the text are recorded, so the 62 samples shrink to the sequence the
        // player reads.
        if (shown.empty() || shown.back() != panel->txtClose->Text())
            shown.push_back(panel->txtClose->Text());
        // The clicks stop after 5.8 s. The gap around the 6 s mark keeps a frame of rounding from
        // closing the panel inside the loop.
        if (i < 58) {
            panel->btnClose->Click();
            ASSERT_FALSE(closed) << "closed at " << (i + 1) * 0.1 << " s";
        }
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"5", "4", "3", "2", "1", "X"}));
    // The same click that was ignored before now closes the panel, which shows that the button was
    // locked and not merely unconnected.
    panel->btnClose->Click();
    EXPECT_TRUE(closed);
}

TEST(AdButtons, OnlyTheMatchingReasonFiresAndADoubleClickLoadsOnce) {
    game::AdsLayout layout =
        *game::LoadAdsLayout(engine::Resources::ContentRoot() / "ads" / "ads.json", nullptr);
    // With preloading off no video is ready at the first click, so that click has to start a load
    // and the second one lands while it is running.
    layout.reward[0].preload = false;
    AdsWorldDef def;
    def.layout = layout;
    AdsWorld game(def);
    game.Boot();
    engine::UIBuilder b(*game.world, game.ui->GetSkin());
    // Makes a reward button with its own reason and its own counter, held by reference, so that
    // the test can tell which button was answered.
    auto make = [&](ADTYPE type, int& fired) {
        engine::Object* o = b.Node(game::UIManager::RootTransform(), "btnReward");
        o->AddComponent<engine::UIImage>();
        o->AddComponent<engine::Button>();
        auto* r = o->AddComponent<game::ButtonReward>();
        r->adType = type;
        r->OnRewardSuccess = [&fired] { ++fired; };
        return r;
    };
    int car = 0, wheel = 0;
    game::ButtonReward* a = make(ADTYPE::BUY_CAR, car);
    // This button is never clicked. It only listens, and must stay silent when a reward for
    // another reason is earned.
    make(ADTYPE::BUY_WHEEL, wheel);
    // A few frames for the new components to start before _button is used.
    game.RunReal(0.1);
    const int calls = game.Count("Ad_reward_call");
    a->_button->Click();
    a->_button->Click();
    // The flag is raised inside the click itself, before any frame has run, which is what makes
    // the second click harmless.
    EXPECT_TRUE(a->rewardLoading);
    ASSERT_TRUE(game.RunRealUntil([&] { return game.FullScreen().has_value(); }, 3.0));
    EXPECT_EQ(game.Count("Ad_reward_call"), calls + 1) << "one load";
    // Long enough for the reward to be earned while the video is still up; the ad is closed only
    // afterwards.
    game.RunReal(6.0);
    ASSERT_TRUE(game.net().CloseFullScreen());
    game.RunReal(0.3);
    EXPECT_EQ(car, 1);
    EXPECT_EQ(wheel, 0);
    // A load that fails gives the button back, with the reason on screen.
    for (const char* id : {"standin/reward_default/a", "standin/reward_default/b"})
        game.net().ScriptLoad(id, adsdk::LoadScript::NoFill());
    // Any ad still held would be shown instead of loaded, and earlier failures could count towards
    // the cap, so both are cleared before the click.
    game.ads()->FindReward(game::RewardName::Reward_Default)->rewardedAd.reset();
    game.ads()->FindReward(game::RewardName::Reward_Default)->failCount = 0;
    a->_button->Click();
    game.RunReal(2.0);
    EXPECT_FALSE(a->rewardLoading);
    // A button left disabled after a failed load could never be tried again.
    EXPECT_TRUE(a->_button->Interactable());
    EXPECT_EQ(game::UIManager::GetUI<game::UIToast>()->Message(),
              "Video not available. Please try again later");
}

// The booted game with the opening offer up and its video loaded; onward counts the goes on.
void OpenOffer(AdsWorld& game, int& onward, game::UIRemoveAds*& offer) {
    // The asserts in this helper end only the helper, not the test that called it, so each caller
    // has to check HasFatalFailure before it uses offer, which may still be null.
    game.Boot();
    ASSERT_TRUE(
        game::Seams(*game.world).showStartupScreen(game::StartupScreen::RemoveAds, [&] { ++onward; }));
    offer = game::UIManager::GetUI<game::UIRemoveAds>();
    // Waits for the entrance to end as well, because a popup that is still moving can refuse to
    // hide.
    ASSERT_TRUE(game.RunUntil([&] { return offer->IsShow() && !offer->Animating(); }, 2.0));
    ASSERT_TRUE(game.RunRealUntil([&] { return game.ads()->IsRewardReady(); }, 5.0));
}

TEST(RemoveAdsOffer, WatchingRemovesAdsForTheLaunchAndGoesOnOnce) {
    AdsWorld game;
    int onward = 0;
    game::UIRemoveAds* offer = nullptr;
    OpenOffer(game, onward, offer);
    if (HasFatalFailure())
        return;
    offer->btnWatch->Click();
    // After 6 s the reward has been earned but the ad is still up. The session flag and the toast
    // come with the reward, while going on waits for the close.
    game.RunReal(6.0);
    EXPECT_TRUE(game.data().sessionVip);
    EXPECT_EQ(game::UIManager::GetUI<game::UIToast>()->Message(),
              "Thanks for watch video, Remove ads in this session!");
    EXPECT_EQ(onward, 0) << "not before the ad has closed";
    ASSERT_TRUE(game.net().CloseFullScreen());
    game.RunReal(0.2);
    offer->btnDone->Click(); // the close button and the pending step race: one goes on
    game.RunFor(2.0);
    // Both ways on have had two seconds to run, so a second call would have been counted.
    EXPECT_EQ(onward, 1);
    // No interstitial or banner for the rest of the launch.
    game.ads()->firstStart = false;
    // Pacing would now allow an interstitial, which leaves the session flag as the only reason for
    // a refusal.
    game.ads()->lastAdTime = game.ads()->Now() - 100.0;
    int ran = 0;
    game.ads()->ShowInter("Level_Complete", [&] { ++ran; });
    // No frame has run since the request, so the continuation was called directly and did not wait
    // for an ad.
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(game.ads()->bannerSmall->Visible());
}

// The player asks for the video but gives it up. That earns nothing, and since the click also
// stopped the countdown, the done button is the one way left to continue.
TEST(RemoveAdsOffer, AVideoClosedBeforeItsRewardLeavesTheDoneButton) {
    AdsWorld game;
    int onward = 0;
    game::UIRemoveAds* offer = nullptr;
    OpenOffer(game, onward, offer);
    if (HasFatalFailure())
        return;
    // Watched at once, before the done button's delay, and closed as soon as it can be.
    offer->btnWatch->Click();
    ASSERT_TRUE(game.CloseAdWhenAllowed());
    // An untouched offer closes itself within these 12 s, as the next test shows, so a countdown
    // that was still running would have called onward by now.
    game.RunFor(12.0);
    EXPECT_FALSE(game.data().sessionVip);
    EXPECT_EQ(onward, 0) << "the countdown stays stopped after the watch button";
    ASSERT_TRUE(offer->btnDone->GetObject().ActiveInHierarchy()) << "a way on";
    EXPECT_FALSE(offer->txtCountdown->GetObject().ActiveSelf()) << "no countdown or loading line";
    offer->btnDone->Click();
    game.RunFor(1.0);
    EXPECT_EQ(onward, 1);
}

// Does not use OpenOffer, whose wait for a loaded video would take an unknown part of the
// countdown.
TEST(RemoveAdsOffer, LeftAloneItClosesItselfAndTheGameGoesOn) {
    AdsWorld game;
    game.Boot();
    int onward = 0;
    ASSERT_TRUE(
        game::Seams(*game.world).showStartupScreen(game::StartupScreen::RemoveAds, [&] { ++onward; }));
    game.RunFor(12.0);
    // Exactly one: the countdown must go on by itself, and hiding the screen must not do it a
    // second time.
    EXPECT_EQ(onward, 1);
    EXPECT_FALSE(game::UIManager::GetUI<game::UIRemoveAds>()->IsShow());
}

} // namespace
