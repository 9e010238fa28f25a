/*
 * Runs the HUD inside a level world and checks what it reports and shows as input, time and run
 * events reach it. HudWorld passes an optional setup to the level controller, confirms that the
 * run is in play, then takes the HUD and lays it out so button positions can be read. Input is
 * injected either as UI pointers aimed at a button's centre or straight into the input system.
 * Time tests set the controller's clock directly or count steps of 0.02 s, and most checks need a
 * step first so the HUD can catch up.
 */
#include "level/UIIngame.h"

#include "data/DataManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Settings.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "level/GameSetting.h"
#include "tests/data/DataFixtures.h"
#include "tests/engine/platform/TempFolder.h"
#include "tests/level/LevelFixtures.h"

#include <gtest/gtest.h>

using namespace leveltest;
using engine::UIPointerAction;
using engine::Vec2;
using game::DriveDirect;

namespace {

// The HUD on a 1920 x 1080 screen with a run in play.
struct HudWorld : LevelWorld {
    engine::UISystem* ui = nullptr;
    game::UIIngame* hud = nullptr;

    // The setup is where a test changes the rules, the level or the profile; an empty one leaves
    // the level world's defaults.
    explicit HudWorld(std::function<void(game::LevelController&)> setup = {})
        : LevelWorld([setup](game::LevelController& c) {
              // The level world's UI is on 1920 x 1080 and its sound silent: silent sources keep
              // their playing state, so the low-time tick can be watched.
              if (setup)
                  setup(c);
          }) {
        ui = world.GetSystem<engine::UISystem>();
        // A gtest ASSERT can't be used in a constructor, so a run that fails to start is recorded
        // here and the test carries on.
        EXPECT_TRUE(Playing());
        hud = Hud();
        // At reads laid-out rectangles, so a layout must come before the first call to it.
        ui->LayoutAll();
    }
    // The centre of a widget in window coordinates (y down).
    Vec2 At(game::HoldButton* button) {
        engine::UIRect r = button->GetRect().CanvasRect();
        Vec2 centre = 0.5f * (r.min + r.max);
        // Canvas y grows upwards and window y downwards: a centre at canvas (1800, 120) becomes
        // window (1800, 960). This holds only for a screen 1080 high.
        return {centre.x, 1080.0f - centre.y};
    }
    // Steps once after the injection, so callers can check the HUD straight away. A finger must
    // keep the same id from Down to Up.
    void Pointer(UIPointerAction action, Vec2 window, std::int64_t id) {
        ui->InjectPointer({action, id, window, {}});
        Step();
    }
};

bool Ticking(game::UIIngame& hud) {
    auto* tick = hud.GetObject().GetComponent<engine::SoundSource>();
    // A HUD without a sound source counts as not ticking.
    return tick && tick->Source().IsPlaying();
}

} // namespace

TEST(UIIngame, EveryFingerHoldsItsOwnButton) {
    HudWorld w;
    Vec2 throttle = w.At(w.hud->SpeedUpButton), lean = w.At(w.hud->RotateCounterClockwiseButton);
    w.Pointer(UIPointerAction::Down, throttle, 1);
    w.Pointer(UIPointerAction::Down, lean, 2);
    EXPECT_TRUE(w.hud->SpeedUpPressed());
    EXPECT_TRUE(w.hud->RotateCounterClockwisePressed());
    EXPECT_FALSE(w.hud->BrakePressed());
    w.Pointer(UIPointerAction::Up, lean, 2);
    EXPECT_TRUE(w.hud->SpeedUpPressed()) << "the other finger still holds the throttle";
    EXPECT_FALSE(w.hud->RotateCounterClockwisePressed());
    // Sliding off releases, sliding onto another button while down presses that one.
    w.Pointer(UIPointerAction::Move, w.At(w.hud->BrakeButton), 1);
    w.Step();
    EXPECT_FALSE(w.hud->SpeedUpPressed());
    EXPECT_TRUE(w.hud->BrakePressed());
    w.Pointer(UIPointerAction::Up, w.At(w.hud->BrakeButton), 1);
    w.Step();
    EXPECT_FALSE(w.hud->BrakePressed());
}

