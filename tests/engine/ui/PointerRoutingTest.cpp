/*
 * Checks which widget receives a pointer and what happens to it until the pointer lifts: hover,
 * press, click, drag and cancellation. Tests place overlapping boxes, queue pointer events in
 * canvas coordinates, and run a frame to have them handled. Results are read from a Journal's
 * event list, from click counters, or from the UI system's record of what each pointer id presses
 * and hovers. The last test sends touches and mouse buttons through the input system instead of
 * injecting them into the UI.
 */
#include "UITestWorld.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/ClipMask.h"
#include "engine/ui/DragSurface.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Selectable.h"

#include <gtest/gtest.h>

using namespace engine;
using uitest::UITestWorld;

namespace {

// Writes every pointer event it gets into a shared journal ("Name:event").
class Journal : public UIBehaviour, public PointerHandler {
public:
    // By default a journal takes presses and leaves drags alone. The log belongs to the caller and
    // may be shared by several journals, which puts their events in one order.
    explicit Journal(std::vector<std::string>* log, bool press = true, bool drag = false)
        : log(log), press(press), drag(drag) {}
    bool WantsPress() const override { return press; }
    bool WantsDrag() const override { return drag; }
    bool WantsHover() const override { return true; }
    void OnPointerEnter(const PointerEventData&) override { Note("enter"); }
    void OnPointerExit(const PointerEventData&) override { Note("exit"); }
    void OnPointerDown(const PointerEventData&) override { Note("down"); }
    // The flag separates a real lift of the pointer from a press that was taken away, so the log
    // can tell the two apart.
    void OnPointerUp(const PointerEventData&, bool released) override { Note(released ? "up" : "cancel"); }
    void OnPointerClick(const PointerEventData&) override { Note("click"); }
    void OnBeginDrag(const PointerEventData&) override { Note("begin"); }
    void OnDrag(const PointerEventData&) override { Note("drag"); }
    void OnEndDrag(const PointerEventData&) override { Note("end"); }

private:
    // The object's name is the prefix, so a test can tell widgets apart in one log.
    void Note(const char* what) { log->push_back(GetObject().Name() + ":" + what); }
    std::vector<std::string>* log;
    bool press, drag;
};

using Events = std::vector<std::string>;

} // namespace

TEST(PointerRouting, TheTopmostWidgetGetsThePointerAndOnlyIt) {
    UITestWorld t;
    Events log;
    t.Box("Back", {500, 500}, {400, 400})->AddComponent<Journal>(&log);
    t.Box("Front", {600, 500}, {200, 200})->AddComponent<Journal>(&log);

    // The point lies in both boxes, since Front covers x 500..700 and Back 300..700. Front was
    // created later and is on top. Back must log nothing, not even a hover.
    t.Tap({620, 500});
    // The order is part of the check: the up comes before the click, and the exit comes last, once
    // the finger has gone.
    EXPECT_EQ(log, (Events{"Front:enter", "Front:down", "Front:up", "Front:click", "Front:exit"}));
    log.clear();
    t.Tap({380, 500}); // only the back widget is there
    EXPECT_EQ(log, (Events{"Back:enter", "Back:down", "Back:up", "Back:click", "Back:exit"}));
}

TEST(PointerRouting, ReleasingOutsideThePressedWidgetIsNoClick) {
    UITestWorld t;
    Events log;
    t.Box("Button", {500, 500}, {200, 200})->AddComponent<Journal>(&log);
    t.Pointer(UIPointerAction::Down, {500, 500});
    t.Pointer(UIPointerAction::Move, {505, 500}); // a jiggle below the drag threshold
    // The lift is still reported as an up, not a cancel, because the finger really was released.
    // Only the click is missing, as the point is no longer over the button.
    t.Pointer(UIPointerAction::Up, {900, 900});
    t.Frame();
    EXPECT_EQ(log, (Events{"Button:enter", "Button:down", "Button:up", "Button:exit"}));
}

