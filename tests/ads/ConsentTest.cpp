// Consent gathering in the booted game: the sequences of answers, the dialog, the stored choice and
// what the ads do with it.

#include "engine/ui/Selectable.h"
#include "shell/MenuAutopilot.h"
#include "tests/ads/AdsWorld.h"

#include <gtest/gtest.h>

using namespace adstest;
using consent::Answer;
using consent::ConsentConfig;
using consent::Status;

namespace {

// Every test's world starts from here. The ad network keeps the QuickNetwork defaults (fill rate
// 1.0, latency 0.5), so whether ads start depends on consent alone. networkDown is set on the
// finished config because AutoConsent takes no argument for it.
AdsWorldDef Where(ConsentConfig::AutoAnswer answer, ConsentConfig::Geography geo, bool networkDown = false) {
    AdsWorldDef d;
    d.consent = AutoConsent(answer, geo);
    d.consent.networkDown = networkDown;
    return d;
}

// Runs the boot on until the game has settled in the garage, with or without ads. Without ads
// the loading bar takes its full 30 s; the opening offer's countdown may follow.
void Settle(AdsWorld& game) {
    // A failed ASSERT in a helper returns from the helper only, so the calling test still runs its
    // next line.
    ASSERT_TRUE(game.RunRealUntil(
        [&] {
            // The condition also plays the user: it closes an ad as soon as its close is enabled.
            // The garage test below needs FullScreen() to be empty, so an opening ad left standing
            // would hold up the wait, at worst for all 60 s.
            if (game.net().Inspect().closeEnabled)
                game.net().CloseFullScreen();
            return game.GarageShown() && !game.FullScreen() && !game::UMP::Instance()->isChecking;
        },
        60.0));
    game.RunReal(2.0);
}

TEST(AdsConsent, RequiredShowsTheDialogAndTheAnswerDecidesTheAds) {
    struct Case {
        Answer answer;
        bool ads, personalised;
    };
    // Each case builds its own world and event log, so the counts of 1 below hold for both
    // answers.
    for (const Case& c : {Case{Answer::Consent, true, true}, Case{Answer::Refuse, false, false}}) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        AdsWorld game(Where(ConsentConfig::AutoAnswer::Interactive, ConsentConfig::Geography::EEA));
        game.LoadMainScene();
        ASSERT_TRUE(game.RunRealUntil([&] { return game.consentSdk().FormShowing(); }, 10.0));
        EXPECT_EQ(game.Count("ump_loadshow"), 1);
        EXPECT_FALSE(game.ads()->initialized) << "no ad before the answer";
        engine::Button* button = game.consentSdk().AnswerButton(c.answer);
        ASSERT_NE(button, nullptr);
        // Interactive leaves the dialog open until something answers it; this click is what lets
        // the boot go on.
        button->Click();
        Settle(game);
        EXPECT_EQ(game.Count("ump_loadshow_success"), 1);
        // A refusal is an answer too, so the status is Obtained in both cases. Only the ads and
        // the personalised flag tell them apart.
        EXPECT_EQ(game.Count("ump_status_Obtained"), 1);
        EXPECT_EQ(game.ads()->initialized, c.ads);
        EXPECT_EQ(game.consentSdk().Personalised(), c.personalised);
        // Kept in the settings for the next start.
        EXPECT_EQ(game.settings.GetInt(consent::ConsentSdk::StatusKey), static_cast<int>(Status::Obtained));
    }
}

TEST(AdsConsent, ObtainedEarlierNeedsOneUpdateAndRequestsFollowTheStoredChoice) {
    AdsWorld game(Where(ConsentConfig::AutoAnswer::Interactive, ConsentConfig::Geography::EEA));
    // An earlier launch answered with its own choices: no personalised ads.
    game.settings.SetInt(consent::ConsentSdk::StatusKey, static_cast<int>(Status::Obtained));
    // These keys must be written before LoadMainScene, as the boot gathers consent from them.
    // "custom" with personalised 0 still lets ads start, unlike Refuse in the test above.
    game.settings.SetString(consent::ConsentSdk::AnswerKey, "custom");
    game.settings.SetInt(consent::ConsentSdk::PersonalisedKey, 0);
    game.LoadMainScene();
    Settle(game);
    EXPECT_FALSE(game.consentSdk().FormShowing());
    EXPECT_EQ(game.consentSdk().UpdateCalls(), 1);
    EXPECT_EQ(game.Count("ump_update_success_Obtained"), 1);
    EXPECT_EQ(game.Count("ump_status_Obtained"), 1);
    ASSERT_TRUE(game.ads()->initialized);
    // The extras are recorded per ad unit when it is requested, so wait for a reward ad to be
    // ready before reading them.
    ASSERT_TRUE(game.RunRealUntil([&] { return game.ads()->IsRewardReady(); }, 5.0));
    auto extras = game.net().Inspect().lastExtras;
    EXPECT_EQ(extras["standin/reward_default/a"], "npa=1") << "not personalised";
}