TEST(UIIngame, AHoveringMouseDoesNotPress) {
    HudWorld w;
    // Starts 300 units to the left and moves onto the button, so the pointer really enters it
    // without being pressed.
    w.Pointer(UIPointerAction::Move, w.At(w.hud->SpeedUpButton) + Vec2(-300, 0), engine::MousePointerId);
    w.Pointer(UIPointerAction::Move, w.At(w.hud->SpeedUpButton), engine::MousePointerId);
    EXPECT_FALSE(w.hud->SpeedUpPressed());
    w.Pointer(UIPointerAction::Down, w.At(w.hud->SpeedUpButton), engine::MousePointerId);
    EXPECT_TRUE(w.hud->SpeedUpPressed());
    // Hiding the HUD lets go of everything.
    w.hud->Hide();
    EXPECT_FALSE(w.hud->SpeedUpPressed());
}

TEST(UIIngame, KeyboardAndTiltAnswerTooAndTiltYieldsToRotateButtons) {
    HudWorld w;
    auto& input = w.world.GetSystem<engine::InputSystem>()->Get();
    input.InjectKey(SDL_SCANCODE_W, true);
    input.InjectKey(SDL_SCANCODE_A, true);
    // No step lies between the injection and this check: the pressed queries read the keyboard and
    // the tilt when they are called.
    EXPECT_TRUE(w.hud->SpeedUpPressed());
    EXPECT_TRUE(w.hud->RotateCounterClockwisePressed());
    input.InjectKey(SDL_SCANCODE_W, false);
    input.InjectKey(SDL_SCANCODE_A, false);
    input.InjectAcceleration(engine::Vec3(0.5f, 0, 0));
    EXPECT_FALSE(w.hud->RotateClockwisePressed()) << "rotate buttons present: tilt is ignored";
    // With both rotate buttons gone, the 0.5 tilt injected above is no longer ignored.
    w.hud->RotateClockwiseButton = w.hud->RotateCounterClockwiseButton = nullptr;
    EXPECT_TRUE(w.hud->RotateClockwisePressed());
    input.InjectAcceleration(engine::Vec3(0.05f, 0, 0));
    EXPECT_FALSE(w.hud->RotateClockwisePressed()) << "within the dead zone";
    // The tilt is still 0.05, so the smaller dead zone alone turns it into a press.
    w.hud->tiltDeadZone = 0.0f;
    EXPECT_TRUE(w.hud->RotateClockwisePressed());
}

TEST(UIIngame, ARidersOwnCourseShowsItsNameInsteadOfALevelNumber) {
    HudWorld w([](game::LevelController& c) {
        game::LevelSelection s;
        // With ID 0 and a name, the HUD shows the name; the default level reads "Level 3" in the
        // clock test.
        s.ID = 0;
        s.Name = "big-air";
        s.BaseTime = 20;
        s.Theme = "FOREST";
        s.data = FlatCourse();
        c.SetLevel(std::move(s));
    });
    EXPECT_EQ(w.hud->LevelText(), "big-air");
}