TEST(PointerRouting, FadeGroupsPassOrBlockPointersAndSwitchOffPresses) {
    struct Case {
        const char* name;
        bool blocks;
        bool interactable;
        // Null means that nobody gets a click.
        const char* receiver; // who gets the click
    };
    const Case cases[] = {
        {"blocking and interactable", true, true, "Front:click"},
        {"not blocking", false, true, "Back:click"},
        {"blocking but not interactable", true, false, nullptr}, // the panel swallows the tap
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UITestWorld t;
        Events log;
        auto* back = t.Box("Back", {500, 500}, {400, 400})->AddComponent<Button>();
        Subscription backSub = back->onClick.Subscribe([&] { log.push_back("Back:click"); });
        // The panel has an image of its own and covers Back completely. Switching off its
        // interaction therefore does not open the way to Back; only switching off its blocking
        // does.
        Object* panel = t.Box("Panel", {500, 500}, {400, 400});
        auto* group = panel->AddComponent<FadeGroup>();
        // Half transparent on purpose of the first case: a faded panel still takes pointers as
        // long as it blocks them.
        group->SetAlpha(0.5f);
        group->SetBlocksPointers(c.blocks);
        group->SetInteractable(c.interactable);
        // A box with a parent is placed relative to the parent's centre, so this one is at canvas
        // (500, 500), under the tap.
        auto* front = t.Box("Front", {0, 0}, {200, 200}, panel)->AddComponent<Button>();
        Subscription frontSub = front->onClick.Subscribe([&] { log.push_back("Front:click"); });
        t.Frame();
        t.Tap({500, 500});
        if (c.receiver) {
            EXPECT_EQ(log, (Events{c.receiver}));
        } else {
            EXPECT_TRUE(log.empty());
        }
        // A group that is not interactable must also make the buttons inside it report so,
        // although the button's own setting was not touched.
        EXPECT_FALSE(front->IsInteractable() && !c.interactable);
    }
}

TEST(PointerRouting, FadeGroupAlphaMultipliesIntoChildren) {
    UITestWorld t;
    Object* outer = t.Box("Outer", {500, 500}, {400, 400});
    outer->AddComponent<FadeGroup>()->SetAlpha(0.5f);
    Object* inner = t.Box("Inner", {0, 0}, {200, 200}, outer);
    inner->AddComponent<FadeGroup>()->SetAlpha(0.4f);
    // The groups on the object and its ancestors multiply: 0.5 * 0.4 = 0.2.
    EXPECT_FLOAT_EQ(FadeGroup::AlphaOf(*inner), 0.2f);
    inner->GetComponent<FadeGroup>()->SetAlpha(std::nanf(""));
    // NaN counts as 0, so it cannot spread through the multiplication. The outer group is not
    // affected.
    EXPECT_FLOAT_EQ(FadeGroup::AlphaOf(*inner), 0.0f);
    EXPECT_FLOAT_EQ(FadeGroup::AlphaOf(*outer), 0.5f);
}

