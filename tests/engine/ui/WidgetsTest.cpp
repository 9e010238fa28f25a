/*
 * Drives buttons, toggles, sliders, image fills and dropdowns with taps, drags and calls from
 * code, and checks their values, looks and events. Tests place boxes by centre and size, subscribe
 * to the widget's event, then step frames between the input and the looks that depend on it.
 * Expected numbers follow from the boxes: one 120 wide at x 500 covers 440 to 560.
 */
#include "UITestWorld.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Label.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

#include <gtest/gtest.h>

using namespace engine;
using uitest::UITestWorld;

TEST(Button, DisabledButtonsShowTheDisabledLookAndDoNotClick) {
    UITestWorld t;
    Object* o = t.Box("Button", {500, 500}, {300, 100});
    auto* button = o->AddComponent<Button>();
    int clicks = 0, anyClicks = 0;
    Subscription a = button->onClick.Subscribe([&] { ++clicks; });
    Subscription b = Button::AnyClicked().Subscribe([&](Button&) { ++anyClicks; });
    t.Frame();
    t.Tap({500, 500});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(anyClicks, 1);

    button->SetInteractable(false);
    t.Frame();
    EXPECT_EQ(o->GetComponent<UIImage>()->stateTint, button->tints.disabled);
    // Neither a tap nor a direct Click() gets through while the button is not interactable, so the
    // count stays at 1.
    t.Tap({500, 500});
    button->Click();
    EXPECT_EQ(clicks, 1);

    button->SetInteractable(true);
    // A Down without an Up keeps the button held, which is the state the pressed tint belongs to.
    t.Pointer(UIPointerAction::Down, {500, 500});
    t.Frame();
    EXPECT_EQ(o->GetComponent<UIImage>()->stateTint, button->tints.pressed);
}

TEST(Button, AttentionPulseLoopsOnRealTimeAndRestoresTheScale) {
    UITestWorld t;
    Object* o = t.Box("Button", {500, 500}, {300, 100});
    auto* button = o->AddComponent<Button>();
    t.world.Time().SetTimeScale(0.0f); // a paused game still pulses
    button->SetAttention(true);
    float largest = 1.0f;
    for (int i = 0; i < 60; ++i) {
        t.Frame();
        // Keeping the largest scale of 60 frames finds the peak without knowing on which frame it
        // falls.
        largest = std::max(largest, o->LocalScale().x);
    }
    EXPECT_NEAR(largest, 1.0f + button->attentionScale, 0.002f);
    t.Frame(30); // half a period later: back near rest, the loop goes on
    EXPECT_NEAR(o->LocalScale().x, 1.0f + button->attentionScale, 0.002f);
    // The scale is back at exactly 1 with no frame stepped in between, so SetAttention(false)
    // restores it itself.
    button->SetAttention(false);
    EXPECT_EQ(o->LocalScale(), Vec3(1.0f));
}

TEST(Toggle, ClickFlipsAndReportsTheValue) {
    UITestWorld t;
    Object* o = t.Box("Toggle", {500, 500}, {120, 60});
    auto* toggle = o->AddComponent<Toggle>();
    Object* check = t.Box("Check", {0, 0}, {40, 40}, o);
    toggle->checkmark = check->GetComponent<UIImage>();
    toggle->knob = check->GetComponent<RectTransform>();
    std::vector<bool> values;
    Subscription s = toggle->onValueChanged.Subscribe([&](bool v) { values.push_back(v); });
    t.Frame();
    EXPECT_FALSE(toggle->checkmark->Enabled());
    // x 470 lies in the left half of the box, so the tap counts anywhere on the toggle and not
    // just on the side it moves to.
    t.Tap({470, 500});
    t.Frame();
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_TRUE(toggle->checkmark->Enabled());
    EXPECT_GT(toggle->knob->CanvasRect().Center().x, 500.0f);
    // The second argument keeps the event quiet. The next tap then turns the toggle on again, so
    // the list holds two trues with no false between them.
    toggle->SetIsOn(false, false); // quietly from code
    t.Tap({470, 500});
    EXPECT_EQ(values, (std::vector<bool>{true, true}));
}

TEST(Slider, PressAndDragSetTheValueAlongTheTrack) {
    UITestWorld t;
    Object* o = t.Box("Slider", {600, 500}, {400, 40}); // track x 400..800
    auto* slider = o->AddComponent<Slider>();
    slider->minValue = 0;
    slider->maxValue = 10;
    Object* fill = t.Box("Fill", {0, 0}, {400, 40}, o);
    slider->fill = fill->GetComponent<UIImage>();
    slider->fill->fillMethod = FillMethod::Horizontal;
    std::vector<float> values;
    Subscription s = slider->onValueChanged.Subscribe([&](float v) { values.push_back(v); });
    t.Frame();
    t.Tap({500, 500});
    // The tap is 100 into a track of 400, a quarter of the way, and a quarter of the range 0 to 10
    // is 2.5.
    EXPECT_FLOAT_EQ(slider->Value(), 2.5f);
    t.Frame();
    EXPECT_FLOAT_EQ(slider->fill->FillAmount(), 0.25f);
    t.Drag({500, 500}, {1200, 500}); // past the end: clamped
    EXPECT_FLOAT_EQ(slider->Value(), 10.0f);
    slider->wholeNumbers = true;
    // With whole numbers on, 3.6 rounds to 4.
    slider->SetValue(3.6f);
    EXPECT_FLOAT_EQ(slider->Value(), 4.0f);
    // NaN is ignored and the last good value stays.
    slider->SetValue(std::nanf(""));
    EXPECT_FLOAT_EQ(slider->Value(), 4.0f);
    // Only the first report is compared, because the number of values sent during the drag depends
    // on how many steps it is made of.
    EXPECT_EQ(values.front(), 2.5f);
}

