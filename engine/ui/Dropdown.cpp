/*
 * Keeps a chosen index within a list of options and builds the popup that changes it. Opening
 * creates a full-canvas blocker with a scrolling panel of option buttons; closing destroys that
 * whole tree. The popup is built from the options as they stand at that moment, so replacing them
 * while it is open rebuilds it. Clicks on an option go through SetValue, which raises the change
 * event, and then Close.
 */
#include "engine/ui/Dropdown.h"

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ClipMask.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UIImage.h"

#include <algorithm>

namespace engine {

void Dropdown::SetOptions(std::vector<std::string> values) {
    options = std::move(values);
    int clamped = options.empty() ? -1 : std::clamp(value, 0, static_cast<int>(options.size()) - 1);
    value = -2; // force the notification decision below to compare against a fresh value
    // Clamping keeps the old index where it still fits: with index 4 and three new options the
    // choice becomes 2. Listeners are not told.
    SetValue(clamped, false);
    if (IsOpen()) {
        Close();
        Open();
    }
}

void Dropdown::SetValue(int index, bool notify) {
    int clamped = options.empty() ? -1 : std::clamp(index, 0, static_cast<int>(options.size()) - 1);
    // Compares after clamping, so picking the current option again, or an index beyond the end
    // while the last is chosen, raises no event.
    if (clamped == value)
        return;
    value = clamped;
    if (notify)
        onValueChanged.Raise(value);
}

void Dropdown::LateUpdate() {
    Selectable::LateUpdate();
    // The caption is refreshed each frame rather than on change, so silent changes show up too.
    if (caption)
        caption->SetText(value >= 0 ? options[value] : std::string());
}

void Dropdown::OnDisable() {
    Selectable::OnDisable();
    // The list hangs from the canvas, not from this object, so it would stay on screen if it were
    // not closed here.
    Close();
}

void Dropdown::OnPointerClick(const PointerEventData&) {
    if (!IsLive() || !IsInteractable())
        return;
    if (IsOpen())
        Close();
    else
        Open();
}

void Dropdown::Open() {
    if (IsOpen() || options.empty())
        return;
    Canvas* canvas = GetObject().GetComponentInParent<Canvas>();
    if (!canvas)
        return;
    World& world = GetWorld();
    // Being a child of the canvas keeps the list clear of any clip mask or fade group around the
    // dropdown itself.
    list = world.CreateObject("Dropdown List", &canvas->GetObject());
    list->AddComponent<RectTransform>()->Stretch();
    // A click beside the list closes it without reaching what lies underneath.
    list->AddComponent<HitArea>();
    auto* blocker = list->AddComponent<Button>();
    blocker->tints.hovered = blocker->tints.pressed = Vec4(1.0f);
    listSubscriptions.push_back(blocker->onClick.Subscribe([this] { Close(); }));

    UIRect box = GetRect().CanvasRect();
    // With ten options and the default style, six rows show and the panel is 6 * 64 + 2 * 8 = 400
    // units high; the rest is reached by scrolling.
    int shown = std::min(static_cast<int>(options.size()), std::max(style.maxVisibleItems, 1));
    float pad = 8.0f;
    Object* panel = world.CreateObject("Panel", list);
    auto* panelRect = panel->AddComponent<RectTransform>();
    float height = shown * style.itemHeight + 2 * pad;
    panelRect->anchorMin = panelRect->anchorMax = Vec2(0.0f);
    // Below the box, or above it when the screen ends first.
    bool above = box.min.y - 6.0f - height < 0.0f && box.max.y + 6.0f + height <= canvas->Size().y;
    // The pivot is the edge facing the box. With a height of 400 and the box bottom at 300, 300 -
    // 6 - 400 is below 0, so the panel opens upwards if there is room; if neither side fits it
    // stays below.
    panelRect->pivot = Vec2(0.0f, above ? 0.0f : 1.0f);
    panelRect->anchoredPosition = Vec2(box.min.x, above ? box.max.y + 6.0f : box.min.y - 6.0f);
    panelRect->sizeDelta = Vec2(box.Width(), height);
    auto* panelImage = panel->AddComponent<UIImage>();
    panelImage->color = style.panel;
    panelImage->style.radius = style.radius;
    panelImage->style.outlineWidth = 1.5f;
    panelImage->style.outlineColor = style.outline;
    panelImage->style.shadowBlur = 28.0f;
    panel->AddComponent<ClipMask>();
    auto* scroll = panel->AddComponent<ScrollView>();
    scroll->horizontal = false;

    Object* content = world.CreateObject("Content", panel);
    auto* contentRect = content->AddComponent<RectTransform>();
    // Pinned to the panel's top centre, so the first option starts at the top. The height begins
    // at 0 and comes from the layout's fitHeight.
    contentRect->anchorMin = contentRect->anchorMax = contentRect->pivot = Vec2(0.5f, 1.0f);
    contentRect->sizeDelta = Vec2(box.Width(), 0.0f);
    auto* layout = content->AddComponent<VerticalLayout>();
    layout->padding = {pad, pad, pad, pad};
    layout->controlChildWidth = true;
    layout->fitHeight = true;
    scroll->content = contentRect;

    items.clear();
    for (size_t i = 0; i < options.size(); ++i) {
        Object* item = world.CreateObject("Item " + std::to_string(i), content);
        item->AddComponent<RectTransform>()->sizeDelta = Vec2(box.Width(), style.itemHeight);
        auto* background = item->AddComponent<UIImage>();
        background->color = static_cast<int>(i) == value ? style.selected : style.item;
        background->style.radius = style.radius * 0.6f;
        auto* button = item->AddComponent<Button>();
        button->tints.hovered = Vec4(1.0f, 1.0f, 1.0f, 1.0f);
        int index = static_cast<int>(i);
        listSubscriptions.push_back(button->onClick.Subscribe([this, index] {
            SetValue(index);
            Close();
        }));
        items.push_back(button);
        Object* text = world.CreateObject("Text", item);
        text->AddComponent<RectTransform>()->Stretch({20.0f, 0.0f, 20.0f, 0.0f});
        auto* label = text->AddComponent<Label>();
        label->SetText(options[i]);
        label->fontName = style.fontName;
        label->fontSize = style.fontSize;
        label->align = HAlign::Left;
        label->color = style.text;
    }
}

void Dropdown::Close() {
    if (!list)
        return;
    // Clearing the member first makes IsOpen false and a repeated Close a no-op.
    Object* closing = std::exchange(list, nullptr);
    items.clear();
    listSubscriptions.clear();
    // Layout, hit tests and painting skip inactive objects, so the list is gone at once, whenever
    // the destruction itself takes place.
    closing->SetActive(false);
    World::Destroy(closing);
}

} // namespace engine
