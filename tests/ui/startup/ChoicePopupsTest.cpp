/*
 * Drives the language and age popups of a first start in a headless game, from the scene load to
 * the garage. A StartupWorld boots until the wanted popup has settled; taps or direct calls then
 * change it, and the tests read back the player record, the settings and the logged events. Waits
 * such as RunFor decide how far the countdown and the done button's delay have come. Relaunch
 * replaces the world, which is why popup pointers are fetched again after it.
 */
#include "data/DataManager.h"
#include "engine/ui/RectTransform.h"
#include "tests/ui/startup/StartupWorld.h"
#include "ui/startup/UILanguage.h"
#include "ui/startup/UISelectAge.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

using game::UILanguage;
using game::UISelectAge;
using game::UISplash;
using startuptest::ItemOf;
using startuptest::StartupWorld;

// Three launches on one save: the first stores the language, the second the age, and the third
// finds both answered and goes on to the garage.
TEST(ChoicePopups, AFirstStartAsksTheLanguageAndTheNextStartTheAge) {
    StartupWorld game;
    UILanguage* language = game.BootTo<UILanguage>();
    ASSERT_NE(language, nullptr);
    EXPECT_FALSE(game.Popup<UISelectAge>()->IsShow()) << "one start-up popup per launch";
    engine::Label* title =
        language->GetObject().FindChild("Card")->FindChild("Title")->GetComponentInChildren<engine::Label>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->Text(), "Choose your language");
    EXPECT_FALSE(language->btnDone->GetObject().ActiveSelf());

    // A tap shows the game in that language at once, this popup included.
    language->Items()[static_cast<size_t>(ItemOf(*language, "de"))].button->Click();
    EXPECT_EQ(game.Language(), "de");
    EXPECT_EQ(title->Text(), "Wähle deine Sprache");
    EXPECT_TRUE(game.Logged("On_select_language"));
    // 0.4 s after the choice is still short of the half-second delay and 0.6 s is past it, so the
    // button must appear between the two checks.
    game.RunFor(0.4);
    EXPECT_FALSE(language->btnDone->GetObject().ActiveSelf()) << "done comes after TimeShowCloseAge";
    game.RunFor(0.2);
    ASSERT_TRUE(language->btnDone->GetObject().ActiveSelf());
    language->btnDone->Click();
    EXPECT_TRUE(game.Logged("On_save_language"));
    EXPECT_TRUE(game::DataManager::Instance()->_player.chooseLang);
    EXPECT_EQ(game.settings.GetString(UILanguage::LanguageSetting), "de");
    ASSERT_TRUE(game.RunUntil([&] { return game.GarageShown(); }, 1.0));

    game.Relaunch();
    EXPECT_EQ(game.Language(), "de") << "the stored language is back before the first frame";
    UISelectAge* age = game.BootTo<UISelectAge>();
    ASSERT_NE(age, nullptr);
    EXPECT_FALSE(game.Popup<UILanguage>()->IsShow());
    age->btnNext->Click();
    EXPECT_EQ(age->txtAge->Text(), "19");
    ASSERT_TRUE(game.RunUntil([&] { return age->btnDone->GetObject().ActiveSelf(); }, 1.0));
    age->btnDone->Click();
    EXPECT_TRUE(game::DataManager::Instance()->_player.chooseAge);
    EXPECT_EQ(game::DataManager::Instance()->_player.age, 19);
    ASSERT_TRUE(game.RunUntil([&] { return game.GarageShown(); }, 1.0));

    game.Relaunch();
    // BootTo would wait for a popup that does not come, so this launch loads the scene itself and
    // waits for the garage.
    game.LoadMainScene();
    ASSERT_TRUE(game.RunUntil([&] { return game.GarageShown(); }, 5.0)) << "both answered: straight on";
    EXPECT_FALSE(game.Popup<UILanguage>()->IsShow());
    EXPECT_FALSE(game.Popup<UISelectAge>()->IsShow());
}

