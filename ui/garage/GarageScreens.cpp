/*
 * Builds the garage's two popups and connects them to the shell. RegisterGarageScreens registers
 * the 3D scene and then a builder that lays a full-screen drag layer down first and the garage
 * screen over it. BuildGarage makes the widgets and stores them in UIGarage's fields, which is how
 * that class reaches them; no click handlers are attached here. The registration also sets the
 * seam that opens the garage and gives the autopilot the Drive button to tap.
 */
#include "ui/garage/GarageScreens.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/DragSurface.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/TextInput.h"
#include "engine/ui/UIBuilder.h"
#include "engine/ui/UIImage.h"
#include "garage/GarageScene.h"
#include "garage/UIDragGarage.h"
#include "level/ScoreText.h"
#include "shell/AudioController.h"
#include "shell/MenuAutopilot.h"
#include "shell/ShellSeams.h"
#include "shell/UIManager.h"
#include "ui/common/ScreenKit.h"
#include "ui/garage/ItemScreens.h"
#include "ui/garage/UIGarage.h"

namespace game {

using namespace engine;

namespace {

// A shade along one screen edge keeps the buttons readable over the 3D garage.
void EdgeShade(UIBuilder& b, Object* root, const std::string& name, bool top, float height, float alpha) {
    // Both anchors lie on the chosen edge and span its full width, so a sizeDelta of 0 across
    // means as wide as the root, and height is the real height.
    Object* shade = b.Node(root, name);
    auto* rect = shade->GetComponent<RectTransform>();
    rect->anchorMin = {0.0f, top ? 1.0f : 0.0f};
    rect->anchorMax = {1.0f, top ? 1.0f : 0.0f};
    rect->pivot = {0.5f, top ? 1.0f : 0.0f};
    rect->sizeDelta = {0.0f, height};
    UIImage* image = b.Fill(shade, "background");
    // Both ends use the same colour and differ in alpha alone, so the shade fades out without a
    // change of tint. The bottom shade at 0.7 runs from 0 at its upper end to 0.7 at the screen's
    // edge.
    const Vec3 color(b.Color("background"));
    image->color = Vec4(color, top ? alpha : 0.0f);
    image->style.gradientBottom = Vec4(color, top ? 0.0f : alpha);
    // The shade lies over the 3D view and must not catch the taps and drags meant for it.
    image->raycastTarget = false;
}

// A pill button whose caption follows the language.
Button* KeyButton(UIBuilder& b, Object* parent, const ButtonDef& def, const std::string& key) {
    // The caption in the definition is replaced by the key's text. A round button has no caption,
    // so the key is skipped for it.
    ButtonParts parts = BuildButton(b, parent, def);
    if (parts.caption)
        parts.caption->SetTextKey(key);
    return parts.button;
}

// A round icon button with a caption under it (the side column).
Button* SideButton(UIBuilder& b, Object* parent, const std::string& name, const char* icon,
                   const std::string& captionKey, Vec2 position) {
    // A round button comes without a caption, so one is added below as its child and moves and
    // hides with the button.
    ButtonParts parts = BuildButton(
        b, parent,
        ButtonDef(name).Icon(icon).Round().Secondary().At({0.5f, 0.5f}, position).Size({104.0f, 104.0f}));
    Object* captionNode = b.Node(parts.object, "Caption", {0.5f, 0.0f}, {220.0f, 36.0f}, {0.0f, -6.0f});
    // The anchor is the disc's lower edge and the pivot the caption's upper edge, so the text
    // hangs below, starting 6 units under the disc.
    captionNode->GetComponent<RectTransform>()->pivot = {0.5f, 1.0f};
    Label* label = b.Text(captionNode, "", 26.0f, "text", "bold");
    label->SetTextKey(captionKey);
    label->shadowOffset = {0.0f, -2.0f};
    label->shadowBlur = 6.0f;
    return parts.button;
}

// Covers the whole screen and hands its DragSurface to UIDragGarage, which is on the same object.
// With no animation and the parent's position at both ends, it appears and goes in place.
void BuildDragLayer(UIBuilder& b, Object* popups) {
    Object* root = Stretched(b, popups, "UIDragGarage");
    root->SetActive(false);
    root->AddComponent<HitArea>();
    auto* layer = root->AddComponent<UIDragGarage>();
    layer->animationIn = PopupAnim::None;
    layer->animationOut = PopupAnim::None;
    layer->positionStart = MoveDirection::ParentPosition;
    layer->positionOut = MoveDirection::ParentPosition;
    layer->surface = root->AddComponent<DragSurface>();
}

// The root is set inactive before its parts are added, so a half-built screen is never shown.
// UIGarage holds plain references to these parts: a widget added here also needs its field set
// here.
UIGarage* BuildGarage(UIBuilder& b, Object* popups) {
    Object* root = Stretched(b, popups, "UIGarage");
    root->SetActive(false);
    auto* garage = root->AddComponent<UIGarage>();
    garage->animationIn = PopupAnim::FadeIn;
    garage->animationOut = PopupAnim::FadeOut;
    garage->positionStart = MoveDirection::ParentPosition;
    garage->positionOut = MoveDirection::ParentPosition;

    // The chips and buttons carry their own panels; a low shade along the bottom sets the plate
    // and Drive apart from the floor.
    EdgeShade(b, root, "BottomShade", false, 200.0f, 0.7f);

    // Top left: the player's name, editable in place.
    Object* nameChip = b.Node(root, "Name", {0.0f, 1.0f}, {600.0f, 96.0f}, {40.0f, -36.0f});
    // The chip's panel lets taps through, which leaves the field inside it as the part to touch.
    b.Panel(nameChip, 48.0f)->raycastTarget = false;
    Object* avatar = b.Node(nameChip, "Avatar", {0.0f, 0.5f}, {80.0f, 80.0f}, {8.0f, 0.0f});
    UIImage* disc = b.Fill(avatar, "accent");
    disc->style.circle = true;
    disc->raycastTarget = false;
    b.IconText(avatar, Icon::User, 38.0f, "textOnAccent");
    // Starts at 104, past the avatar that ends at 88, and ends at 588, just inside the 600 wide
    // chip.
    Object* fieldNode = b.Node(nameChip, "Field", {0.0f, 0.5f}, {484.0f, 72.0f}, {104.0f, 0.0f});
    garage->inputField = b.Field(fieldNode, "");
    garage->inputField->placeholder->SetTextKey("garage.name_placeholder");
    // The limit is UIGarage's own constant, so the field and the class can't disagree about the
    // longest name.
    garage->inputField->characterLimit = UIGarage::NameMaxCodePoints;
    garage->inputField->textLabel->fontName = "bold";

    // Top right: the gold counter, the free-gold offer under it, the settings button beside it.
    auto [goldChip, coin, value] = BuildGoldChip(b, root);
    // The counter works on the parts of the chip: value is the label it writes to, and the coin
    // serves both as its icon and as hardFXPos. Its fly-in fields are set at the end of this
    // method, once their nodes exist.
    auto* counter = goldChip->AddComponent<ScoreText>();
    counter->txtValue = value;
    counter->Icon = coin;
    counter->ResetValue = false;
    counter->garageCounter = true;
    counter->hardFXPos = coin;
    counter->soundFx = goldChip->AddComponent<SoundFx>();
    counter->soundFx->clip = "sfx/tick";
    garage->playerGold = counter;

    ButtonParts free = BuildButton(b, root,
                                   ButtonDef("FreeGold", "+2,000")
                                       .Icon(Icon::Play)
                                       .At({1.0f, 1.0f}, {-40.0f, -148.0f})
                                       .Size({300.0f, 84.0f}));
    garage->freeButton = free.button;
    // This caption has no string key, so a language change doesn't overwrite it, and the garage
    // can set the amount through txtFree.
    garage->txtFree = free.caption;
    garage->settingsButton = BuildButton(b, root,
                                         ButtonDef("Settings")
                                             .Icon(Icon::Cog)
                                             .Round()
                                             .Secondary()
                                             .At({1.0f, 1.0f}, {-420.0f, -36.0f})
                                             .Size({96.0f, 96.0f}))
                                 .button;

    // The side column: the screens the garage leads to.
    Object* column = b.Node(root, "Side", {0.0f, 0.5f}, {200.0f, 700.0f}, {30.0f, 0.0f});
    // The four buttons stand 160 apart around the column's middle. A disc takes 104 and its
    // caption the next 42, which leaves 14 before the following disc; a taller caption or a fifth
    // button needs new offsets.
    garage->spinButton = SideButton(b, column, "Spin", Icon::Gift, "garage.spin", {0.0f, 240.0f});
    garage->worldButton =
        SideButton(b, column, "WorldClass", Icon::Trophy, "garage.world_class", {0.0f, 80.0f});
    garage->customizeButton =
        SideButton(b, column, "Customize", Icon::Motorcycle, "garage.customize", {0.0f, -80.0f});
    garage->moreGameButton =
        SideButton(b, column, "MoreGames", Icon::Gamepad, "garage.more_games", {0.0f, -240.0f});

    // Bottom centre: the shown bike's plate between the arrows, with its price while locked.
    Object* plate = b.Node(root, "Plate", {0.5f, 0.0f}, {520.0f, 104.0f}, {-120.0f, 52.0f});
    UIImage* plateBack = b.Panel(plate, 56.0f);
    plateBack->raycastTarget = false;
    Object* nameNode = Stretched(b, plate, "BikeName", Vec4(40.0f, 0.0f, 40.0f, 0.0f));
    garage->bikeName = b.Text(nameNode, "", 46.0f, "text", "bold");
    Object* lockBadge = b.Node(plate, "Locked", {0.5f, 1.0f}, {280.0f, 64.0f}, {0.0f, 14.0f});
    // Anchored to the plate's upper edge with the pivot at its own lower edge, so the badge stands
    // 14 units above the plate and doesn't cover the bike's name.
    lockBadge->GetComponent<RectTransform>()->pivot = {0.5f, 0.0f};
    UIImage* lockBack = b.Fill(lockBadge, "track", 32.0f);
    lockBack->style.outlineWidth = 2.0f;
    lockBack->style.outlineColor = Vec4(Vec3(b.Color("gold")), 0.6f);
    lockBack->raycastTarget = false;
    Object* lockIcon = b.Node(lockBadge, "Lock", {0.0f, 0.5f}, {56.0f, 56.0f}, {16.0f, 0.0f});
    b.IconText(lockIcon, Icon::Lock, 30.0f, "textDim");
    Object* priceIcon = b.Node(lockBadge, "PriceIcon", {0.0f, 0.5f}, {56.0f, 56.0f}, {76.0f, 0.0f});
    garage->lockPriceIcon = b.IconText(priceIcon, Icon::Coin, 30.0f, "gold");
    // The left margin of 140 clears the two icons, the second of which ends at 132. With 24 kept
    // free on the right, 116 of the badge's 280 units remain for the price.
    Object* priceNode = Stretched(b, lockBadge, "Price", Vec4(140.0f, 0.0f, 24.0f, 0.0f));
    garage->lockPrice = b.Text(priceNode, "", 34.0f, "gold", "bold");
    garage->lockPrice->align = HAlign::Left;
    garage->lockBadge = lockBadge;
    // Hidden from the start, so no empty price shows before UIGarage has filled it in.
    lockBadge->SetActive(false);
    // The arrows sit 330 units to each side of the plate's centre at -120, at -450 and 210. That
    // leaves a gap of 18 between plate and disc, so a wider plate needs both arrows moved.
    garage->prevButton = BuildButton(b, root,
                                     ButtonDef("Previous")
                                         .Icon(Icon::ChevronLeft)
                                         .Round()
                                         .Secondary()
                                         .At({0.5f, 0.0f}, {-450.0f, 52.0f})
                                         .Size({104.0f, 104.0f}))
                             .button;
    garage->nextButton = BuildButton(b, root,
                                     ButtonDef("Next")
                                         .Icon(Icon::ChevronRight)
                                         .Round()
                                         .Secondary()
                                         .At({0.5f, 0.0f}, {210.0f, 52.0f})
                                         .Size({104.0f, 104.0f}))
                             .button;

    // Bottom right: race and drive.
    garage->btnRace = KeyButton(b, root,
                                ButtonDef("Race", "RACE")
                                    .Icon(Icon::Flag)
                                    .Secondary()
                                    .At({1.0f, 0.0f}, {-40.0f, 210.0f})
                                    .Size({420.0f, 100.0f}),
                                "garage.race");
    // Reaches from 44 to 184 above the screen's edge, 26 below the Race button that starts at 210.
    // The two share their width and right margin, so they line up.
    garage->driveButton = KeyButton(
        b, root,
        ButtonDef("Drive", "DRIVE").Icon(Icon::Play).At({1.0f, 0.0f}, {-40.0f, 44.0f}).Size({420.0f, 140.0f}),
        "garage.drive");
    garage->driveButton->SetAttention(true);

    // The coins of a fly-in cross the whole screen, above the buttons, from the middle.
    Object* coins = Stretched(b, root, "Coins");
    // The layer is added after the buttons because later children draw in front. This completes
    // the counter made above: coins are placed in this layer and start from CoinStart, an empty
    // node at the screen's centre.
    counter->currencyParticle = coins;
    counter->startDefault = b.Node(root, "CoinStart", {0.5f, 0.5f}, {10.0f, 10.0f});
    return garage;
}

} // namespace

// Call this before the debug panel is registered, since that panel looks for UIGarage while the
// scene is built.
void RegisterGarageScreens(World& world) {
    RegisterGarageScene(world);
    AddScreens(world, "garage", [](UIBuilder& b, Object* popups) {
        // The drag layer lies under the screen, so its buttons keep their taps.
        BuildDragLayer(b, popups);
        BuildGarage(b, popups);
    });
    // The shell opens the garage through this hook and so needs no knowledge of the UIGarage type.
    Seams(world).showGarage = [] { UIManager::ShowPopup<UIGarage>(true); };
    // Before the garage's own row, so the autopilot's shopping trips come first when due.
    RegisterItemScreens(world);
    // The button is taken from the garage passed in at the time of the tap. No pointer is stored
    // here, which matters because the screen is made anew with each scene build.
    Autopilot(world).Add(TapOn<UIGarage>("garage drive", [](UIGarage& g) { return g.driveButton; }));
}

} // namespace game