TEST(UIImage, FillAmountIsClampedToTheUnitRange) {
    // Finite input is clamped to the nearer end, but NaN and infinity both give 0, so infinity
    // does not fill the bar.
    const std::pair<float, float> cases[] = {
        {0.3f, 0.3f}, {-1.0f, 0.0f}, {2.0f, 1.0f}, {std::nanf(""), 0.0f}, {INFINITY, 0.0f}};
    UITestWorld t;
    auto* image = t.Box("Bar", {500, 500}, {300, 40})->GetComponent<UIImage>();
    for (auto [in, out] : cases) {
        image->SetFillAmount(in);
        EXPECT_FLOAT_EQ(image->FillAmount(), out) << in;
    }
    // Painting every fill method at the edge values draws safely.
    for (FillMethod method : {FillMethod::Horizontal, FillMethod::Vertical, FillMethod::Radial}) {
        image->fillMethod = method;
        for (float amount : {0.0f, 0.5f, 1.0f}) {
            image->SetFillAmount(amount);
            t.ui->Paint(t.ui->Batch());
        }
    }
    // The nine paints above all went into the same batch, which is emptied here.
    t.ui->Batch().Clear();
}

TEST(Dropdown, OpensOverEverythingPicksAnOptionAndClosesOnAClickBeside) {
    UITestWorld t;
    Object* o = t.Box("Dropdown", {400, 800}, {300, 70});
    auto* dropdown = o->AddComponent<Dropdown>();
    dropdown->SetOptions({"Level 1", "Level 2", "Level 3"});
    Object* captionObject = t.world.CreateObject("Caption", o);
    captionObject->AddComponent<RectTransform>()->Stretch();
    dropdown->caption = captionObject->AddComponent<Label>();
    // This box covers x 100 to 700 and y 350 to 750, just below the dropdown, where the list
    // opens. A tap on a list item would reach its button if the list did not come first.
    Object* later = t.Box("Later", {400, 550}, {600, 400}); // drawn after the dropdown
    int laterClicks = 0;
    Subscription l = later->AddComponent<Button>()->onClick.Subscribe([&] { ++laterClicks; });
    std::vector<int> picked;
    Subscription s = dropdown->onValueChanged.Subscribe([&](int v) { picked.push_back(v); });
    t.Frame();
    EXPECT_EQ(dropdown->Value(), 0);
    EXPECT_EQ(dropdown->caption->Text(), "Level 1");

    t.Tap({400, 800});
    ASSERT_TRUE(dropdown->IsOpen());
    // The item rectangles are read only after a frame has run with the list open.
    t.Frame();
    ASSERT_EQ(dropdown->ItemButtons().size(), 3u);
    // The list covers the later sibling: tap the third item where it is drawn.
    Vec2 third = dropdown->ItemButtons()[2]->GetRect().CanvasRect().Center();
    t.Tap(third);
    EXPECT_FALSE(dropdown->IsOpen());
    EXPECT_EQ(picked, (std::vector<int>{2}));
    EXPECT_EQ(laterClicks, 0);
    t.Frame();
    EXPECT_EQ(dropdown->caption->Text(), "Level 3");

    t.Tap({400, 800});
    t.Frame();
    // Closing this way picks nothing: the list of picked values keeps its single entry.
    t.Tap({1700, 100}); // beside the list
    EXPECT_FALSE(dropdown->IsOpen());
    EXPECT_EQ(laterClicks, 0);
    EXPECT_EQ(picked.size(), 1u);

    // Near the bottom of the screen the list opens upwards.
    o->GetComponent<RectTransform>()->anchoredPosition = {400, 60};
    t.Frame();
    t.Tap({400, 60});
    t.Frame();
    ASSERT_TRUE(dropdown->IsOpen());
    // The dropdown is 70 high and centred at y 60, so its top edge is at 95; even the last item
    // must lie wholly above that.
    EXPECT_GT(dropdown->ItemButtons()[2]->GetRect().CanvasRect().min.y, 95.0f);
    dropdown->Close();

    // An index past the end becomes the last option, 2 of 0 to 2. With no options left there is no
    // valid index and the value is -1.
    dropdown->SetValue(99);
    EXPECT_EQ(dropdown->Value(), 2);
    dropdown->SetOptions({});
    EXPECT_EQ(dropdown->Value(), -1);
}
