// The small pieces of the shell: canvas scaling, scroll focus, the version line, the debug key
// that hides the UI, and the texts of the game-wide toasts.

#include "app/GameWorld.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/platform/AppInfo.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UISystem.h"
#include "shell/AudioController.h"
#include "shell/ButtonClick.h"
#include "shell/CanvasScale.h"
#include "shell/HideUI.h"
#include "shell/ScrollViewFocus.h"
#include "shell/UIInit.h"
#include "shell/VersionInfo.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(CanvasScale, NarrowerThanSixteenByNineLaysOutByWidth) {
    // Below 16:9 the match becomes 0; at or above it the authored value stays. 1920x1080 is
    // exactly 16:9 and keeps 0.7, while 1919x1080, at 1.7769 against 1.7778, already drops to 0. A
    // screen of size zero has no usable ratio and keeps the authored value.
    struct Case {
        Vec2 screen;
        float authored, expected;
    } cases[] = {
        {{1080, 2400}, 1.0f, 0.0f}, {{2400, 1080}, 1.0f, 1.0f}, {{1920, 1080}, 0.7f, 0.7f},
        {{1024, 768}, 1.0f, 0.0f},  {{1919, 1080}, 1.0f, 0.0f}, {{0, 0}, 1.0f, 1.0f},
    };
    for (auto c : cases)
        EXPECT_EQ(game::CanvasScale::MatchFor(c.screen, c.authored), c.expected)
            << c.screen.x << "x" << c.screen.y;
}

TEST(CanvasScale, FollowsTheScreenAndComesBackToTheAuthoredMatch) {
    World world;
    UISystem* ui = world.AddSystem<UISystem>();
    Object* o = world.CreateObject("Canvas");
    auto* canvas = o->AddComponent<Canvas>();
    canvas->matchWidthOrHeight = 0.5f;
    o->AddComponent<game::CanvasScale>();
    ui->SetScreenSize({1080, 2400});
    world.Step(1.0 / 60);
    EXPECT_EQ(canvas->matchWidthOrHeight, 0.0f);
    // The narrow screen has overwritten the canvas's 0.5 with 0, so the value expected after this
    // switch can no longer be read from the canvas; the component has to remember it.
    ui->SetScreenSize({2400, 1080});
    world.Step(1.0 / 60);
    EXPECT_EQ(canvas->matchWidthOrHeight, 0.5f);
}

namespace {
// A horizontal list: content 2000 wide in a viewport 1000 wide, both pivoted at the left.
struct ListWorld {
    // Must be declared before ui, whose initialiser adds a system to it: members are built in
    // order of declaration.
    World world;
    UISystem* ui = world.AddSystem<UISystem>();
    ScrollView* view = nullptr;
    RectTransform* item = nullptr;
    RectTransform* stranger = nullptr;

    ListWorld() {
        ui->SetScreenSize({1920, 1080});
        Object* canvas = world.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        Object* viewport = world.CreateObject("Viewport", canvas);
        viewport->AddComponent<RectTransform>()->Place({0.5f, 0.5f}, {1000, 200}, Vec2(0.0f),
                                                       Vec2(0.0f, 0.5f));
        view = viewport->AddComponent<ScrollView>();
        view->vertical = false;
        view->movement = ScrollMovement::Clamped;
        view->inertia = false;
        Object* content = world.CreateObject("Content", viewport);
        auto* contentRect = content->AddComponent<RectTransform>();
        contentRect->anchorMin = {0.0f, 0.0f};
        contentRect->anchorMax = {0.0f, 1.0f};
        contentRect->pivot = {0.0f, 0.5f};
        contentRect->sizeDelta = {2000, 0};
        view->content = contentRect;
        view->viewport = viewport->GetComponent<RectTransform>();
        // The item sits inside the content and the stranger directly under the canvas, which gives
        // the tests one card that the view can scroll to and one that it can't.
        item = Card(content, 1800);
        stranger = Card(canvas, 300);
        // Some tests ask for positions without stepping the world first, so the layout is worked
        // out here. A test that moves a card afterwards has to lay out again.
        ui->LayoutAll();
    }
    // The anchor is the middle of the parent's left edge, so x is measured from that edge; for a
    // card in the content it is the distance from the start of the list.
    RectTransform* Card(Object* parent, float x) {
        Object* o = world.CreateObject("Card", parent);
        auto* rect = o->AddComponent<RectTransform>();
        rect->anchorMin = rect->anchorMax = {0.0f, 0.5f};
        rect->sizeDelta = {100, 100};
        rect->anchoredPosition = {x, 0};
        return rect;
    }
};
} // namespace

TEST(ScrollViewFocus, CentresAnItemAndClampsAtTheEnd) {
    ListWorld list;
    // (1800 - 500) / (2000 - 1000) = 1.3, clamped to 1.
    EXPECT_FLOAT_EQ(game::ScrollViewFocus::CalculateFocusedScrollPosition(*list.view, *list.item).x, 1.0f);
    // (900 - 500) / (2000 - 1000) = 0.4, within 0 to 1, so nothing is clamped. The 500 is half the
    // viewport's width, which puts the item in its centre.
    list.item->anchoredPosition.x = 900;
    list.ui->LayoutAll();
    EXPECT_NEAR(game::ScrollViewFocus::CalculateFocusedScrollPosition(*list.view, *list.item).x, 0.4f, 1e-4f);
}