TEST(PointerRouting, SeveralFingersPressDifferentWidgetsAtOnce) {
    UITestWorld t;
    Events log;
    t.Box("Left", {300, 300}, {200, 200})->AddComponent<Journal>(&log);
    t.Box("Right", {1500, 300}, {200, 200})->AddComponent<Journal>(&log);
    t.Pointer(UIPointerAction::Down, {300, 300}, 1);
    // Both presses arrive in the same frame under different ids, and each id has its own pressed
    // widget.
    t.Pointer(UIPointerAction::Down, {1500, 300}, 2);
    t.Frame();
    EXPECT_EQ(t.ui->PointersDown(), 2);
    EXPECT_EQ(t.ui->PressedBy(1)->GetObject().Name(), "Left");
    EXPECT_EQ(t.ui->PressedBy(2)->GetObject().Name(), "Right");
    // Lifting one finger does not disturb the other.
    t.Pointer(UIPointerAction::Up, {300, 300}, 1);
    t.Frame();
    EXPECT_EQ(t.ui->PressedBy(1), nullptr);
    EXPECT_EQ(t.ui->PressedBy(2)->GetObject().Name(), "Right");
    t.Pointer(UIPointerAction::Up, {1500, 300}, 2);
    t.Frame();
    // The lifts come in different frames, and each finger clicks its own widget once.
    EXPECT_EQ(std::count(log.begin(), log.end(), "Left:click"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Right:click"), 1);
    EXPECT_EQ(t.ui->PointersDown(), 0);

    // A finger that never went down (lost by the system) moves and lifts without effect.
    log.clear();
    // The point is over Left, so a hover would show here if an unknown finger were given one.
    t.Pointer(UIPointerAction::Move, {300, 300}, 9);
    t.Pointer(UIPointerAction::Up, {300, 300}, 9);
    t.Frame();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(t.ui->HoveredBy(9), nullptr);
}

TEST(PointerRouting, AHiddenDisabledOrDestroyedWidgetReleasesItsPointer) {
    // Each way takes the button out of play while a finger holds it, and all must end with the
    // pointer let go and no click.
    enum class Way { Deactivate, DeactivateParent, DisableBehaviour, NotInteractable, Destroy };
    for (Way way : {Way::Deactivate, Way::DeactivateParent, Way::DisableBehaviour, Way::NotInteractable,
                    Way::Destroy}) {
        SCOPED_TRACE(static_cast<int>(way));
        UITestWorld t;
        Object* parent = t.Box("Parent", {500, 500}, {400, 400});
        Object* object = t.Box("Button", {0, 0}, {200, 200}, parent);
        auto* button = object->AddComponent<Button>();
        int clicks = 0;
        Subscription sub = button->onClick.Subscribe([&] { ++clicks; });
        t.Pointer(UIPointerAction::Down, {500, 500}, 3);
        t.Frame();
        // An assertion, because the rest of the pass means nothing unless the press really
        // started.
        ASSERT_EQ(t.ui->PressedBy(3), button);
        EXPECT_TRUE(button->IsPressed());
        switch (way) {
        case Way::Deactivate:
            object->SetActive(false);
            break;
        case Way::DeactivateParent:
            parent->SetActive(false);
            break;
        case Way::DisableBehaviour:
            button->SetEnabled(false);
            break;
        case Way::NotInteractable:
            button->SetInteractable(false);
            break;
        case Way::Destroy:
            World::Destroy(object);
            break;
        }
        // One frame is enough for the UI to notice the change. No pointer event is sent, so the
        // release cannot depend on the finger moving.
        t.Frame();
        EXPECT_EQ(t.ui->PressedBy(3), nullptr);
        EXPECT_EQ(t.ui->HoveredBy(3), nullptr);
        // After Destroy the button pointer must not be used any more, so its state is checked only
        // in the other cases.
        if (way != Way::Destroy) {
            EXPECT_FALSE(button->IsPressed());
        }
        // The finger lifts where the button was, or still is, and the lost press must not turn
        // into a click.
        t.Pointer(UIPointerAction::Up, {500, 500}, 3);
        t.Frame();
        EXPECT_EQ(clicks, 0);
    }
}

TEST(PointerRouting, DragSurfacesTakeDragsButLeaveTapsToButtonsOnThem) {
    UITestWorld t;
    Object* surface = t.Box("Surface", {960, 540}, {1600, 800});
    auto* drag = surface->AddComponent<DragSurface>();
    Vec2 total(0.0f);
    int begins = 0, ends = 0;
    Subscription a = drag->onBeginDrag.Subscribe([&](const PointerEventData&) { ++begins; });
    Subscription b = drag->onDrag.Subscribe([&](const PointerEventData& e) { total += e.delta; });
    Subscription c = drag->onEndDrag.Subscribe([&](const PointerEventData&) { ++ends; });
    // A child of the surface, in its middle at (960, 540). Being a child is what lets the surface
    // take over a drag that starts on the button.
    auto* button = t.Box("Button", {0, 0}, {200, 120}, surface)->AddComponent<Button>();
    int clicks = 0;
    Subscription d = button->onClick.Subscribe([&] { ++clicks; });
    // A sibling drawn above the surface, not inside it.
    auto* above = t.Box("Above", {300, 300}, {150, 150})->AddComponent<Button>();
    int aboveClicks = 0;
    Subscription e = above->onClick.Subscribe([&] { ++aboveClicks; });

    t.Tap({960, 540});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(begins, 0);

    // Dragging from the button moves the surface and cancels the button's press.
    t.Drag({960, 540}, {1160, 540});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ends, 1);
    // The deltas add up to the full 200 units, so the distance covered before the drag was
    // recognised is not lost.
    EXPECT_NEAR(total.x, 200.0f, 1e-3f);
    EXPECT_NEAR(total.y, 0.0f, 1e-3f);
    EXPECT_FALSE(button->IsPressed());

    // A second finger dragging over it meanwhile does not take it over.
    t.Pointer(UIPointerAction::Down, {800, 400}, 1);
    // Both fingers are over the surface and clear of the buttons. The first one moves sideways and
    // the second upwards, so total shows whose movement was counted.
    t.Pointer(UIPointerAction::Down, {1200, 400}, 2);
    t.Frame();
    t.Pointer(UIPointerAction::Move, {900, 400}, 1);
    t.Pointer(UIPointerAction::Move, {1200, 700}, 2);
    t.Frame();
    t.Pointer(UIPointerAction::Up, {1200, 700}, 2);
    t.Frame();
    // The second finger has lifted by now, but the first still holds the drag, so the surface must
    // not have ended it.
    EXPECT_TRUE(drag->Dragging());
    t.Pointer(UIPointerAction::Up, {900, 400}, 1);
    t.Frame();
    EXPECT_EQ(begins, 2);
    EXPECT_EQ(ends, 2);
    // The earlier 200 plus the first finger's 100. The second finger's 300 upwards would show in
    // y, which stays at 0.
    EXPECT_NEAR(total.x, 300.0f, 1e-3f);
    EXPECT_NEAR(total.y, 0.0f, 1e-3f);

    // The button above the surface keeps its press even when the finger wanders.
    t.Drag({300, 300}, {320, 330}, 2);
    EXPECT_EQ(aboveClicks, 1);
    EXPECT_EQ(begins, 2);
}

TEST(PointerRouting, MouseHoverEntersAndExitsWithoutPressing) {
    UITestWorld t;
    Events log;
    auto* button = t.Box("Button", {500, 500}, {200, 200})->AddComponent<Button>();
    t.Frame();
    // Id -1 moves without a press and still hovers, unlike the unpressed finger 9 in the test of
    // several fingers.
    t.ui->InjectPointer({UIPointerAction::Move, -1, UITestWorld::Window({500, 500}), {}});
    t.Frame();
    EXPECT_TRUE(button->IsHovered());
    // The tint must have changed within the same frame as the hover.
    EXPECT_EQ(button->CurrentTint(), button->tints.hovered);
    t.ui->InjectPointer({UIPointerAction::Move, -1, UITestWorld::Window({900, 900}), {}});
    t.Frame();
    EXPECT_FALSE(button->IsHovered());
    EXPECT_EQ(button->CurrentTint(), button->tints.normal);
}

TEST(PointerRouting, ClipMasksHideTheirChildrenFromPointersOutsideTheMask) {
    UITestWorld t;
    Object* viewport = t.Box("Viewport", {500, 500}, {200, 200}); // 400..600
    viewport->AddComponent<ClipMask>();
    // The viewport's own image would otherwise be a target itself. With it off, a tap in the
    // viewport meets the child or nothing, while the mask still clips.
    viewport->GetComponent<UIImage>()->raycastTarget = false;
    Object* child = t.Box("Child", {150, 0}, {200, 200}, viewport); // 550..750, mostly outside
    auto* button = child->AddComponent<Button>();
    int clicks = 0;
    Subscription s = button->onClick.Subscribe([&] { ++clicks; });
    t.Frame();
    t.Tap({700, 500}); // drawn there, but clipped away
    EXPECT_EQ(clicks, 0);
    // The visible part of the child is where the two overlap, x 550..600.
    t.Tap({580, 500}); // inside both
    EXPECT_EQ(clicks, 1);
}

TEST(PointerRouting, PointersFromTheInputSystemReachWidgets) {
    UITestWorld t;
    auto* input = t.world.AddSystem<InputSystem>();
    auto* left = t.Box("Left", {300, 300}, {200, 200})->AddComponent<Button>();
    auto* right = t.Box("Right", {1500, 300}, {200, 200})->AddComponent<Button>();
    int leftClicks = 0, rightClicks = 0;
    Subscription a = left->onClick.Subscribe([&] { ++leftClicks; });
    Subscription b = right->onClick.Subscribe([&] { ++rightClicks; });
    t.Frame();
    // Two fingers down in one frame, lifted in the next; then the mouse clicks.
    input->Get().InjectTouch(7, PointerPhase::Down, UITestWorld::Window({300, 300}));
    // Both touches come before one frame and carry different ids, so neither may replace the
    // other.
    input->Get().InjectTouch(8, PointerPhase::Down, UITestWorld::Window({1500, 300}));
    t.Frame();
    EXPECT_EQ(t.ui->PointersDown(), 2);
    input->Get().InjectTouch(7, PointerPhase::Up, UITestWorld::Window({300, 300}));
    input->Get().InjectTouch(8, PointerPhase::Up, UITestWorld::Window({1500, 300}));
    t.Frame();
    input->Get().InjectMouseButton(SDL_BUTTON_LEFT, true, UITestWorld::Window({300, 300}));
    t.Frame();
    input->Get().InjectMouseButton(SDL_BUTTON_LEFT, false, UITestWorld::Window({300, 300}));
    t.Frame();
    // One click from the touch and one from the mouse, so both kinds of input reach the same
    // button.
    EXPECT_EQ(leftClicks, 2);
    EXPECT_EQ(rightClicks, 1);
    // After the touches and the mouse button are released, no pointer may be left pressed.
    EXPECT_EQ(t.ui->PointersDown(), 0);
}