TEST(AdsConsent, OfflineReportsTheErrorAndStartsAdsOnlyOnAnEarlierConsent) {
    // With nothing stored, the failed update reports Unknown and the ads stay off. With a stored
    // consent it reports Obtained and they start, though the update failed all the same.
    for (bool earlier : {false, true}) {
        SCOPED_TRACE(earlier);
        AdsWorld game(Where(ConsentConfig::AutoAnswer::Interactive, ConsentConfig::Geography::EEA, true));
        if (earlier) {
            game.settings.SetInt(consent::ConsentSdk::StatusKey, static_cast<int>(Status::Obtained));
            game.settings.SetString(consent::ConsentSdk::AnswerKey, "consent");
        }
        game.LoadMainScene();
        Settle(game);
        EXPECT_EQ(game.Count(earlier ? "ump_update_error_Obtained" : "ump_update_error_Unknown"), 1);
        EXPECT_TRUE(game::UMP::Instance()->HasUnknownError);
        EXPECT_EQ(game.ads()->initialized, earlier);
        // (The garage has shown; its welcome popup may be over it by now.)
        EXPECT_EQ(game::RouteController::Instance()->CurrentState(), game::RouteController::State::Garage)
            << "the game goes on either way";
    }
}

TEST(AdsConsent, OneGatheringAtATimeAndTheSettingsOfferThePrivacyOptionsAndAReset) {
    AdsWorld game(Where(ConsentConfig::AutoAnswer::Interactive, ConsentConfig::Geography::EEA));
    game.LoadMainScene();
    ASSERT_TRUE(game.RunRealUntil([&] { return game.consentSdk().FormShowing(); }, 10.0));
    bool second = false;
    // The dialog is still open, so the first gathering is unfinished and this call returns false.
    // The flag is checked again after Settle, which would catch a routine run late.
    EXPECT_FALSE(game::UMP::DOGatherConsent([&] { second = true; }));
    game.consentSdk().AnswerButton(Answer::Consent)->Click();
    Settle(game);
    EXPECT_FALSE(second) << "a refused gathering never runs its routine";
    // Privacy options: the same dialog, which can change the answer (here: not personalised).
    sdk::Consent& services = sdk::Services::Of(*game.world).GetConsent();
    ASSERT_TRUE(services.PrivacyOptionsRequired());
    // The optional tells a callback that has not run (no value) from one that ran without an error
    // (an empty string).
    std::optional<std::string> result;
    services.ShowPrivacyOptions([&](const std::string& error) { result = error; });
    game.RunReal(0.2);
    ASSERT_TRUE(game.consentSdk().OptionsPageShowing());
    // Replaces the Consent clicked earlier: Custom with false turns personalised ads off.
    game.consentSdk().AnswerForm(Answer::Custom, false);
    game.RunReal(0.2);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, "");
    EXPECT_EQ(game.Count("ump_option_show_success"), 1);
    EXPECT_FALSE(game.consentSdk().Personalised());
    // No frames run between Reset and the checks, so the stored status must be gone and requests
    // barred as soon as it returns.
    services.Reset();
    EXPECT_EQ(game.Count("ump_reset"), 1);
    EXPECT_FALSE(game.settings.HasKey(consent::ConsentSdk::StatusKey));
    EXPECT_FALSE(game.consentSdk().CanRequestAds());
}

TEST(AdsConsent, TheAutopilotAnswersTheDialogAndClosesAdsOnlyAfterTheirCountdown) {
    AdsWorldDef d = Where(ConsentConfig::AutoAnswer::Interactive, ConsentConfig::Geography::EEA);
    d.autopilot = true;
    AdsWorld game(d);
    game.LoadMainScene();
    ASSERT_TRUE(game.RunRealUntil([&] { return game.consentSdk().FormShowing(); }, 10.0));
    // The test clicks nothing here; the autopilot has to answer within 5 s.
    ASSERT_TRUE(game.RunRealUntil([&] { return !game.consentSdk().FormShowing(); }, 5.0));
    // The opening interstitial: never closed before its close can be used.
    ASSERT_TRUE(game.RunRealUntil([&] { return game.FullScreen().has_value(); }, 30.0));
    // Keeps the longest showing time seen. It is sampled before the check that ends the wait, so
    // the result does not rest on a reading taken after the ad has gone.
    double shown = 0.0;
    ASSERT_TRUE(game.RunRealUntil(
        [&] {
            shown = std::max(shown, game.net().Inspect().fullScreenShownFor);
            return !game.FullScreen();
        },
        10.0));
    EXPECT_GE(shown, game.net().Config().closeButtonDelay);
    ASSERT_TRUE(game.RunRealUntil([&] { return game.GarageShown(); }, 10.0));
}

} // namespace