TEST(ChoicePopups, TheCountdownClosesThePopupAndNothingIsStored) {
    StartupWorld game;
    game.LoadMainScene();
    UILanguage* language = game.Popup<UILanguage>();
    // The countdown runs from the first frame of the entrance.
    ASSERT_TRUE(game.RunUntil([&] { return language->IsShow(); }, 5.0));
    // Read on the first shown frame, not once the popup has settled, since the entrance counts
    // towards the ten seconds.
    const double shownAt = game.Since();
    EXPECT_EQ(language->txtAutoClose->Text(), "Auto close and show later in 10s");
    game.RunFor(1.0);
    EXPECT_EQ(language->txtAutoClose->Text(), "Auto close and show later in 9s");
    // 4.5 s are gone after this run, so about 5.5 s remain and the line reads 5s.
    game.RunFor(3.5);
    EXPECT_EQ(language->txtAutoClose->Text(), "Auto close and show later in 5s") << "after 4.5 s";
    ASSERT_TRUE(game.RunUntil([&] { return game.GarageShown(); }, 7.0));
    EXPECT_NEAR(game.Since() - shownAt, 10.0, 0.5);
    EXPECT_TRUE(game.Logged("On_wait_over_time"));
    EXPECT_FALSE(game::DataManager::Instance()->_player.chooseLang);
    // The key must be absent, not merely hold the default, for a timeout counts as no answer.
    EXPECT_FALSE(game.settings.HasKey(UILanguage::LanguageSetting));

    game.Relaunch();
    ASSERT_NE(game.BootTo<UILanguage>(), nullptr) << "offered again on the next launch";
}

// ClampAutoClose holds its value between 1 and 120 and ClampDelayDone between 0 and 10: -5 gives 1
// and 0, 1e9 gives 120 and 10. NaN and infinity are not pulled to a bound but fall back to 10 and
// 0.5.
TEST(ChoicePopups, RemoteCountdownValuesAreBroughtInsideTheirBounds) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float remote, autoClose, delayDone;
    } cases[] = {
        {10.0f, 10.0f, 10.0f}, {3.0f, 3.0f, 3.0f}, {0.0f, 1.0f, 0.0f},    {-5.0f, 1.0f, 0.0f},
        {nan, 10.0f, 0.5f},    {inf, 10.0f, 0.5f}, {1e9f, 120.0f, 10.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(UISplash::ClampAutoClose(c.remote), c.autoClose) << c.remote;
        EXPECT_FLOAT_EQ(UISplash::ClampDelayDone(c.remote), c.delayDone) << c.remote;
    }
    // A countdown of nothing still shows the popup for a second instead of skipping it unseen.
    StartupWorld game;
    game.LoadMainScene();
    game.Step(2);
    // Set after the scene is up and before the popup has settled. The field is named for the age,
    // yet the language popup below closes by it: -3 is raised to 1 s.
    game::DataManager::Instance()->Remote().TimeAutoCloseAge = -3.0f;
    ASSERT_TRUE(game.RunUntil([&] { return game.Settled<UILanguage>(); }, 5.0));
    const double shownAt = game.Since();
    ASSERT_TRUE(game.RunUntil([&] { return game.GarageShown(); }, 3.0));
    // Timing starts when the popup has settled, a little after its countdown began, so the
    // tolerance is wide for a single second.
    EXPECT_NEAR(game.Since() - shownAt, 1.0, 0.4);
}

// By default a choice hides the countdown line and freezes the count; with ForceAutoClose the
// count starts again from zero and runs on. Both modes go through the same waits, so only the flag
// can explain the difference.
TEST(ChoicePopups, AChoiceStopsTheCountdownUnlessItIsForcedAndAForcedCloseRevertsTheLanguage) {
    for (bool force : {false, true}) {
        SCOPED_TRACE(force ? "ForceAutoClose" : "default");
        StartupWorld game;
        UILanguage* language = game.BootTo<UILanguage>();
        ASSERT_NE(language, nullptr);
        language->ForceAutoClose = force;
        game.RunFor(3.0);
        // About 3 s by now. The default run must still show this value a second after the choice,
        // while the forced run shows 1.0.
        const float counted = language->CurrentTime();
        language->OnSelectLanguage(ItemOf(*language, "fr"));
        EXPECT_EQ(game.Language(), "fr");
        EXPECT_EQ(language->autoCloseParent->ActiveSelf(), force);
        game.RunFor(1.0);
        EXPECT_NEAR(language->CurrentTime(), force ? 1.0 : counted, 0.05);
        // The done button stands beside the countdown line, or in the middle once the line has gone.
        ASSERT_TRUE(language->btnDone->GetObject().ActiveSelf());
        auto* done = language->btnDone->GetObject().GetComponent<engine::RectTransform>();
        EXPECT_EQ(done->anchorMin.x == 0.5f && done->anchoredPosition.x == 0.0f, !force);
        // 1 s and 8 s make 9 s since the choice, one short of the ten; the next 2 s carry the
        // forced run to 11 s and past its end.
        game.RunFor(8.0);
        EXPECT_FALSE(game.GarageShown()) << "a choice restarts or stops the countdown";
        game.RunFor(2.0);
        EXPECT_EQ(game.GarageShown(), force);
        if (force) {
            EXPECT_EQ(game.Language(), "en") << "closed by the countdown: nothing chosen";
            EXPECT_FALSE(game::DataManager::Instance()->_player.chooseLang);
        }
    }
}