TEST(UIIngame, ClockCountsUpOrDownWithAWarningUnderTenSeconds) {
    {
        HudWorld w;
        EXPECT_EQ(w.hud->LevelText(), "Level 3");
        // 65.43 s is 1 minute and 5 seconds. Just the first six characters are compared, because
        // the step moves the hundredths on.
        w.controller->timeLevel = 65.43f;
        w.Step();
        EXPECT_EQ(w.hud->ClockText().substr(0, 6), "01:05:");
    }
    HudWorld w([](game::LevelController& c) { c.config.UseTimeUp = true; });
    // Counting down, the clock opens on the full limit of 45 s, so the time left below is 45 minus
    // timeLevel.
    EXPECT_EQ(w.hud->ClockText(), "00:45:00");
    // 11 s left, just above the warning limit; 35.5 further down leaves 9.5 s, just under it.
    w.controller->timeLevel = 34.0f;
    w.Step();
    EXPECT_FALSE(w.hud->AnimTime());
    w.controller->timeLevel = 35.5f;
    w.Step();
    EXPECT_TRUE(w.hud->AnimTime());
    // Run out: the clock reads zero, the tick stops and the HUD makes way for the offer.
    w.controller->timeLevel = 44.99f;
    ASSERT_TRUE(w.StepUntil([&] { return w.timeUpOffers == 1; }, 30));
    EXPECT_EQ(w.hud->ClockText(), "00:00:00");
    EXPECT_FALSE(w.hud->AnimTime());
    EXPECT_FALSE(w.hud->GetObject().ActiveSelf());
    EXPECT_FALSE(Ticking(*w.hud));
    // The time given back brings the HUD and its clock back.
    w.controller->ContinueGame();
    w.Step();
    EXPECT_TRUE(w.hud->GetObject().ActiveSelf());
    EXPECT_EQ(w.hud->ClockText().substr(0, 3), "00:");
    // Comparing as text works because the fields are padded to a fixed width: "00:29:98" sorts
    // after "00:29:", so at least 29 s are left after continuing.
    EXPECT_GT(w.hud->ClockText(), "00:29:");
}

TEST(UIIngame, ThePauseScreenTakesTheHudAndItsTickAway) {
    HudWorld w([](game::LevelController& c) {
        c.config.UseTimeUp = true;
        // An empty callback, so pausing opens no screen and what remains to check is the HUD's own
        // reaction.
        c.screens.showPause = [] {};
    });
    // 5 s left, well inside the warning, so the tick is running before the pause.
    w.controller->timeLevel = 40.0f;
    w.Step();
    ASSERT_TRUE(w.hud->AnimTime());
    ASSERT_TRUE(Ticking(*w.hud));
    w.hud->OnPause();
    EXPECT_TRUE(w.controller->isPause);
    EXPECT_FALSE(w.hud->GetObject().ActiveSelf());
    EXPECT_FALSE(Ticking(*w.hud));
    w.controller->ResumeGame();
    // The HUD is checked one step after resuming, when it has seen the controller back in play.
    w.Step();
    EXPECT_TRUE(w.controller->IsPlay());
    EXPECT_TRUE(w.hud->AnimTime());
    EXPECT_TRUE(w.hud->GetObject().ActiveSelf());
    EXPECT_TRUE(Ticking(*w.hud)) << "still under ten seconds: the tick comes back";
}

TEST(UIIngame, TheOnScreenButtonsFollowTouchOrKeys) {
    HudWorld w;
    auto& input = w.world.GetSystem<engine::InputSystem>()->Get();
    EXPECT_TRUE(w.hud->ControlGroup()->ActiveSelf());
    input.InjectKey(SDL_SCANCODE_RIGHT, true);
    w.Step();
    EXPECT_FALSE(w.hud->ControlGroup()->ActiveSelf()) << "driving with keys";
    input.InjectKey(SDL_SCANCODE_RIGHT, false);
    input.InjectTouch(5, engine::PointerPhase::Down, {100.0f, 100.0f});
    w.Step();
    EXPECT_TRUE(w.hud->ControlGroup()->ActiveSelf()) << "a finger on the glass";
    // The finger is lifted before the controller moves, so the stick is the latest input when the
    // buttons are judged again.
    input.InjectTouch(5, engine::PointerPhase::Up, {100.0f, 100.0f});
    input.InjectControllerAdded(3);
    input.InjectControllerAxis(3, SDL_CONTROLLER_AXIS_LEFTX, 0.9f);
    w.Step();
    EXPECT_FALSE(w.hud->ControlGroup()->ActiveSelf()) << "a controller";
    // Back after a pause, the HUD keeps the buttons aside for the controller.
    w.hud->Hide();
    w.hud->Show();
    EXPECT_FALSE(w.hud->ControlGroup()->ActiveSelf());
}

