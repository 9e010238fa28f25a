/*
 * Builds the popups for choosing a mode and a level, and connects them to the garage and the
 * autopilot. Registration fills the garage's slots, adds autopilot entries and hands a build
 * callback to AddScreens. The Build functions create the widget trees and store the parts in the
 * screen components' fields; no press handler is attached here. Level tiles and mode entries are
 * made later, through factories stored on their screens. Opening a level select goes through the
 * current mode in DataManager, which has to be right before the popup is shown.
 */
#include "ui/level/LevelSelectScreens.h"

#include "data/DataManager.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/ClipMask.h"
#include "engine/ui/DragSurface.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIBuilder.h"
#include "engine/ui/UIImage.h"
#include "shell/MenuAutopilot.h"
#include "shell/ShellSeams.h"
#include "shell/UIManager.h"
#include "ui/common/ScreenKit.h"
#include "ui/level/UILevel.h"
#include "ui/level/UIWorldClass.h"

namespace game {

using namespace engine;

namespace {

// Size of a level tile at full scale. The grid content built below is 800 by 470, so four tiles
// fit across without overlap (4 x 196 = 784) and two down (2 x 200 = 400). Check that room when
// changing this.
constexpr Vec2 ItemSize{196.0f, 200.0f};

// The key is passed twice, as the label's first text and as its text key. Labels that show data,
// such as a mode name or a star count, are built with b.Text directly and carry no key.
Label* KeyText(UIBuilder& b, Object* parent, const std::string& key, float size,
               const std::string& color = "text", const std::string& font = "bold") {
    Label* label = b.Text(parent, key, size, color, font);
    label->SetTextKey(key);
    return label;
}

// A button whose caption is a text key (the caption given in def).
ButtonParts KeyButton(UIBuilder& b, Object* parent, const ButtonDef& def) {
    // An icon-only button can come without a caption, so the pointer is tested before the key is
    // set. def.caption must hold a text key here, not finished wording.
    ButtonParts parts = BuildButton(b, parent, def);
    if (parts.caption)
        parts.caption->SetTextKey(def.caption);
    return parts;
}

Label* KeyTitle(UIBuilder& b, Object* card, const std::string& key, float y, float size,
                const std::string& color = "text") {
    Label* title = CardTitle(b, card, key, y, size, color);
    title->SetTextKey(key);
    return title;
}

// The round home button in a card's top right corner.
Button* HomeButton(UIBuilder& b, Object* card) {
    return BuildButton(b, card,
                       ButtonDef("btnClose")
                           .Icon(Icon::Home)
                           .Round()
                           .At({1.0f, 1.0f}, {-74.0f, -70.0f})
                           .Size({92.0f, 92.0f}))
        .button;
}

// One level button: a rounded tile with the number, three stars under it, a lock over a locked
// level and a ring with a flag on the level the player is on.
Object* BuildLevelItem(UIBuilder& b, Object* parent) {
    // Placed by its centre at the grid's slot position.
    Object* root = b.Node(parent, "LevelItem", {0.0f, 1.0f}, ItemSize);
    // Replaces the pivot that would go with the top left anchor. Positions given to the tile then
    // refer to its middle: a tile centred at x 98 spans 0 to 196.
    root->GetComponent<RectTransform>()->pivot = {0.5f, 0.5f};
    auto* item = root->AddComponent<LevelItem>();
    UIImage* tile = b.Fill(root, "secondary", 30.0f);
    tile->style.gradientBottom = b.Color("secondaryDark");
    tile->style.outlineWidth = 2.0f;
    tile->style.outlineColor = Vec4(1.0f, 1.0f, 1.0f, 0.14f);
    tile->style.shadowBlur = 18.0f;
    tile->style.shadowColor = b.Color("shadow");
    auto* button = root->AddComponent<Button>();
    // Parts in this list follow the button's state tint. The number joins it further down, once it
    // exists; the stars, ring and badge stay out and keep their own colours.
    button->tinted = {tile};
    item->button = button;

    // The marker of the current level: an accent ring and a flag badge on the top edge.
    Object* current = Stretched(b, root, "Current", Vec4(-7.0f));
    // The negative inset on its parent lets the ring reach 7 units past the tile on each side, 210
    // by 214 in all. The fill is fully transparent, so only the outline and the glow are drawn and
    // the tile stays visible inside.
    UIImage* ring = current->AddComponent<UIImage>();
    ring->color = Vec4(0.0f);
    ring->style.radius = 36.0f;
    ring->style.outlineWidth = 5.0f;
    ring->style.outlineColor = b.Color("accent");
    ring->style.shadowBlur = 22.0f;
    // With no offset the shadow spreads evenly and reads as a glow instead of a drop shadow. The
    // picture frame of the unlock popup uses the same trick.
    ring->style.shadowOffset = Vec2(0.0f);
    ring->style.shadowColor = Vec4(Vec3(b.Color("accent")), 0.45f);
    // Decoration laid over the tile must not take the pointer, or presses on it would miss the
    // button underneath. The same holds for the badge, number, stars and veil; the tile image
    // itself stays a target.
    ring->raycastTarget = false;
    Object* badge = b.Node(current, "Badge", {0.5f, 1.0f}, {58.0f, 58.0f}, {0.0f, 4.0f});
    UIImage* disc = b.Fill(badge, "accent");
    disc->style.circle = true;
    disc->style.gradientBottom = b.Color("accentDark");
    disc->raycastTarget = false;
    b.IconText(badge, Icon::Flag, 26.0f, "textOnAccent")->raycastTarget = false;
    // Unlike the lock parts at the end, the marker is not switched off here, so whoever fills the
    // item has to set it for each level.
    item->Current = current;

    Object* number = b.Node(root, "Number", {0.5f, 1.0f}, {180.0f, 100.0f}, {0.0f, -38.0f});
    item->txtLevel = b.Text(number, "1", 76.0f, "text", "bold");
    item->txtLevel->shadowOffset = {0.0f, -4.0f};
    item->txtLevel->shadowBlur = 8.0f;
    item->txtLevel->raycastTarget = false;
    button->tinted.push_back(item->txtLevel);

    Object* stars = b.Node(root, "Stars", {0.5f, 0.0f}, {170.0f, 56.0f}, {0.0f, 22.0f});
    const float xs[3] = {-54.0f, 0.0f, 54.0f};
    const float ys[3] = {0.0f, 6.0f, 0.0f};
    // The middle star is larger (46 against 40) and sits 6 units higher. All three nodes share one
    // name, so only their order under the parent, left to right, tells them apart.
    for (int i = 0; i < 3; ++i) {
        Object* star = b.Node(stars, "Star", {0.5f, 0.5f}, {52.0f, 52.0f}, {xs[i], ys[i]});
        Label* glyph = b.IconText(star, Icon::Star, i == 1 ? 46.0f : 40.0f, "gold");
        glyph->outlineWidth = 2.0f;
        glyph->outlineColor = Vec4(0.0f, 0.0f, 0.0f, 0.3f);
        glyph->raycastTarget = false;
    }
    item->Stars = stars;
    // Won and missing stars use the same glyph and differ only in colour: gold, or the background
    // colour at 55 percent opacity. The glyphs are built in the won look.
    item->starOn = {Icon::Star, b.Color("gold")};
    item->starOff = {Icon::Star, Vec4(Vec3(b.Color("background")), 0.55f)};

    // A locked level: the tile darkens under a veil with a padlock.
    Object* lock = Stretched(b, root, "Lock");
    UIImage* veil = b.Fill(lock, "background", 30.0f);
    // Only the alpha is changed, so the veil keeps the skin's background colour and the tile shows
    // through at 35 percent cover.
    veil->color.w = 0.35f;
    veil->raycastTarget = false;
    item->Lock = lock;
    // The padlock is a child of the root, not of the veil, so the two are switched separately. It
    // sits 22 units above the bottom edge, in the same place as the stars, so showing both would
    // draw one over the other.
    Object* lockIcon = b.Node(root, "LockIcon", {0.5f, 0.0f}, {80.0f, 60.0f}, {0.0f, 22.0f});
    b.IconText(lockIcon, Icon::Lock, 44.0f, "textDim")->raycastTarget = false;
    item->LockIcon = lockIcon;
    // A fresh tile starts with the unlocked look; both parts have to be activated to show a lock.
    lock->SetActive(false);
    lockIcon->SetActive(false);
    return root;
}

// Builds the popup and fills the fields of UILevel that its code works with. The texts "0 / 0" and
// "1 / 1" and the empty title are placeholders for the screen to replace. No level tile is created
// here.
UILevel* BuildLevelSelect(UIBuilder& b, Object* popups) {
    auto [root, card] = PopupRoot(b, popups, "UILevel", {1240.0f, 900.0f});
    auto* screen = root->AddComponent<UILevel>();

    Object* titleNode = b.Node(card, "Title", {0.5f, 1.0f}, {700.0f, 80.0f}, {0.0f, -48.0f});
    screen->txtTitle = b.Text(titleNode, "", 60.0f, "text", "bold");
    screen->txtTitle->shadowOffset = {0.0f, -5.0f};
    screen->txtTitle->shadowBlur = 14.0f;
    Object* sub = b.Node(card, "Subtitle", {0.5f, 1.0f}, {700.0f, 40.0f}, {0.0f, -128.0f});
    KeyText(b, sub, "levelselect.choose_level", 28.0f, "textDim", "regular");

    // The stars won in this mode, top left.
    Object* starChip = b.Node(card, "StarTotal", {0.0f, 1.0f}, {240.0f, 72.0f}, {160.0f, -70.0f});
    // The corner radius is half the height of 72, which gives fully round ends. The value text
    // beside the icon starts 84 units in, to stay clear of the star.
    UIImage* chipBack = b.Fill(starChip, "track", 36.0f);
    chipBack->raycastTarget = false;
    Object* starIcon = b.Node(starChip, "Icon", {0.0f, 0.5f}, {60.0f, 60.0f}, {14.0f, 0.0f});
    b.IconText(starIcon, Icon::Star, 34.0f, "gold");
    Object* starText = Stretched(b, starChip, "Value", Vec4(84.0f, 0.0f, 16.0f, 0.0f));
    screen->txtStars = b.Text(starText, "0 / 0", 30.0f, "gold", "bold");
    screen->txtStars->align = HAlign::Left;

    screen->btnClose = HomeButton(b, card);

    // The grid's window: pages slide out of it and are cut at its edges; drags over it turn pages.
    Object* viewport = b.Node(card, "Grid", {0.5f, 1.0f}, {1000.0f, 500.0f}, {0.0f, -180.0f});
    // The window has no image of its own. These three components together let it receive the
    // pointer, cut off what slides outside it, and report drags to the screen through swipeArea.
    viewport->AddComponent<HitArea>();
    viewport->AddComponent<ClipMask>();
    screen->swipeArea = viewport->AddComponent<DragSurface>();
    // Centred in the window at x 0, where the page slides start and end; the buttons are placed
    // from its top left corner.
    Object* content = b.Node(viewport, "Content", {0.5f, 1.0f}, {800.0f, 470.0f}, {0.0f, -22.0f});
    screen->levelContent = content;
    World& world = b.GetWorld();
    // Runs later, whenever the screen needs a tile, so it makes its own builder and does not
    // capture b, which may be gone by then. The world is captured by reference and must outlive
    // the screen.
    screen->makeItem = [&world](Object* parent) {
        UIBuilder builder(world, ScreenSkin(world));
        return BuildLevelItem(builder, parent);
    };

    screen->btnPrev = BuildButton(b, card,
                                  ButtonDef("btnPrev")
                                      .Icon(Icon::ChevronLeft)
                                      .Round()
                                      .At({0.0f, 1.0f}, {70.0f, -430.0f})
                                      .Size({96.0f, 96.0f}))
                          .button;
    screen->btnNext = BuildButton(b, card,
                                  ButtonDef("btnNext")
                                      .Icon(Icon::ChevronRight)
                                      .Round()
                                      .At({1.0f, 1.0f}, {-70.0f, -430.0f})
                                      .Size({96.0f, 96.0f}))
                          .button;

    // The page, bottom left; the other modes, bottom right of the grid.
    Object* page = b.Node(card, "Page", {0.0f, 0.0f}, {200.0f, 60.0f}, {80.0f, 122.0f});
    UIImage* pageBack = b.Fill(page, "track", 30.0f);
    pageBack->raycastTarget = false;
    screen->txtPage = b.Text(page, "1 / 1", 28.0f, "textDim", "bold");

    ButtonParts modes = KeyButton(b, card,
                                  ButtonDef("btnModes", "levelselect.modes")
                                      .Icon(Icon::Trophy)
                                      .Secondary()
                                      .At({1.0f, 0.0f}, {-60.0f, 110.0f})
                                      .Size({280.0f, 84.0f}));
    screen->btnModes = modes.button;

    ButtonParts race = KeyButton(b, card,
                                 ButtonDef("btnRace", "levelselect.play")
                                     .Icon(Icon::Play)
                                     .At({0.5f, 0.0f}, {0.0f, 90.0f})
                                     .Size({420.0f, 124.0f}));
    race.button->SetAttention(true);
    // The screen keeps both the object and its Button. The autopilot entry at the end of the file
    // returns raceButton, so the two must belong to the same widget.
    screen->btnRace = race.object;
    screen->raceButton = race.button;
    return screen;
}

// One mode of the world class list: the picture of its first course, the name and progress, then
// the requirement or the race button.
Object* BuildModeEntry(UIBuilder& b, Object* parent) {
    // An entry is built blank: picture, name, progress and requirement are left for UIWorldTheme
    // to fill.
    Object* root = b.Node(parent, "UIWorldTheme", {0.5f, 0.5f}, {500.0f, 620.0f});
    auto* entry = root->AddComponent<UIWorldTheme>();
    UIImage* back = b.Panel(root, 32.0f);
    back->color = b.Color("panelHigh");
    back->raycastTarget = false;

    Object* frame = b.Node(root, "Picture", {0.5f, 1.0f}, {460.0f, 260.0f}, {0.0f, -20.0f});
    UIImage* frameBack = b.Fill(frame, "track", 22.0f);
    frameBack->raycastTarget = false;
    Object* picture = Stretched(b, frame, "Thumb", Vec4(6.0f));
    entry->imgBG = picture->AddComponent<ModeThumb>();
    entry->imgBG->raycastTarget = false;

    Object* name = b.Node(root, "Name", {0.5f, 1.0f}, {460.0f, 70.0f}, {0.0f, -296.0f});
    entry->txtName = b.Text(name, "", 46.0f, "text", "bold");
    Object* progress = b.Node(root, "Progress", {0.5f, 1.0f}, {460.0f, 44.0f}, {0.0f, -368.0f});
    entry->txtProgress = b.Text(progress, "", 28.0f, "textDim");

    Object* required = b.Node(root, "Required", {0.5f, 0.0f}, {440.0f, 104.0f}, {0.0f, 40.0f});
    UIImage* requiredBack = b.Fill(required, "track", 52.0f);
    requiredBack->style.outlineWidth = 2.0f;
    requiredBack->style.outlineColor = b.Color("panelEdge");
    requiredBack->raycastTarget = false;
    Object* lockNode = b.Node(required, "Lock", {0.0f, 0.5f}, {80.0f, 80.0f}, {40.0f, 0.0f});
    b.IconText(lockNode, Icon::Lock, 40.0f, "textDim");
    Object* requiredText = Stretched(b, required, "Text", Vec4(80.0f, 0.0f, 20.0f, 0.0f));
    entry->txtRequired = b.Text(requiredText, "", 32.0f, "textDim", "bold");
    entry->Required = required;

    // Stands in the same spot as the requirement bar, 40 units above the bottom edge and nearly
    // the same size. Both are active after building, so the entry must hide one of them.
    ButtonParts race = KeyButton(b, root,
                                 ButtonDef("btnRace", "levelselect.race")
                                     .Icon(Icon::Play)
                                     .At({0.5f, 0.0f}, {0.0f, 40.0f})
                                     .Size({400.0f, 110.0f}));
    entry->btnRace = race.button;
    return root;
}

UIWorldClass* BuildWorldClass(UIBuilder& b, Object* popups) {
    auto [root, card] = PopupRoot(b, popups, "UIWorldClass", {1240.0f, 900.0f});
    auto* screen = root->AddComponent<UIWorldClass>();
    KeyTitle(b, card, "levelselect.world_class", -60.0f, 64.0f);
    Object* sub = b.Node(card, "Subtitle", {0.5f, 1.0f}, {900.0f, 40.0f}, {0.0f, -140.0f});
    KeyText(b, sub, "levelselect.world_class_hint", 28.0f, "textDim", "regular");
    screen->btnClose = HomeButton(b, card);
    Object* content = b.Node(card, "Content", {0.5f, 0.0f}, {1100.0f, 640.0f}, {0.0f, 40.0f});
    // Pins the area by its bottom edge. It then runs from 40 to 680 units above the card's bottom,
    // just under the subtitle, which ends at 720 (900 - 140 - 40).
    content->GetComponent<RectTransform>()->pivot = {0.5f, 0.0f};
    screen->Content = content;
    World& world = b.GetWorld();
    // Like the level tile factory, this builds its own builder on each call and relies on the
    // world outliving the screen.
    screen->makeEntry = [&world](Object* parent) {
        UIBuilder builder(world, ScreenSkin(world));
        // The entry is created before the children are counted, so the count includes it: 1 for
        // the first, 2 for the second.
        Object* entry = BuildModeEntry(builder, parent);
        // Side by side: the first on the left, the second on the right.
        const float x = parent->ChildCount() <= 1 ? -280.0f : 280.0f;
        // At 500 wide, the entries span -530 to -30 and 30 to 530, which leaves a gap of 60 and
        // fits the 1100 wide content. There are only these two places, so the parent has to be
        // empty when a new list is filled.
        entry->GetComponent<RectTransform>()->anchoredPosition = {x, 0.0f};
        return entry;
    };
    return screen;
}

// Announces a mode with its picture and name, both set later by the screen, and offers to race at
// once or close.
UIUnlockMode* BuildUnlockMode(UIBuilder& b, Object* popups) {
    auto [root, card] = PopupRoot(b, popups, "UIUnlockMode", {1000.0f, 860.0f});
    auto* screen = root->AddComponent<UIUnlockMode>();
    KeyTitle(b, card, "levelselect.new_mode", -60.0f, 60.0f, "gold");
    Object* frame = b.Node(card, "Picture", {0.5f, 1.0f}, {820.0f, 400.0f}, {0.0f, -150.0f});
    UIImage* frameBack = b.Fill(frame, "track", 26.0f);
    frameBack->style.outlineWidth = 3.0f;
    frameBack->style.outlineColor = Vec4(Vec3(b.Color("gold")), 0.6f);
    frameBack->style.shadowBlur = 40.0f;
    frameBack->style.shadowOffset = Vec2(0.0f);
    frameBack->style.shadowColor = Vec4(Vec3(b.Color("gold")), 0.25f);
    frameBack->raycastTarget = false;
    Object* picture = Stretched(b, frame, "Thumb", Vec4(8.0f));
    screen->imgBg = picture->AddComponent<ModeThumb>();
    screen->imgBg->raycastTarget = false;
    Object* name = b.Node(card, "Name", {0.5f, 1.0f}, {820.0f, 80.0f}, {0.0f, -570.0f});
    screen->txtName = b.Text(name, "", 56.0f, "text", "bold");
    ButtonParts race = KeyButton(b, card,
                                 ButtonDef("btnRace", "levelselect.race")
                                     .Icon(Icon::Play)
                                     .At({0.5f, 0.0f}, {150.0f, 70.0f})
                                     .Size({400.0f, 120.0f}));
    race.button->SetAttention(true);
    screen->btnRace = race.button;
    // Paired with the race button around the card's middle: this one spans -400 to -100 and the
    // race button -50 to 350, so 50 units stay between them.
    ButtonParts close = KeyButton(b, card,
                                  ButtonDef("btnClose", "levelselect.later")
                                      .Secondary()
                                      .At({0.5f, 0.0f}, {-250.0f, 75.0f})
                                      .Size({300.0f, 100.0f}));
    screen->btnClose = close.button;
    return screen;
}

UINotify* BuildNotify(UIBuilder& b, Object* popups) {
    auto [root, card] = PopupRoot(b, popups, "UINotify", {860.0f, 600.0f});
    auto* screen = root->AddComponent<UINotify>();
    KeyTitle(b, card, "levelselect.notice", -80.0f, 60.0f);
    Object* text = b.Node(card, "Text", {0.5f, 1.0f}, {700.0f, 160.0f}, {0.0f, -230.0f});
    screen->txtMessage = KeyText(b, text, "levelselect.notice_text", 32.0f, "textDim", "regular");
    // The notice is a full sentence, so it may break into lines inside its 700 wide box;
    // translations can be longer than the source text.
    screen->txtMessage->wrap = true;
    ButtonParts done = KeyButton(b, card,
                                 ButtonDef("btnDone", "levelselect.done")
                                     .Icon(Icon::Check)
                                     .At({0.5f, 0.0f}, {0.0f, 80.0f})
                                     .Size({400.0f, 110.0f}));
    screen->btnDone = done.button;
    return screen;
}

// The level select of a mode, as the garage's drive button and the world class open it.
void OpenLevelSelect(int mode) {
    // Without a DataManager there is no mode to read or enter, so the request is dropped and no
    // popup opens.
    DataManager* dm = DataManager::Instance();
    if (!dm)
        return;
    // The id comes from the caller, so it is checked before anything changes. An unknown one
    // leaves the current mode as it was and only logs a warning.
    if (!dm->GetMode(mode)) {
        Log::Warning("[UILevel] there is no mode " + std::to_string(mode));
        return;
    }
    // EnterMode is called only for a change of mode. If mode 0 is current and 0 is asked for, it
    // is skipped and the popup opens; if 1 is asked for and EnterMode returns false, nothing
    // opens.
    if (dm->CurrentMode() != mode && !EnterMode(*dm, mode))
        return;
    // The call carries no mode, so the mode must already have been entered above for the screen to
    // show the right levels.
    UIManager::ShowPopup<UILevel>({}, {}, 0.0f, true);
}

// Which mode the autopilot enters from the world class: the furthest one it can play.
Button* AutopilotModePick(UIWorldClass& screen) {
    // Each playable entry overwrites the last pick, so the highest id wins. Entries that are
    // missing, hidden or not playable are skipped. If none is left, the close button is returned
    // so that the autopilot can still leave the popup.
    Button* pick = nullptr;
    for (int id = UIWorldClass::FirstListedMode; id <= UIWorldClass::LastListedMode; ++id)
        if (UIWorldTheme* entry = screen.EntryFor(id);
            entry && entry->GetObject().ActiveSelf() && entry->Playable())
            pick = entry->btnRace;
    return pick ? pick : screen.btnClose;
}

} // namespace

// Builds all four popups under the given container and returns pointers to their components, for
// callers that want to reach them directly.
LevelSelectScreensBuilt BuildLevelSelectScreens(UIBuilder& b, Object* popups) {
    LevelSelectScreensBuilt built;
    built.level = BuildLevelSelect(b, popups);
    built.worldClass = BuildWorldClass(b, popups);
    built.unlockMode = BuildUnlockMode(b, popups);
    built.notify = BuildNotify(b, popups);
    return built;
}

// The slots and autopilot entries hold no screen pointers: popups are named by type when they are
// opened, and entries receive the live screen as an argument. They therefore do not depend on the
// screens having been built yet.
void RegisterLevelSelectScreens(World& world) {
    GarageScreenSlots& garage = Seams(world).garage;
    garage.openLevelSelect = [](int mode) { OpenLevelSelect(mode); };
    garage.openWorldClass = [] { UIManager::ShowPopup<UIWorldClass>({}, {}, 0.0f, true); };
    garage.showUnlockMode = [] { UIManager::ShowPopup<UIUnlockMode>({}, {}, 0.0f, true); };

    // The autopilot plays the current level from the level select; every fourth visit it looks
    // at the other modes first and rides the furthest one it may.
    AutopilotTable& autopilot = Autopilot(world);
    // Matches when ShowCount is 3, 7, 11 and so on, and only in the mode with ID 0; once another
    // mode is entered, the autopilot just plays. CurrentMode is tested first because it may be
    // null. On such a visit the play entry below matches too, and this one is added ahead of it.
    autopilot.Add(TapOn<UILevel>("level select modes", [](UILevel& s) -> Button* {
        const bool lookAround = s.ShowCount() % 4 == 3 && s.CurrentMode && s.CurrentMode->ID == 0;
        return s.Settled() && lookAround ? s.btnModes : nullptr;
    }));
    // Returns null until the screen has settled, which means no tap yet.
    autopilot.Add(TapOn<UILevel>("level select play",
                                 [](UILevel& s) -> Button* { return s.Settled() ? s.raceButton : nullptr; }));
    autopilot.Add(
        TapOn<UIWorldClass>("world class mode", [](UIWorldClass& s) { return AutopilotModePick(s); }));
    autopilot.Add(TapOn<UIUnlockMode>("unlock mode race", [](UIUnlockMode& s) { return s.btnRace; }));
    autopilot.Add(TapOn<UINotify>("notice done", [](UINotify& s) { return s.btnDone; }));

    // The returned pointers are dropped here, since the game reaches these popups by type through
    // UIManager.
    AddScreens(world, "level-select",
               [](UIBuilder& b, Object* popups) { BuildLevelSelectScreens(b, popups); });
}

} // namespace game