TEST(ChoicePopups, DoneWorksOncePerShowingAndOutOfRangeItemsAreIgnored) {
    StartupWorld game;
    UILanguage* language = game.BootTo<UILanguage>();
    ASSERT_NE(language, nullptr);
    int goneOn = 0;
    // The popup's own handler is wrapped, not replaced, so the game still goes on to the garage
    // while the calls are counted.
    auto next = language->onDone;
    language->onDone = [&goneOn, next] {
        ++goneOn;
        next();
    };
    // -1 and the item count are the nearest indices outside the valid range, and 1000 lies far
    // outside.
    for (int index : {-1, static_cast<int>(language->Items().size()), 1000})
        language->OnSelectLanguage(index);
    EXPECT_FALSE(language->IsSelected());
    EXPECT_EQ(language->CurrentLanguage(), -1);
    language->OnSaveLanguage();
    EXPECT_EQ(goneOn, 0) << "nothing chosen yet";

    language->OnSelectLanguage(0);
    game.RunFor(0.6);
    language->OnSaveLanguage();
    language->OnSaveLanguage();
    language->btnDone->Click();
    // Twice the ten-second countdown, so a timer still running after done would show itself as a
    // second call.
    game.RunFor(20.0);
    EXPECT_EQ(goneOn, 1) << "a double tap and the countdown do not go on twice";
    EXPECT_TRUE(game.GarageShown());
}

TEST(ChoicePopups, TheAgeStopsOneBelowTheYoungestAndOneAboveTheOldest) {
    StartupWorld game;
    game.LoadMainScene();
    // The language would take this launch's one popup; with it switched off the age is asked on a
    // first start.
    game.route()->ShowLanguage = false;
    ASSERT_TRUE(game.RunUntil([&] { return game.Settled<UISelectAge>(); }, 5.0));
    UISelectAge* age = game.Popup<UISelectAge>();
    EXPECT_EQ(age->txtAge->Text(), "18");
    // Five taps take 18 to 13, the lowest age shown as a number. One more gives 12, where the
    // button switches off and further changes are held.
    for (int i = 0; i < 5; ++i)
        age->btnPre->Click();
    EXPECT_EQ(age->txtAge->Text(), "13");
    EXPECT_TRUE(age->btnPre->IsInteractable());
    age->btnPre->Click();
    EXPECT_EQ(age->txtAge->Text(), "<13");
    EXPECT_FALSE(age->btnPre->IsInteractable());
    age->btnPre->Click();
    age->SetAge(-7);
    EXPECT_EQ(age->CurrentAge(), 12) << "12 stands for under 13";

    // From 12, 23 taps reach 35 and the next one 36, the upper end.
    for (int i = 0; i < 23; ++i)
        age->btnNext->Click();
    EXPECT_EQ(age->txtAge->Text(), "35");
    EXPECT_TRUE(age->btnNext->IsInteractable());
    age->btnNext->Click();
    EXPECT_EQ(age->txtAge->Text(), ">35");
    EXPECT_FALSE(age->btnNext->IsInteractable());
    age->SetAge(+100);
    EXPECT_EQ(age->CurrentAge(), 36) << "36 stands for over 35";
    ASSERT_TRUE(game.RunUntil([&] { return age->btnDone->GetObject().ActiveSelf(); }, 1.0));
    age->OnChooseAge();
    EXPECT_EQ(game::DataManager::Instance()->_player.age, 36);
}

} // namespace

namespace {

TEST(ChoicePopups, TheMenuAutopilotAnswersTheLanguageAndTheAge) {
    shelltest::ShellWorldDef def = startuptest::FirstStartDef();
    def.screens.autopilot = true;
    StartupWorld game(def);
    game.LoadMainScene();
    // The limit stays below the ten-second countdown, and a timeout would leave chooseLang false,
    // so only an answer can pass this.
    ASSERT_TRUE(game.RunUntil([&] { return game::DataManager::Instance()->_player.chooseLang; }, 8.0));
    EXPECT_EQ(game.settings.GetString(UILanguage::LanguageSetting), "en");
    ASSERT_TRUE(game.RunUntil([&] { return game.GarageShown(); }, 2.0));
    game.Relaunch();
    game.LoadMainScene();
    ASSERT_TRUE(game.RunUntil([&] { return game::DataManager::Instance()->_player.chooseAge; }, 8.0));
    // The popup opens at 18, so 19 shows that the autopilot changed the age before confirming it.
    EXPECT_EQ(game::DataManager::Instance()->_player.age, 19);
}

} // namespace