TEST(ScrollViewFocus, AnItemOutsideTheContentKeepsThePosition) {
    ListWorld list;
    // A start away from both ends, so that a fallback to 0 or 1 would show up as a change.
    list.view->SetNormalizedPosition({0.25f, 0.0f});
    list.ui->LayoutAll();
    Vec2 before = list.view->NormalizedPosition();
    EXPECT_FALSE(game::ScrollViewFocus::IsUnderContent(*list.view, *list.stranger));
    EXPECT_EQ(game::ScrollViewFocus::CalculateFocusedScrollPosition(*list.view, *list.stranger), before);
}

TEST(ScrollViewFocus, SmoothScrollAtSpeedTwoArrivesInHalfASecondOfRealTime) {
    ListWorld list;
    Object* runner = list.world.CreateObject("Runner");
    // Serves here only as a component to start the routine on.
    auto* owner = runner->AddComponent<HitArea>();
    // With game time stopped, the scroll can advance only on unscaled time.
    list.world.Time().SetTimeScale(0.0f);
    owner->StartRoutine(game::ScrollViewFocus::FocusOnItemSmooth(*list.view, *list.item, 2.0f));
    // At speed 2 the scroll takes 1 / 2 = 0.5 s, or 30 frames. These 20 frames are 0.33 s, so it
    // must still be short of the end; the 12 below bring the total to 0.53 s.
    for (int i = 0; i < 20; ++i)
        list.world.Step(1.0 / 60);
    EXPECT_LT(list.view->NormalizedPosition().x, 1.0f);
    for (int i = 0; i < 12; ++i)
        list.world.Step(1.0 / 60);
    EXPECT_FLOAT_EQ(list.view->NormalizedPosition().x, 1.0f);
}

TEST(VersionInfo, ShowsTheAppVersionAndTheDataVersion) {
    // A world that reports version 1.2.3, put back to the build's when it goes.
    game::GameWorldDef def = game::LevelWorldDef();
    def.appVersion = "1.2.3";
    // Owns the world, so the reference taken from it is valid only while this pointer lives.
    std::unique_ptr<World> built = game::BuildGameWorld(def);
    World& world = *built;
    Object* o = world.CreateObject("Version");
    auto* label = o->AddComponent<Label>();
    o->AddComponent<game::VersionInfo>();
    world.Step(1.0 / 60);
    EXPECT_EQ(label->Text(), "VERSION 1.2.3 [0]");
}

TEST(HideUI, TogglesEveryGraphicUnderItAndForgetsThemWhenScenesChange) {
    World world;
    world.RegisterScene("1_GarageScene", [](Scene& s) { s.CreateObject("Garage"); });
    Object* root = world.CreateObject("Canvas");
    auto* hide = root->AddComponent<game::HideUI>();
    auto* shown = world.CreateObject("Shown", root)->AddComponent<UIImage>();
    auto* off = world.CreateObject("AlreadyOff", root)->AddComponent<UIImage>();
    // Switched off before the first toggle, so that restoring can be told apart from enabling
    // everything under the root.
    off->SetEnabled(false);
    // Has to exist before the toggle in order to catch its message.
    LogCapture log;
    hide->Toggle();
    EXPECT_TRUE(log.Contains("Calling Hide UI"));
    EXPECT_FALSE(shown->Enabled());
    hide->Toggle();
    EXPECT_TRUE(shown->Enabled());
    EXPECT_FALSE(off->Enabled()) << "only what it switched off comes back";

    hide->Toggle();
    // The load is asynchronous, so a few frames are stepped before the state is read. The
    // component is used again afterwards, so its own object must outlive the scene change.
    world.LoadSceneAsync("1_GarageScene");
    for (int i = 0; i < 3; ++i)
        world.Step(1.0 / 60);
    EXPECT_FALSE(hide->Hidden());
    hide->Toggle(); // a fresh start: hides again rather than restoring forgotten ones
    EXPECT_TRUE(hide->Hidden());
}

TEST(UIInit, LuckyBoxAndModeTexts) {
    // A zero amount leaves its part out, "and" appears only between two nonzero parts, and two
    // zeros give an empty text.
    struct Case {
        int gold, cards;
        const char* text;
    } cases[] = {
        {500, 0, "You've just received 500 gold"},
        {0, 2, "You've just received 2 blueprint"},
        {500, 2, "You've just received 500 gold and 2 blueprint"},
        {0, 0, ""},
    };
    for (auto c : cases)
        EXPECT_EQ(game::UIInit::LuckyBoxText(c.gold, c.cards), c.text);
    EXPECT_EQ(game::UIInit::UnlockModeText("Candy"), "You've just unlock new mode: Candy");
}

TEST(ButtonClick, EveryClickPlaysTheClickSoundButADisabledButtonStaysSilent) {
    World world;
    AudioDeviceDef silent;
    silent.kind = AudioDeviceDef::Kind::Silent;
    world.AddSystem<AudioSystem>(silent);
    auto* audio = world.CreateObject("Audio")->AddComponent<game::AudioController>();
    // Set before the first step, so that no music is started automatically in this test.
    audio->AutoPlayMusic = false;
    Object* o = world.CreateObject("Button");
    auto* button = o->AddComponent<Button>();
    o->AddComponent<game::ButtonClick>();
    world.Step(1.0 / 60);

    // The disabled click comes first because the source is still silent then; after an enabled
    // click it could be playing already, and the check would say nothing about the disabled one.
    button->SetInteractable(false);
    button->Click();
    EXPECT_FALSE(audio->SoundSource()->IsPlaying());
    button->SetInteractable(true);
    button->Click();
    EXPECT_TRUE(audio->SoundSource()->IsPlaying());
    EXPECT_EQ(audio->SoundSource()->Clip()->Name(), "sfx/click");
}