TEST(UIIngame, FlipCaptionsChainWithinOneAndAHalfSeconds) {
    HudWorld w;
    auto flip = [&] {
        // A flip counts when the third argument goes from true to false while the second stays
        // false. In the sequence further down the second turns true first, and the same change
        // counts nothing.
        w.hud->StepFlips(true, false, true);
        w.hud->StepFlips(true, false, false);
    };
    // Landing upside down and rolling back counts nothing.
    w.hud->StepFlips(true, false, true);
    w.hud->StepFlips(true, true, true);
    w.hud->StepFlips(true, true, false);
    EXPECT_EQ(w.hud->TotalFlip(), 0);
    flip();
    EXPECT_EQ(w.hud->Captions().back(), "Flip +1");
    // 50 steps are 1 s, inside the 1.5 s window: the chain goes on to +2 and the first caption is
    // still showing.
    w.Step(50);
    flip();
    EXPECT_EQ(w.hud->Captions().back(), "Flip +2");
    EXPECT_EQ(w.hud->Captions().size(), 2u);
    w.Step(100); // both captions gone, the chain over
    EXPECT_TRUE(w.hud->Captions().empty());
    flip();
    EXPECT_EQ(w.hud->Captions().back(), "Flip +1");
    // The controller's total keeps all three flips, although the caption's chain started over at
    // +1.
    EXPECT_EQ(w.controller->FlipCount, 3);
}

TEST(UIIngame, TheFinishBannerSlidesThroughThenCompletes) {
    HudWorld w;
    w.controller->OnGoalReached();
    engine::RectTransform& banner = *w.hud->TxtWin()->GetComponent<engine::RectTransform>();
    // No step has run yet: reaching the goal puts the banner at its starting place immediately.
    EXPECT_EQ(banner.anchoredPosition, Vec2(-1500, 29));
    EXPECT_FALSE(w.hud->ControlGroup()->ActiveSelf());
    struct Mark {
        float at, x, tolerance;
    };
    float t = 0;
    // The banner waits off to the left, rests in the centre from 0.7 to 0.94 s, then leaves to the
    // right. On the way out it covers about 750 units in 0.25 s, some 60 per step, so the
    // tolerance of 65 allows one step of difference.
    for (Mark m : {Mark{0.2f, -1500, 1}, Mark{0.7f, 0, 1}, Mark{0.94f, 0, 1}, Mark{1.2f, 750, 65}}) {
        // Steps only the gap since the previous mark: from 0.2 to 0.7 s is 25 steps. Rounding
        // absorbs the float error, which a plain cast could turn into one step too few.
        w.Step(static_cast<int>(std::round((m.at - t) / 0.02f)));
        t = m.at;
        EXPECT_NEAR(banner.anchoredPosition.x, m.x, m.tolerance) << m.at;
    }
    EXPECT_EQ(w.completeScreens, 0);
    // 15 steps reach 1.5 s and 31 more reach 2.12 s, just past the 2.05 s at which the complete
    // screen is due.
    w.Step(15 + 31); // the banner ends at 1.45 s, the complete screen 0.6 s later
    EXPECT_EQ(w.completeScreens, 1);
}

TEST(UIIngame, TheFailBannerFadesInAndOutThenFails) {
    HudWorld w;
    w.controller->StartRoutine(w.controller->CrashCar());
    struct Mark {
        float at, alpha;
    };
    float t = 0;
    // The fade out takes 0.3 s, so one step changes the alpha by about 0.067; the tolerance of
    // 0.07 is one step.
    for (Mark m : {Mark{0.3f, 0}, Mark{0.8f, 1}, Mark{1.3f, 1}, Mark{1.45f, 0.5f}, Mark{1.6f, 0}}) {
        w.Step(static_cast<int>(std::round((m.at - t) / 0.02f)));
        t = m.at;
        EXPECT_NEAR(w.hud->FailAlpha(), m.alpha, 0.07f) << m.at;
    }
    // Another 0.7 s, up to 2.3 s, leaves time for the fail screen to open and the HUD to go.
    w.Step(35);
    EXPECT_EQ(w.failScreens, 1);
    EXPECT_FALSE(w.hud->GetObject().ActiveSelf());
}

