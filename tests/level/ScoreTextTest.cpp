/*
 * Steps a world in 10 ms frames and checks how a counter's number, icon, ticks and completion
 * event line up in time. The fixture builds one counter, and each animation goes through Run,
 * which marks the start that Now and emittedAt are measured from. A test then either steps a set
 * number of frames to look inside a count, or steps until the routine ends and reads the final
 * state. Emitted and Ticks add up across counts, so tests with several counts compare against an
 * earlier reading or reset emitted.
 */
#include "level/ScoreText.h"

#include "data/DataManager.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Settings.h"
#include "engine/tween/ObjectTweens.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "shell/AudioController.h"
#include "shell/ShellSeams.h"
#include "tests/data/DataFixtures.h"
#include "tests/engine/platform/TempFolder.h"

#include <cmath>
#include <gtest/gtest.h>

namespace game {
namespace {

using namespace engine;

// Time tolerances of 0.021 below allow two of these steps plus a little rounding.
constexpr double Step = 0.01;

// A counter with its label and coin icon, on a world stepped 10 ms at a time.
class ScoreTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetConsole(false);
        world.AddSystem<TweenSystem>();
        Object* o = world.CreateObject("Counter");
        o->AddComponent<RectTransform>();
        label = world.CreateObject("Value", o)->AddComponent<Label>();
        icon = world.CreateObject("Coin", o);
        counter = o->AddComponent<ScoreText>();
        counter->txtValue = label;
        counter->Icon = icon;
        counter->soundFx = o->AddComponent<SoundFx>();
        counter->soundFx->clip = "sfx/tick";
        // The event belongs to the class, not to one counter, so a completion from any ScoreText
        // would be counted. The fixture creates just one.
        ends = ScoreText::OnEmitComplete.Subscribe([this] {
            ++emitted;
            emittedAt = world.Time().TimeSinceStart() - started;
        });
    }

    RoutineHandle Run(Routine r) {
        // Set before the routine starts, so an event raised during StartRoutine is also timed from
        // this run.
        started = world.Time().TimeSinceStart();
        return counter->StartRoutine(std::move(r));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world.Step(Step);
    }
    double Now() const { return world.Time().TimeSinceStart() - started; }
    // Steps until the routine ends; its length in seconds.
    double RunToEnd(RoutineHandle h) {
        // The cap of 500 steps is 5 s of world time: a routine that never ends gives a wrong
        // length instead of a hang. Frames stepped between Run and this call count towards the
        // result.
        for (int i = 0; i < 500 && world.IsRunning(h); ++i)
            world.Step(Step);
        return Now();
    }

    // Declared first and so destroyed last, after the subscription; the raw pointers below refer
    // to what this world created.
    World world;
    Label* label = nullptr;
    Object* icon = nullptr;
    ScoreText* counter = nullptr;
    Subscription ends;
    int emitted = 0;
    // Negative until the first announcement, so it can't pass for one made at time zero.
    double emittedAt = -1.0;
    double started = 0.0;
};

TEST_F(ScoreTextTest, ACountSwellsTheIconCountsThenSettlesInPointEightSeconds) {
    RoutineHandle h = Run(counter->StartAnim(500, true));
    float peak = 0.0f;
    double peakAt = 0.0;
    while (world.IsRunning(h) && Now() < 2.0) {
        world.Step(Step);
        // Strictly greater, so peakAt keeps the first frame at full size even if the icon holds
        // that size while the number counts.
        if (icon->LocalScale().x > peak) {
            peak = icon->LocalScale().x;
            peakAt = Now();
        }
        // The number stands still while the icon grows.
        if (Now() < 0.14) {
            EXPECT_EQ(counter->Value(), 0);
        }
    }
    // The icon grows for 0.15 s, the number counts for 0.5 s and the icon shrinks for 0.15 s,
    // which makes 0.8 s. The count therefore lands at 0.65 s.
    EXPECT_NEAR(Now(), 0.8, 0.021);
    EXPECT_NEAR(peak, 1.5f, 0.01f);
    EXPECT_NEAR(peakAt, 0.15, 0.021);
    EXPECT_EQ(counter->Value(), 500);
    EXPECT_EQ(label->Text(), "500");
    // The end of the count is announced when the number lands, before the icon has shrunk.
    EXPECT_EQ(emitted, 1);
    EXPECT_NEAR(emittedAt, 0.65, 0.021);
    // Three more frames show that the icon rests at exactly its normal size and that no second
    // announcement follows.
    Frames(3);
    EXPECT_FLOAT_EQ(icon->LocalScale().x, 1.0f);
    EXPECT_EQ(emitted, 1);
}

