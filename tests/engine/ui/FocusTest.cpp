/*
 * Checks moving the focus between widgets with keys and a controller, pressing the focused one,
 * and the back action. FocusWorld adds an input system to the UI test world and builds screens of
 * buttons whose clicks are counted by name. Most tests inject raw input, run frames and read the
 * focused widget, so they cover the path from input through navigation to the button's click. The
 * neighbour search and the back action are also called directly, with no input involved.
 */
#include "engine/ui/Focus.h"

#include "UITestWorld.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Selectable.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace engine;
using uitest::UITestWorld;

// A world with input, and screens (focus scopes) holding buttons that count their clicks.
struct FocusWorld : UITestWorld {
    // Points into the InputSystem that the world owns, so it is valid as long as the world is.
    Input* input = nullptr;
    std::map<std::string, int> clicks;
    // Declared after clicks, so it is destroyed first, and before the base class takes the world
    // down. The handlers capture this, so a FocusWorld must stay where it was built.
    std::vector<Subscription> subscriptions;

    FocusWorld() { input = &world.AddSystem<InputSystem>()->Get(); }

    // The scope stretches over the whole canvas, so button positions given to Add are canvas
    // positions. Of two open screens, the one created later is the topmost.
    FocusScope* Screen(const std::string& name) {
        Object* o = world.CreateObject(name, canvasObject);
        o->AddComponent<RectTransform>()->Stretch();
        return o->AddComponent<FocusScope>();
    }
    Button* Add(FocusScope* screen, const std::string& name, Vec2 center, Vec2 size = {200.0f, 80.0f}) {
        Object* o = Box(name, center, size);
        o->SetParent(&screen->GetObject(), false);
        auto* b = o->AddComponent<Button>();
        subscriptions.push_back(b->onClick.Subscribe([this, name] { ++clicks[name]; }));
        // Laid out at once, so a test can compare button positions without running a frame.
        ui->LayoutAll();
        return b;
    }
    // One complete press: down in one frame, up in the next. Releasing it lets a second call with
    // the same key count as a new press.
    void Key(SDL_Scancode key) {
        input->InjectKey(key, true);
        Frame();
        input->InjectKey(key, false);
        Frame();
    }
    Selectable* Focused() { return ui->Navigation().Focused(); }
};

TEST(FocusNavigator, ADirectionPicksTheNearestWidgetThatWay) {
    FocusWorld t;
    FocusScope* s = t.Screen("Screen");
    //   A (400,700)   B (800,700)
    //   C (400,400)                D (1400,380)
    //                 E (800,150)
    Button* a = t.Add(s, "A", {400, 700});
    Button* b = t.Add(s, "B", {800, 700});
    Button* c = t.Add(s, "C", {400, 400});
    Button* d = t.Add(s, "D", {1400, 380});
    Button* e = t.Add(s, "E", {800, 150});
    std::vector<Selectable*> all = t.ui->Navigation().Candidates(*s);
    ASSERT_EQ(all.size(), 5u);
    // dy is 1 for up and -1 for down, as in canvas space. A null target means no widget lies that
    // way, and the focus does not wrap round.
    struct Case {
        Button* from;
        int dx, dy;
        Button* to;
    } cases[] = {
        {a, 1, 0, b},        {a, 0, -1, c}, {b, -1, 0, a}, {c, 1, 0, d}, // the same row, however far
        {c, 0, 1, a},        {b, 0, -1, e}, {d, -1, 0, c}, {a, 0, 1, nullptr},
        {a, -1, 0, nullptr}, {e, 0, 1, b},  {e, 1, 0, d},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.from->GetObject().Name() + " " + std::to_string(k.dx) + "," + std::to_string(k.dy));
        // Being in line beats being close. From C going right, D is 1000 away but in the same row,
        // and it wins over E at about 472. From B going down, E at 550 wins over C at 500 because
        // E is straight below.
        EXPECT_EQ(FocusNavigator::Neighbour(*k.from, all, k.dx, k.dy), k.to);
    }
}