TEST(UIIngame, SwitchingTheDriveSideMirrorsTheFourButtons) {
    HudWorld w;
    ASSERT_EQ(w.hud->DriveSide(), DriveDirect::Left);
    game::HoldButton* throttle = w.hud->SpeedUpButton;
    game::HoldButton* brake = w.hud->BrakeButton;
    game::HoldButton* leanBack = w.hud->RotateCounterClockwiseButton;
    game::HoldButton* leanForward = w.hud->RotateClockwiseButton;
    const float half = 960.0f;
    struct Case {
        DriveDirect side;
        bool pedalsOnRight;
    };
    // Going back to Left at the end shows that the mirroring undoes itself and doesn't pile up.
    for (Case c :
         {Case{DriveDirect::Left, true}, Case{DriveDirect::Right, false}, Case{DriveDirect::Left, true}}) {
        game::GameSetting::OnDriveDirectChanged.Raise(c.side);
        // The switch moves the buttons, but At reads the last layout, so the layout must be redone
        // before positions are compared.
        w.ui->LayoutAll();
        EXPECT_EQ(w.hud->DriveSide(), c.side);
        for (game::HoldButton* pedal : {throttle, brake})
            EXPECT_EQ(w.At(pedal).x > half, c.pedalsOnRight) << static_cast<int>(c.side);
        for (game::HoldButton* lean : {leanBack, leanForward})
            EXPECT_EQ(w.At(lean).x > half, !c.pedalsOnRight) << static_cast<int>(c.side);
    }
    // Mirrored, not shuffled: the throttle stays the outermost button and still answers a finger.
    game::GameSetting::OnDriveDirectChanged.Raise(DriveDirect::Right);
    w.ui->LayoutAll();
    EXPECT_LT(w.At(throttle).x, w.At(brake).x);
    // The outermost buttons sit equally far from their own edges: a throttle at 150 needs the lean
    // button at 1770.
    EXPECT_NEAR(w.At(throttle).x, 1920.0f - w.At(leanBack).x, 0.5f);
    // Presses at the new position, which shows that the touch area moved along with the picture.
    w.Pointer(UIPointerAction::Down, w.At(throttle), 1);
    EXPECT_TRUE(w.hud->SpeedUpPressed());
    w.Pointer(UIPointerAction::Up, w.At(throttle), 1);
}

TEST(UIIngame, TheHudOpensOnTheProfilesDriveSide) {
    // Folder, settings and catalogues are declared before the world, so they outlive it and the
    // data manager that is given pointers to them.
    test::TempFolder folder;
    engine::Settings settings{folder / "settings.json"};
    game::Catalogues catalogues = game::testing::SmallCatalogues();
    HudWorld w([&](game::LevelController& c) {
        game::DataManagerDef def;
        def.catalogues = &catalogues;
        def.saveFolder = folder.Path();
        def.saveName = "game";
        def.settings = &settings;
        auto* dm = c.GetWorld().CreateObject("DataManager")->AddComponent<game::DataManager>(def);
        dm->LoadData();
        // Set after LoadData, so loading can't replace it. No change event is raised here: the HUD
        // has to take the side from the profile itself.
        dm->_player.driveDirect = DriveDirect::Right;
    });
    EXPECT_EQ(w.hud->DriveSide(), DriveDirect::Right);
    EXPECT_LT(w.At(w.hud->SpeedUpButton).x, 960.0f);
    EXPECT_GT(w.At(w.hud->RotateClockwiseButton).x, 960.0f);
}