TEST_F(ScoreTextTest, NothingToCountOrNoIconGivesAPlainCountAndAOneFrameRoutine) {
    struct Case {
        int target;
        // Zero and a negative target have nothing to count up to; the last case has a target but
        // no icon to swell.
        bool withIcon;
    } cases[] = {{0, true}, {-25, true}, {300, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        counter->Icon = c.withIcon ? icon : nullptr;
        emitted = 0;
        const int ticks = counter->Ticks();
        RoutineHandle h = Run(counter->StartAnim(c.target, true));
        // The routine is over after one frame while the count goes on by itself. Since started
        // isn't touched again, emittedAt still measures from the same Run.
        EXPECT_NEAR(RunToEnd(h), Step, 1e-6);
        EXPECT_FLOAT_EQ(icon->LocalScale().x, 1.0f);
        EXPECT_EQ(emitted, 0);
        // With the frame already stepped this makes 0.56 s, just past the 0.5 s count.
        Frames(55);
        EXPECT_EQ(counter->Value(), c.target);
        EXPECT_EQ(emitted, 1);
        EXPECT_NEAR(emittedAt, 0.5, 0.021);
        EXPECT_EQ(counter->Ticks(), ticks) << "the plain count is silent, sound asked for or not";
    }
    EXPECT_EQ(label->Text(), "300");
}

TEST_F(ScoreTextTest, ValuesShowWithCommaGroupsAndNoDecimals) {
    struct Case {
        int value;
        const char* text;
    } cases[] = {{0, "0"},          {999, "999"},
                 {12500, "12,500"}, {1234567, "1,234,567"},
                 {-25, "-25"},      {-1234567, "-1,234,567"}};
    for (const Case& c : cases) {
        counter->SetValue(c.value);
        EXPECT_EQ(label->Text(), c.text);
    }
}

TEST_F(ScoreTextTest, ResetValueStartsEveryCountFromZero) {
    for (bool reset : {true, false}) {
        SCOPED_TRACE(reset);
        counter->ResetValue = reset;
        // The first pass leaves 1000 behind, so both passes are put back to the same start.
        counter->SetValue(0);
        RunToEnd(Run(counter->StartAnim(400, false)));
        ASSERT_EQ(counter->Value(), 400);
        Run(counter->StartAnim(1000, false));
        // One frame in, the icon is still growing and the number hasn't moved, so this reads the
        // value the count starts from: 0 with ResetValue, otherwise the 400 reached before.
        Frames(1);
        EXPECT_EQ(counter->Value(), reset ? 0 : 400);
        Frames(100);
        EXPECT_EQ(counter->Value(), 1000);
    }
}

TEST_F(ScoreTextTest, TheTickFollowsTheCountButNotEveryFrame) {
    RunToEnd(Run(counter->StartAnim(5000, true)));
    // 0.5 s of counting at 10 ms frames is 50 updates; one tick per 50 ms is about ten.
    EXPECT_GE(counter->Ticks(), 9);
    EXPECT_LE(counter->Ticks(), 11);
    // Ticks isn't cleared between counts, so silence shows as an unchanged total.
    const int before = counter->Ticks();
    RunToEnd(Run(counter->StartAnim(5000, false)));
    EXPECT_EQ(counter->Ticks(), before);
}

TEST_F(ScoreTextTest, DisablingACounterEndsOnlyItsOwnCount) {
    // Another screen's slide, running at the same time.
    Object* other = world.CreateObject("OtherPopup");
    DOLocalMoveX(*other, 100.0f, 1.0f);
    Run(counter->StartAnim(800, true));
    // At 0.3 s the count is about 0.15 s into its 0.5 s, so the number is still short of 800.
    Frames(30);
    ASSERT_LT(counter->Value(), 800);
    // Deactivating finishes the count on the spot: without another step the number is at its
    // target, the icon is back to size and the end has been announced.
    counter->GetObject().SetActive(false);
    EXPECT_EQ(counter->Value(), 800);
    EXPECT_EQ(emitted, 1);
    EXPECT_FLOAT_EQ(icon->LocalScale().x, 1.0f);
    EXPECT_FALSE(counter->Counting());
    const float x = other->LocalPosition().x;
    EXPECT_GT(x, 0.0f);
    EXPECT_LT(x, 100.0f);
    // The other object's slide keeps moving, and the finished count isn't announced again.
    Frames(10);
    EXPECT_GT(other->LocalPosition().x, x);
    EXPECT_EQ(emitted, 1);
}

TEST_F(ScoreTextTest, ANewCountOnTheSameLabelReplacesTheRunningOne) {
    Run(counter->StartAnim(1000, true));
    // At 0.4 s the first count is about halfway, so shown is above zero and the second count has a
    // running one to replace.
    Frames(40);
    counter->ResetValue = false;
    const int shown = counter->Value();
    RunToEnd(Run(counter->StartAnim(3000, true)));
    // The first count would have landed at 0.65 s, long before now. Had it survived, it would have
    // added a second announcement or disturbed the 3000.
    Frames(20);
    EXPECT_EQ(counter->Value(), 3000);
    // Only the count that ran to its end is announced.
    EXPECT_EQ(emitted, 1);
    EXPECT_GT(shown, 0);
}

TEST_F(ScoreTextTest, OnlyTheGarageCounterTellsTheShellThePendingGoldHasLanded) {
    int landed = 0;
    Subscription s = Seams(world).OnScoreEmitComplete.Subscribe([&] { ++landed; });
    RunToEnd(Run(counter->StartAnim(300, true)));
    EXPECT_EQ(emitted, 1);
    EXPECT_EQ(landed, 0);
    // The same counter is used again, so the flag alone makes the difference between the two
    // counts.
    counter->garageCounter = true;
    RunToEnd(Run(counter->StartAnim(300, true)));
    EXPECT_EQ(landed, 1);
}

TEST_F(ScoreTextTest, TheGarageFlyInGrowsFromTheShownValueAndEndsAtTheRealBalance) {
    test::TempFolder folder;
    Settings settings(folder / "settings.json");
    Catalogues catalogues = testing::SmallCatalogues();
    DataManagerDef def;
    def.catalogues = &catalogues;
    def.saveFolder = folder.Path();
    def.saveName = "game";
    def.settings = &settings;
    // A fixed clock keeps the test independent of the day it runs on.
    def.clock = [] { return DateTime::FromUtc(2026, 12, 23, 9, 0, 0); };
    auto* dm = world.CreateObject("DataManager")->AddComponent<DataManager>(def);
    dm->LoadData();

    // The balance already holds the level's gold and the tripled bonus (770 + 2310); only 770 of
    // it is pending from Next, but the counter must land on what the player owns.
    dm->_player.currentGold = 5000 + 770 + 2310;
    counter->ResetValue = true; // even a counter authored wrong grows from what it shows
    counter->garageCounter = true;
    counter->SetValue(5000);
    RoutineHandle h = Run(counter->AddCurrency(770));
    Frames(20);
    EXPECT_EQ(counter->Value(), 5000);
    // Includes the 20 frames already stepped, because the length runs from Run. The final 0.8 s is
    // an ordinary swell, count and settle.
    const double length = RunToEnd(h);
    EXPECT_NEAR(length, 0.2 + 1.5 + 0.8, 0.03);
    // 5000 + 770 + 2310 = 8080; adding just the 770 passed in would have stopped at 5770.
    EXPECT_EQ(counter->Value(), 8080);
    EXPECT_EQ(label->Text(), "8,080");

    // Without the garage flag the count adds what it was given.
    counter->garageCounter = false;
    // ResetValue is still true, yet the count grows from the 8080 shown: 8080 + 20 = 8100, while
    // the balance stays at 8080.
    RunToEnd(Run(counter->AddCurrency(20)));
    EXPECT_EQ(counter->Value(), 8100);
}

TEST_F(ScoreTextTest, CoinsFlyFromTheStartToTheCounterAndAreGone) {
    Object* layer = world.CreateObject("FlyLayer");
    layer->AddComponent<RectTransform>()->Stretch();
    Object* from = world.CreateObject("From");
    from->AddComponent<RectTransform>();
    counter->currencyParticle = layer;
    counter->startDefault = from;
    counter->hardFXPos = &counter->GetObject();
    counter->Emit(nullptr, nullptr, true, 0);
    EXPECT_EQ(counter->CoinsFlying(), 0);
    counter->Emit(nullptr, nullptr, true, 2000);
    // Every coin in flight is a child of the layer, so the two counts must agree, and both must be
    // back at zero after 2 s.
    EXPECT_EQ(layer->ChildCount(), static_cast<size_t>(counter->CoinsFlying()));
    EXPECT_GT(counter->CoinsFlying(), 0);
    Frames(200);
    EXPECT_EQ(counter->CoinsFlying(), 0);
    EXPECT_EQ(layer->ChildCount(), 0u);
}

} // namespace
} // namespace game
