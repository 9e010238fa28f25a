#include "ui/garage/GarageScreens.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIBuilder.h"
#include "engine/ui/UIImage.h"
#include "shell/MenuAutopilot.h"
#include "shell/UIGarage.h"
#include "ui/common/ScreenKit.h"

namespace game {

using namespace engine;

namespace {

// A rounded chip with an icon and a value, and a small caption above the value when asked: the
// gold balance and the course of the garage screen.
struct ChipDef {
    std::string name;
    Vec2 anchor;
    Vec2 size;
    Vec2 position;
    const char* icon;
    std::string iconColor;
    bool withCaption;
};
struct ChipParts {
    Label* value = nullptr;
    Label* caption = nullptr;
};
ChipParts Chip(UIBuilder& b, Object* parent, const ChipDef& def) {
    const Vec2 size = def.size;
    const std::string& iconColor = def.iconColor;
    ChipParts parts;
    Object* chip = b.Node(parent, def.name, def.anchor, size, def.position);
    b.Panel(chip, size.y * 0.5f);
    Object* iconNode = b.Node(chip, "Icon", {0.0f, 0.5f}, {size.y, size.y}, {6.0f, 0.0f});
    Object* badge = b.Node(iconNode, "Badge");
    badge->GetComponent<RectTransform>()->Stretch(Vec4(8.0f));
    UIImage* badgeImage = b.Fill(badge, iconColor);
    badgeImage->color.w = 0.18f;
    badgeImage->style.circle = true;
    b.IconText(iconNode, def.icon, size.y * 0.45f, iconColor);
    Object* textNode = Stretched(b, chip, "Value", Vec4(size.y + 30.0f, 0.0f, 28.0f, 0.0f));
    if (def.withCaption) {
        Object* captionNode = Stretched(b, textNode, "Caption", Vec4(0.0f, size.y * 0.5f, 0.0f, 6.0f));
        parts.caption = b.Text(captionNode, "", size.y * 0.26f, "textDim", "bold");
        parts.caption->align = HAlign::Left;
        Object* valueNode = Stretched(b, textNode, "Main", Vec4(0.0f, 6.0f, 0.0f, size.y * 0.42f));
        parts.value = b.Text(valueNode, "", size.y * 0.36f, "text", "bold");
    } else {
        parts.value = b.Text(textNode, "", size.y * 0.42f, "gold", "bold");
    }
    parts.value->align = HAlign::Left;
    return parts;
}

UIGarage* BuildGarage(UIBuilder& b, Object* popups) {
    Object* root = Stretched(b, popups, "UIGarage");
    root->SetActive(false);
    auto* garage = root->AddComponent<UIGarage>();

    // A shade along the top and the bottom keeps the labels readable over the 3D backdrop.
    Object* topShade = b.Node(root, "TopShade");
    topShade->GetComponent<RectTransform>()->anchorMin = {0.0f, 1.0f};
    topShade->GetComponent<RectTransform>()->anchorMax = {1.0f, 1.0f};
    topShade->GetComponent<RectTransform>()->pivot = {0.5f, 1.0f};
    topShade->GetComponent<RectTransform>()->sizeDelta = {0.0f, 220.0f};
    UIImage* top = b.Fill(topShade, "background");
    top->color.w = 0.75f;
    top->style.gradientBottom = Vec4(Vec3(b.Color("background")), 0.0f);
    top->raycastTarget = false;
    Object* bottomShade = b.Node(root, "BottomShade");
    bottomShade->GetComponent<RectTransform>()->anchorMin = {0.0f, 0.0f};
    bottomShade->GetComponent<RectTransform>()->anchorMax = {1.0f, 0.0f};
    bottomShade->GetComponent<RectTransform>()->pivot = {0.5f, 0.0f};
    bottomShade->GetComponent<RectTransform>()->sizeDelta = {0.0f, 260.0f};
    UIImage* bottom = b.Fill(bottomShade, "background");
    bottom->color.w = 0.0f;
    bottom->style.gradientBottom = Vec4(Vec3(b.Color("background")), 0.85f);
    bottom->raycastTarget = false;

    Object* heading = b.Node(root, "Heading", {0.0f, 1.0f}, {600.0f, 90.0f}, {360.0f, -76.0f});
    Label* title = Keyed(b.Text(heading, "", 64.0f, "text", "bold"), "shell.garage.title");
    title->align = HAlign::Left;
    title->shadowOffset = {0.0f, -4.0f};
    title->shadowBlur = 12.0f;
    Object* sub = b.Node(root, "Tagline", {0.0f, 1.0f}, {600.0f, 40.0f}, {360.0f, -150.0f});
    Label* tagline = Keyed(b.Text(sub, "", 28.0f, "textDim"), "shell.garage.tagline");
    tagline->align = HAlign::Left;

    garage->goldText = Chip(b, root,
                            {.name = "Gold",
                             .anchor = {1.0f, 1.0f},
                             .size = {330.0f, 96.0f},
                             .position = {-215.0f, -86.0f},
                             .icon = Icon::Coin,
                             .iconColor = "gold",
                             .withCaption = false})
                           .value;
    garage->settingsButton = BuildButton(b, root,
                                         ButtonDef("Settings")
                                             .Icon(Icon::Cog)
                                             .Round()
                                             .At({1.0f, 1.0f}, {-565.0f, -86.0f})
                                             .Size({96.0f, 96.0f}))
                                 .button;

    ChipParts course = Chip(b, root,
                            {.name = "Course",
                             .anchor = {0.0f, 0.0f},
                             .size = {440.0f, 120.0f},
                             .position = {280.0f, 110.0f},
                             .icon = Icon::Flag,
                             .iconColor = "accent",
                             .withCaption = true});
    garage->levelText = course.value;
    garage->modeText = course.caption;

    garage->driveButton = BuildButton(b, root,
                                      ButtonDef("Drive")
                                          .Key("shell.garage.drive")
                                          .Icon(Icon::Play)
                                          .At({1.0f, 0.0f}, {-270.0f, 116.0f})
                                          .Size({420.0f, 132.0f}))
                              .button;
    garage->driveButton->SetAttention(true);
    return garage;
}

} // namespace

void RegisterGarageScreens(World& world) {
    AddScreens(world, "garage", [](UIBuilder& b, Object* popups) { BuildGarage(b, popups); });
    Autopilot(world).Add(TapOn<UIGarage>("garage drive", [](UIGarage& g) { return g.driveButton; }));
}

} // namespace game
