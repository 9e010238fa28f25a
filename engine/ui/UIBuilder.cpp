/*
 * Assembles widgets from objects, rectangles, images and labels, with colours and sizes taken from
 * the skin. Builders such as Switch, AddSlider and Field dress an object the caller has already
 * made. It must have a RectTransform with its final sizeDelta, because radii, font sizes and
 * insets are worked out from it once and don't follow a later resize. Child objects become the
 * parts, and their pointers are handed to the widget, whose LateUpdate moves or shows them. The
 * widget is returned so that the caller can adjust it and subscribe to its events.
 */
#include "engine/ui/UIBuilder.h"

#include "engine/core/World.h"
#include "engine/ui/ClipMask.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextInput.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIImage.h"

namespace engine {

namespace {

Vec4 Darker(Vec4 c, float by) {
    // Scales the colour channels only; alpha stays, so a darker shade is as opaque as its source.
    return {c.x * by, c.y * by, c.z * by, c.w};
}

} // namespace

Object* UIBuilder::Node(Object* parent, const std::string& name) {
    Object* o = world.CreateObject(name, parent);
    // Added at once, because the builders use GetComponent<RectTransform>() on new nodes without a
    // null check.
    o->AddComponent<RectTransform>();
    return o;
}

Object* UIBuilder::Node(Object* parent, const std::string& name, Vec2 anchor, Vec2 size, Vec2 position) {
    Object* o = Node(parent, name);
    o->GetComponent<RectTransform>()->Place(anchor, size, position);
    return o;
}

UIImage* UIBuilder::Panel(Object* object, float radius) {
    auto* image = object->AddComponent<UIImage>();
    image->color = skin.Color("panelHigh");
    image->style.gradientBottom = skin.Color("panel");
    // A negative radius asks for the skin's own, while 0 is a real value and gives square corners.
    image->style.radius = radius >= 0.0f ? radius : skin.Size("radius", 22.0f);
    // Panels take three quarters of the skin's outline: the fallback of 2 becomes 1.5, the width
    // used for the smaller widgets.
    image->style.outlineWidth = skin.Size("outline", 2.0f) * 0.75f;
    image->style.outlineColor = skin.Color("panelEdge");
    image->style.shadowBlur = skin.Size("shadowBlur", 24.0f);
    image->style.shadowOffset = {0.0f, -8.0f};
    image->style.shadowColor = skin.Color("shadow");
    return image;
}

UIImage* UIBuilder::Fill(Object* object, const std::string& colorName, float radius) {
    auto* image = object->AddComponent<UIImage>();
    image->color = skin.Color(colorName);
    image->style.radius = radius;
    return image;
}

Label* UIBuilder::Text(Object* parent, const std::string& text, float size, const std::string& colorName,
                       const std::string& font) {
    // The label gets a child object of its own, stretched over the parent, so it can lie on top of
    // an image the parent already carries.
    Object* o = Node(parent, "Text");
    o->GetComponent<RectTransform>()->Stretch();
    auto* label = o->AddComponent<Label>();
    label->SetText(text);
    label->fontSize = size;
    label->fontName = font;
    label->color = skin.Color(colorName);
    return label;
}

Label* UIBuilder::IconText(Object* parent, const char* icon, float size, const std::string& colorName) {
    // An icon is a character in the font named "icons", so it is sized and coloured like any other
    // label.
    Label* label = Text(parent, icon, size, colorName, "icons");
    label->GetObject().SetName("Icon");
    return label;
}

Button* UIBuilder::PrimaryButton(Object* object, const std::string& caption, const char* icon, bool accent) {
    auto* image = object->AddComponent<UIImage>();
    Vec4 top = skin.Color(accent ? "accent" : "secondary");
    image->color = top;
    image->style.gradientBottom = skin.Color(accent ? "accentDark" : "secondaryDark");
    // The height sets the proportions. At 80 the radius is 40, which rounds the ends fully, the
    // caption is 28.8 and the icon 31.68.
    float height = object->GetComponent<RectTransform>()->sizeDelta.y;
    image->style.radius = height * 0.5f;
    image->style.outlineWidth = 2.0f;
    image->style.outlineColor = Vec4(1.0f, 1.0f, 1.0f, accent ? 0.35f : 0.12f);
    image->style.shadowBlur = 22.0f;
    image->style.shadowOffset = {0.0f, -8.0f};
    // The accent shadow is the button's own colour at half brightness with blue removed: (1.0,
    // 0.6, 0.2) gives (0.5, 0.3, 0.0) at alpha 0.55.
    image->style.shadowColor =
        accent ? Vec4(Darker(top, 0.5f).x, Darker(top, 0.5f).y, 0.0f, 0.55f) : skin.Color("shadow");
    auto* button = object->AddComponent<Button>();
    std::string textColor = accent ? "textOnAccent" : "text";
    float fontSize = height * 0.36f;
    // Image, icon and caption all go into tinted, so the button's state colours reach the whole
    // widget and not just its background.
    button->tinted = {image};
    if (icon) {
        Object* iconBox = Node(object, "IconBox");
        iconBox->GetComponent<RectTransform>()->Place({0.0f, 0.5f}, {height, height}, {height * 0.22f, 0.0f});
        button->tinted.push_back(IconText(iconBox, icon, fontSize * 1.1f, textColor));
    }
    Object* textBox = Node(object, "Caption");
    // With an icon the caption starts just past one button height, at 84 for a height of 80, and
    // aligns left beside it. Without one it is centred between small margins.
    textBox->GetComponent<RectTransform>()->Stretch({icon ? height * 1.05f : 24.0f, 0.0f, 28.0f, 0.0f});
    Label* label = Text(textBox, caption, fontSize, textColor, "bold");
    label->align = icon ? HAlign::Left : HAlign::Center;
    button->tinted.push_back(label);
    return button;
}

Button* UIBuilder::RoundButton(Object* object, const char* icon) {
    auto* image = object->AddComponent<UIImage>();
    image->color = skin.Color("panelHigh");
    image->style.gradientBottom = skin.Color("panel");
    image->style.circle = true;
    image->style.outlineWidth = 1.5f;
    image->style.outlineColor = skin.Color("panelEdge");
    image->style.shadowBlur = 18.0f;
    image->style.shadowColor = skin.Color("shadow");
    auto* button = object->AddComponent<Button>();
    // The icon follows the height alone: a button 60 high gets a 24 unit icon.
    float size = object->GetComponent<RectTransform>()->sizeDelta.y;
    IconText(object, icon, size * 0.4f);
    return button;
}

Toggle* UIBuilder::Switch(Object* object, bool on) {
    Vec2 size = object->GetComponent<RectTransform>()->sizeDelta;
    auto* track = object->AddComponent<UIImage>();
    track->color = skin.Color("track");
    track->style.radius = size.y * 0.5f;
    track->style.outlineWidth = 1.5f;
    track->style.outlineColor = skin.Color("panelEdge");
    auto* toggle = object->AddComponent<Toggle>();
    Object* fill = Node(object, "On");
    fill->GetComponent<RectTransform>()->Stretch();
    // Covers the track exactly, with the same size and radius, so showing it recolours the whole
    // switch. Toggle::LateUpdate enables it through checkmark.
    UIImage* onFill = Fill(fill, "accent", size.y * 0.5f);
    onFill->style.gradientBottom = skin.Color("accentDark");
    onFill->raycastTarget = false;
    toggle->checkmark = onFill;
    // The knob is 8 less than the track's height, which leaves 4 above and below. knobInset
    // repeats that 4 at the ends, so the gap is even all round.
    Object* knob = Node(object, "Knob", {0.0f, 0.5f}, Vec2(size.y - 8.0f));
    auto* knobImage = knob->AddComponent<UIImage>();
    knobImage->color = Vec4(1.0f);
    knobImage->style.circle = true;
    knobImage->style.shadowBlur = 8.0f;
    knobImage->style.shadowOffset = {0.0f, -2.0f};
    knobImage->raycastTarget = false;
    // The anchor given to the knob above is only a start, as Toggle::LateUpdate sets anchor, pivot
    // and offset from the state.
    toggle->knob = knob->GetComponent<RectTransform>();
    toggle->knobInset = 4.0f;
    toggle->tinted = {track, knobImage};
    // The initial state is set without notifying, since building the switch is not a change made
    // by the player.
    toggle->SetIsOn(on, false);
    return toggle;
}

Slider* UIBuilder::AddSlider(Object* object, float value) {
    Vec2 size = object->GetComponent<RectTransform>()->sizeDelta;
    // The hit area is the whole height; the track is a thin bar in the middle.
    auto* hit = object->AddComponent<HitArea>();
    (void)hit;
    auto* slider = object->AddComponent<engine::Slider>();
    Object* track = Node(object, "Track");
    // The insets leave a bar 14 units high whatever the slider's height: at 60 they are 23 above
    // and 23 below. The radius of 7 is half of that, so the ends are round.
    track->GetComponent<RectTransform>()->Stretch({0.0f, size.y * 0.5f - 7.0f, 0.0f, size.y * 0.5f - 7.0f});
    UIImage* trackImage = Fill(track, "track", 7.0f);
    trackImage->raycastTarget = false;
    Object* fill = Node(object, "Fill");
    // Must use the same insets as the track, or the filled part would not lie exactly over it.
    fill->GetComponent<RectTransform>()->Stretch({0.0f, size.y * 0.5f - 7.0f, 0.0f, size.y * 0.5f - 7.0f});
    UIImage* fillImage = Fill(fill, "accent", 7.0f);
    fillImage->style.gradientBottom = skin.Color("accentDark");
    // Slider::LateUpdate sets the fill amount from 0 to 1, and the horizontal method makes that
    // run along the bar. A slider switched to vertical would need a different fill setup.
    fillImage->fillMethod = FillMethod::Horizontal;
    fillImage->raycastTarget = false;
    slider->fill = fillImage;
    Object* handle = Node(object, "Handle", {0.0f, 0.5f}, Vec2(size.y * 0.8f));
    // Slider::LateUpdate moves only the anchor and zeroes the offset, so the pivot has to be
    // central for the handle's middle to sit on the value.
    handle->GetComponent<RectTransform>()->pivot = Vec2(0.5f);
    auto* knob = handle->AddComponent<UIImage>();
    knob->color = Vec4(1.0f);
    knob->style.circle = true;
    knob->style.shadowBlur = 10.0f;
    knob->style.shadowOffset = {0.0f, -3.0f};
    knob->raycastTarget = false;
    // A child of the handle, so it travels along without any code of its own.
    Object* dot = Node(handle, "Dot", {0.5f, 0.5f}, Vec2(size.y * 0.3f));
    UIImage* dotImage = Fill(dot, "accent");
    dotImage->style.circle = true;
    dotImage->raycastTarget = false;
    slider->handle = handle->GetComponent<RectTransform>();
    slider->tinted = {fillImage, knob};
    // The range is still the default 0 to 1 here, so a value of 5 is stored as 1. For another
    // range, set minValue and maxValue on the returned slider and then call SetValue again.
    slider->SetValue(value, false);
    return slider;
}

Dropdown* UIBuilder::AddDropdown(Object* object, std::vector<std::string> options) {
    auto* box = object->AddComponent<UIImage>();
    Vec2 size = object->GetComponent<RectTransform>()->sizeDelta;
    box->color = skin.Color("secondary");
    box->style.gradientBottom = skin.Color("secondaryDark");
    box->style.radius = skin.Size("radiusSmall", 12.0f);
    box->style.outlineWidth = 1.5f;
    box->style.outlineColor = skin.Color("panelEdge");
    auto* dropdown = object->AddComponent<engine::Dropdown>();
    dropdown->style.panel = skin.Color("panelHigh");
    // Takes only the colour from the skin's accent; the alpha is fixed at 0.3, whatever the skin
    // gives.
    dropdown->style.selected = Vec4(Vec3(skin.Color("accent")), 0.3f);
    dropdown->style.text = skin.Color("text");
    dropdown->style.outline = skin.Color("panelEdge");
    dropdown->style.fontSize = size.y * 0.42f;
    // List rows are as high as the closed box, and the font size above matches the caption's, so
    // an option looks the same in both places.
    dropdown->style.itemHeight = size.y;
    Object* caption = Node(object, "Caption");
    // The right inset equals the height, which keeps a square free for the chevron placed there
    // below.
    caption->GetComponent<RectTransform>()->Stretch({22.0f, 0.0f, size.y, 0.0f});
    dropdown->caption = Text(caption, "", size.y * 0.42f);
    dropdown->caption->align = HAlign::Left;
    Object* chevron = Node(object, "Chevron", {1.0f, 0.5f}, Vec2(size.y), {-4.0f, 0.0f});
    IconText(chevron, Icon::ChevronDown, size.y * 0.32f, "textDim");
    dropdown->SetOptions(std::move(options));
    return dropdown;
}

TextInput* UIBuilder::Field(Object* object, const std::string& placeholder) {
    Vec2 size = object->GetComponent<RectTransform>()->sizeDelta;
    auto* box = object->AddComponent<UIImage>();
    box->color = skin.Color("track");
    box->style.radius = skin.Size("radiusSmall", 12.0f);
    box->style.outlineWidth = 1.5f;
    box->style.outlineColor = skin.Color("panelEdge");
    auto* field = object->AddComponent<TextInput>();
    field->tints.hovered = Vec4(1.0f);
    Object* textBox = Node(object, "TextBox");
    // Placeholder and typed text share this box, font size and alignment, so the first character
    // appears where the hint stood. The right inset keeps them clear of the pencil.
    textBox->GetComponent<RectTransform>()->Stretch({22.0f, 0.0f, size.y, 0.0f});
    field->placeholder = Text(textBox, placeholder, size.y * 0.4f, "textDim");
    field->placeholder->align = HAlign::Left;
    field->textLabel = Text(textBox, "", size.y * 0.4f);
    field->textLabel->align = HAlign::Left;
    Object* caret = Node(object, "Caret", {0.0f, 0.5f}, {3.0f, size.y * 0.5f});
    // Only size and look are settled here; while the field is focused, TextInput::LateUpdate sets
    // the caret's anchor, pivot and position.
    field->caret = Fill(caret, "accent", 1.5f);
    field->caret->raycastTarget = false;
    Object* pencil = Node(object, "Pencil", {1.0f, 0.5f}, Vec2(size.y), {-2.0f, 0.0f});
    IconText(pencil, Icon::Pencil, size.y * 0.3f, "textDim");
    return field;
}

ScrollView* UIBuilder::HorizontalList(Object* object, float spacing, float padding) {
    auto* hit = object->AddComponent<HitArea>();
    (void)hit;
    object->AddComponent<ClipMask>();
    auto* view = object->AddComponent<ScrollView>();
    view->vertical = false;
    Object* content = Node(object, "Content");
    auto* rect = content->GetComponent<RectTransform>();
    // The content is pinned to the left edge and spans the full height of the view. Its pivot on
    // the left makes it grow to the right as items are added.
    rect->anchorMin = Vec2(0.0f, 0.0f);
    rect->anchorMax = Vec2(0.0f, 1.0f);
    rect->pivot = Vec2(0.0f, 0.5f);
    // Zero height here means exactly the view's height, since the vertical anchors are stretched.
    // The width starts at zero and is left to fitWidth below.
    rect->sizeDelta = Vec2(0.0f);
    auto* row = content->AddComponent<HorizontalLayout>();
    row->spacing = spacing;
    row->padding = {padding, padding, padding, padding};
    row->childAlignment = {0.0f, 0.5f};
    row->fitWidth = true;
    // The view needs to know which rectangle to scroll. Callers add their items under this content
    // object and not under the view itself.
    view->content = rect;
    return view;
}

} // namespace engine