TEST(FocusNavigator, KeysWalkAndPressOnlyTheTopmostOpenScreen) {
    FocusWorld t;
    FocusScope* back = t.Screen("Back");
    Button* x = t.Add(back, "X", {400, 500});
    Button* y = t.Add(back, "Y", {400, 300});
    FocusScope* front = t.Screen("Front");
    Button* p = t.Add(front, "P", {1200, 600});
    Button* q = t.Add(front, "Q", {1200, 400});
    Button* hidden = t.Add(front, "Hidden", {1200, 200});
    hidden->GetObject().SetActive(false);
    // Q is the lower of the two visible buttons, so the test can tell the default apart from a
    // choice by position.
    front->defaultFocus = q;
    t.Frame();
    EXPECT_EQ(t.Focused(), nullptr) << "nobody used a key yet";
    // The first key shows the focus on the screen's default and does not act.
    t.Key(SDL_SCANCODE_UP);
    EXPECT_EQ(t.Focused(), q);
    t.Key(SDL_SCANCODE_UP);
    EXPECT_EQ(t.Focused(), p);
    EXPECT_TRUE(p->IsNavFocused());
    t.Key(SDL_SCANCODE_DOWN);
    t.Key(SDL_SCANCODE_DOWN); // nothing below Q that can be pressed
    EXPECT_EQ(t.Focused(), q);
    t.Key(SDL_SCANCODE_LEFT); // the screen beneath is out of reach
    EXPECT_EQ(t.Focused(), q);
    // Return and Space both press the focused button, hence two clicks on Q.
    t.Key(SDL_SCANCODE_RETURN);
    t.Key(SDL_SCANCODE_SPACE);
    EXPECT_EQ(t.clicks["Q"], 2);
    EXPECT_EQ(t.clicks["X"] + t.clicks["Y"], 0);
    // The front screen leaves: the focus goes to the screen beneath at once.
    front->SetOpen(false);
    t.Frame();
    // Back names no default. The focus still appears without another key press, because keys were
    // already in use.
    EXPECT_EQ(t.Focused(), x);
    t.Key(SDL_SCANCODE_DOWN);
    EXPECT_EQ(t.Focused(), y);
    // A click takes the focus away; a disabled widget is passed over.
    t.input->InjectMouseButton(SDL_BUTTON_LEFT, true, {1900, 80});
    t.Frame();
    t.input->InjectMouseButton(SDL_BUTTON_LEFT, false, {1900, 80});
    t.Frame();
    EXPECT_EQ(t.Focused(), nullptr);
    EXPECT_FALSE(y->IsNavFocused());
}

TEST(FocusNavigator, BackPressesTheTopScreensBackButtonButNotInTheFrameItOpened) {
    FocusWorld t;
    FocusScope* s = t.Screen("Popup");
    Button* close = t.Add(s, "Close", {960, 300});
    t.Add(s, "Other", {960, 600});
    s->backButton = close;
    s->SetOpen(false);
    t.Frame();
    s->SetOpen(true);
    // Read with no frame in between, so this is the number of the frame in which the screen
    // opened.
    const long opened = t.world.Time().FrameCount();
    EXPECT_FALSE(t.ui->Navigation().Back(opened)) << "the key that opened it is not for it";
    // The frame number is passed in, so the next frame can be tried without stepping the world.
    // The click arrives inside the call.
    EXPECT_TRUE(t.ui->Navigation().Back(opened + 1));
    EXPECT_EQ(t.clicks["Close"], 1);
    // A back button that cannot be pressed makes Back return false, so the caller can tell that
    // nothing handled it.
    close->SetInteractable(false);
    EXPECT_FALSE(t.ui->Navigation().Back(opened + 2));
    EXPECT_EQ(t.clicks["Close"], 1);
}

TEST(FocusNavigator, AControllerWalksAndPressesToo) {
    FocusWorld t;
    FocusScope* s = t.Screen("Popup");
    t.Add(s, "Top", {960, 700});
    t.Add(s, "Bottom", {960, 300});
    t.input->InjectControllerAdded(2);
    // As with the first key, this press only brings the focus up. The stick then supplies the step
    // down.
    t.input->InjectControllerButton(2, SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    t.Frame();
    t.input->InjectControllerButton(2, SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
    t.Frame();
    // SDL's vertical stick axis is positive downwards, the opposite of canvas y, so 0.9 means
    // down.
    t.input->InjectControllerAxis(2, SDL_CONTROLLER_AXIS_LEFTY, 0.9f);
    t.Frame();
    t.input->InjectControllerAxis(2, SDL_CONTROLLER_AXIS_LEFTY, 0.0f);
    t.Frame();
    // Stops the test here on null, since the next line dereferences the pointer.
    ASSERT_NE(t.Focused(), nullptr);
    EXPECT_EQ(t.Focused()->GetObject().Name(), "Bottom");
    t.input->InjectControllerButton(2, SDL_CONTROLLER_BUTTON_A, true);
    t.Frame();
    EXPECT_EQ(t.clicks["Bottom"], 1);
}

} // namespace
