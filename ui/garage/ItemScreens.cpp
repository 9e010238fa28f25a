/*
 * Builds the customize screen, the claim popup and the free-item popup in code and fills the
 * garage slots that open them. RegisterItemScreens is the way in: its builders create the object
 * trees and hand buttons, labels and pictures to the screen components as plain pointers. List
 * entries come one at a time from BuildListEntry, and ShowEntryPicture decides between a rendered
 * thumbnail and the icon of the kind. The autopilot rows tap the same buttons a player would,
 * sharing one small state between the garage and the customize screen.
 */
#include "ui/garage/ItemScreens.h"

#include "data/DataManager.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIBuilder.h"
#include "engine/ui/UIImage.h"
#include "models/ModelTemplates.h"
#include "models/ModelThumbnails.h"
#include "shell/AudioController.h"
#include "shell/MenuAutopilot.h"
#include "shell/RouteController.h"
#include "shell/ShellSeams.h"
#include "shell/UIManager.h"
#include "ui/common/ScreenKit.h"
#include "ui/garage/UIClaimCar.h"
#include "ui/garage/UIGarage.h"
#include "ui/garage/UIGarageCustomize.h"

#include <memory>

namespace game {

using namespace engine;

namespace {

// Side of a square list entry. The list nodes add 40 to it for their height, 180 + 40 = 220, so a
// larger entry makes its row taller too.
constexpr float EntrySize = 180.0f;
constexpr float EntryPicture = 124.0f;

// The label starts empty and gets its words from the key, so no caption text is fixed in the code.
Label* KeyText(UIBuilder& b, Object* parent, const std::string& key, float size,
               const std::string& color = "text", const std::string& font = "bold") {
    Label* label = b.Text(parent, "", size, color, font);
    label->SetTextKey(key);
    return label;
}

SoundFx* Sound(Object* object, const char* clip) {
    auto* sound = object->AddComponent<SoundFx>();
    sound->clip = clip;
    return sound;
}

// A purchase button: the pill with its icon, and the count or price as its caption.
ButtonParts BuyButton(UIBuilder& b, Object* parent, const std::string& name, const char* icon, bool accent) {
    ButtonDef def(name, "");
    // The buttons made here share this one spot in the bar and start hidden. Showing two at once
    // would draw them on top of each other.
    def.Icon(icon).At({1.0f, 0.0f}, {-40.0f, 40.0f}).Size({420.0f, 120.0f});
    if (!accent)
        def.Secondary();
    ButtonParts parts = BuildButton(b, parent, def);
    parts.object->SetActive(false);
    return parts;
}

// Builds the whole screen under an inactive root and stores each part in the component as it is
// made. The tab arrays and the list arrays are filled by the same index, so entry i of each
// belongs to the same kind.
UIGarageCustomize* BuildCustomize(UIBuilder& b, Object* popups) {
    Object* root = Stretched(b, popups, "UIGarageCustomize");
    root->SetActive(false);
    auto* screen = root->AddComponent<UIGarageCustomize>();
    screen->animationIn = PopupAnim::FadeIn;
    screen->animationOut = PopupAnim::FadeOut;
    screen->positionStart = MoveDirection::ParentPosition;
    screen->positionOut = MoveDirection::ParentPosition;

    // Top: back, title and the gold the player has.
    screen->closeButton = BuildButton(b, root,
                                      ButtonDef("Back")
                                          .Icon(Icon::ChevronLeft)
                                          .Round()
                                          .Secondary()
                                          .At({0.0f, 1.0f}, {40.0f, -36.0f})
                                          .Size({96.0f, 96.0f}))
                              .button;
    Object* titleNode = b.Node(root, "Title", {0.0f, 1.0f}, {700.0f, 96.0f}, {160.0f, -36.0f});
    Label* title = KeyText(b, titleNode, "items.customize_title", 60.0f);
    title->align = HAlign::Left;
    title->shadowOffset = {0.0f, -4.0f};
    title->shadowBlur = 12.0f;
    screen->goldText = BuildGoldChip(b, root).value;

    // Bottom: the tabs over the lists, the shown entry's name and the purchase bar.
    Object* panel = b.Node(root, "Panel", {0.5f, 0.0f}, {1920.0f, 380.0f}, {0.0f, 0.0f});
    // The node was created 1920 wide. Anchoring it to both bottom corners with a width delta of 0
    // makes it follow the parent's width instead, while the height stays 380.
    panel->GetComponent<RectTransform>()->anchorMin = {0.0f, 0.0f};
    panel->GetComponent<RectTransform>()->anchorMax = {1.0f, 0.0f};
    panel->GetComponent<RectTransform>()->pivot = {0.5f, 0.0f};
    panel->GetComponent<RectTransform>()->sizeDelta = {0.0f, 380.0f};
    UIImage* back = b.Fill(panel, "background");
    // Clear at the top and 85% opaque at the bottom, so the garage scene fades out behind the
    // lists instead of ending at a hard edge. The backdrop takes no pointer input.
    back->color.w = 0.0f;
    back->style.gradientBottom = Vec4(Vec3(b.Color("background")), 0.85f);
    back->raycastTarget = false;

    // Icons, captions, markers and lists all go by this order: bikes, riders, helmets, wheels. The
    // autopilot indexes tabButtons with ListOf, so a reordering here has to agree with ListOf as
    // well.
    static constexpr const char* TabIcons[] = {Icon::Motorcycle, Icon::User, Icon::Shield, Icon::LifeRing};
    static constexpr const char* TabKeys[] = {"items.tab_bikes", "items.tab_riders", "items.tab_helmets",
                                              "items.tab_wheels"};
    Object* tabs = b.Node(panel, "Tabs", {0.0f, 1.0f}, {1300.0f, 80.0f}, {40.0f, -10.0f});
    tabs->GetComponent<RectTransform>()->pivot = {0.0f, 1.0f};
    // Tabs are 280 wide at steps of 300, which leaves gaps of 20. The four span 3 * 300 + 280 =
    // 1180 of the row's 1300, so a fifth at this size would not fit.
    for (int i = 0; i < 4; ++i) {
        ButtonParts tab = BuildButton(b, tabs,
                                      ButtonDef(std::string("Tab") + std::to_string(i + 1))
                                          .Icon(TabIcons[i])
                                          .Secondary()
                                          .At({0.0f, 0.5f}, {static_cast<float>(i) * 300.0f, 0.0f})
                                          .Size({280.0f, 76.0f}));
        // A button may come without a caption, so it is tested before the key and the layout are
        // set. The larger inset of 72 leaves room for the icon beside the centred text.
        if (tab.caption) {
            tab.caption->SetTextKey(TabKeys[i]);
            tab.caption->GetObject().GetComponent<RectTransform>()->Stretch({72.0f, 0.0f, 16.0f, 0.0f});
            tab.caption->align = HAlign::Center;
        }
        // The marker under the open tab.
        Object* marker = b.Node(tab.object, "Marker", {0.5f, 0.0f}, {200.0f, 8.0f}, {0.0f, -12.0f});
        UIImage* bar = b.Fill(marker, "accent", 4.0f);
        bar->raycastTarget = false;
        // All markers and lists start hidden; none is opened during the build, so the screen has
        // to show one pair itself.
        marker->SetActive(false);
        screen->tabButtons[static_cast<size_t>(i)] = tab.button;
        screen->tabMarkers[static_cast<size_t>(i)] = marker;
    }
    Object* keys = b.Node(panel, "TabKeys", {0.0f, 1.0f}, {200.0f, 80.0f}, {1240.0f, -10.0f});
    keys->GetComponent<RectTransform>()->pivot = {0.0f, 1.0f};
    b.Text(keys, "Q / E", 28.0f, "textDim", "bold");

    for (int i = 0; i < 4; ++i) {
        Object* listNode = b.Node(panel, std::string("List") + std::to_string(i + 1), {0.0f, 0.0f},
                                  {1380.0f, EntrySize + 40.0f}, {20.0f, 30.0f});
        listNode->GetComponent<RectTransform>()->pivot = {0.0f, 0.0f};
        ScrollView* list = b.HorizontalList(listNode, 24.0f, 20.0f);
        list->movement = ScrollMovement::Elastic;
        listNode->SetActive(false);
        screen->lists[static_cast<size_t>(i)] = list;
        // The content holder is the object that entries are parented to, not the list node around
        // it.
        screen->contents[static_cast<size_t>(i)] = &list->content->GetObject();
    }

    Object* bar = b.Node(panel, "Bar", {1.0f, 0.0f}, {480.0f, 300.0f}, {0.0f, 0.0f});
    bar->GetComponent<RectTransform>()->pivot = {1.0f, 0.0f};
    Object* nameNode = b.Node(bar, "EntryName", {1.0f, 0.0f}, {440.0f, 70.0f}, {-40.0f, 180.0f});
    nameNode->GetComponent<RectTransform>()->pivot = {1.0f, 0.0f};
    screen->entryName = b.Text(nameNode, "", 44.0f, "text", "bold");
    screen->entryName->shadowOffset = {0.0f, -3.0f};
    screen->entryName->shadowBlur = 10.0f;
    // The component sits on the bar itself and is given all four buttons, with the captions that
    // carry a price or a count. Play has a fixed caption instead, set by key.
    auto* buttons = bar->AddComponent<UIGarageButton>();
    ButtonParts play = BuyButton(b, bar, "Play", Icon::Check, true);
    if (play.caption)
        play.caption->SetTextKey("items.play");
    buttons->btnPlay = play.button;
    ButtonParts gold = BuyButton(b, bar, "BuyGold", Icon::Coin, true);
    buttons->btnBuy = gold.button;
    buttons->txtPrice = gold.caption;
    ButtonParts ads = BuyButton(b, bar, "BuyAds", Icon::Play, true);
    buttons->btnBuyAds = ads.button;
    buttons->txtAds = ads.caption;
    ButtonParts card = BuyButton(b, bar, "BuyCard", Icon::Pencil, true);
    buttons->btnBuyCard = card.button;
    buttons->txtCard = card.caption;
    buttons->unlockSound = Sound(bar, "sfx/claim");
    buttons->unlockAdsSound = Sound(bar, "sfx/star");
    screen->bar = buttons;
    return screen;
}

// The two parts that ShowEntryPicture switches between, returned together so that both popups can
// store them.
struct ClaimParts {
    UIImage* picture = nullptr;
    Label* icon = nullptr;
};

// Picture and icon lie centred on the same disc at the same size, because only one of them is
// meant to show at a time. The icon's glyph is half the stage: 140 for a stage of 280.
ClaimParts Picture(UIBuilder& b, Object* card, Vec2 position, float size) {
    ClaimParts parts;
    Object* stage = b.Node(card, "Stage", {0.5f, 1.0f}, {size, size}, position);
    UIImage* disc = b.Fill(stage, "track");
    disc->style.circle = true;
    disc->style.gradientBottom = b.Color("panel");
    disc->raycastTarget = false;
    Object* pic = b.Node(stage, "Picture", {0.5f, 0.5f}, {size, size});
    parts.picture = pic->AddComponent<UIImage>();
    parts.picture->raycastTarget = false;
    Object* iconNode = b.Node(stage, "Icon", {0.5f, 0.5f}, {size, size});
    parts.icon = b.IconText(iconNode, Icon::Motorcycle, size * 0.5f, "text");
    return parts;
}

// The round close button in a popup card's top right corner.
Button* CloseButton(UIBuilder& b, Object* card) {
    return BuildButton(b, card,
                       ButtonDef("Close")
                           .Icon(Icon::Close)
                           .Round()
                           .Secondary()
                           .At({1.0f, 1.0f}, {-24.0f, -24.0f})
                           .Size({84.0f, 84.0f}))
        .button;
}

// A wide button along the bottom of a popup card.
ButtonParts BottomButton(UIBuilder& b, Object* card, const std::string& name, const char* icon,
                         const char* captionKey, bool shown) {
    // Every button made here takes the same place at the bottom of its card, so a popup should
    // show one at a time. A null captionKey leaves the caption for the popup to write.
    ButtonParts button = BuildButton(
        b, card, ButtonDef(name).Icon(icon).At({0.5f, 0.0f}, {0.0f, 50.0f}).Size({480.0f, 120.0f}));
    if (captionKey && button.caption)
        button.caption->SetTextKey(captionKey);
    button.object->SetActive(shown);
    return button;
}

// The popup serves several outcomes from one card, so the tree holds the parts for all of them and
// the component chooses what is visible. The title and the explanation start empty for the same
// reason.
UIClaimCar* BuildClaim(UIBuilder& b, Object* popups) {
    PopupParts parts = PopupRoot(b, popups, "UIClaimCar", {1000.0f, 760.0f});
    auto* popup = parts.root->AddComponent<UIClaimCar>();
    Object* card = parts.card;
    popup->titlePopup = CardTitle(b, card, "", -40.0f, 60.0f);
    popup->btnClose = CloseButton(b, card);
    ClaimParts pic = Picture(b, card, {0.0f, -150.0f}, 280.0f);
    popup->imgCar = pic.picture;
    popup->imgIcon = pic.icon;
    Object* count = b.Node(card, "AdsCount", {0.5f, 1.0f}, {300.0f, 60.0f}, {0.0f, -440.0f});
    popup->txtAdsCount = b.Text(count, "0/3", 46.0f, "gold", "bold");
    Object* explain = b.Node(card, "NotEnough", {0.5f, 1.0f}, {900.0f, 60.0f}, {0.0f, -500.0f});
    popup->txtNotEnough = b.Text(explain, "", 34.0f, "textDim");
    Object* success = b.Node(card, "Claimed", {0.5f, 1.0f}, {900.0f, 60.0f}, {0.0f, -470.0f});
    popup->txtClaim = b.Text(success, "", 42.0f, "good", "bold");
    // Hidden at first because it overlaps its neighbours: it covers 470 to 530 down the card, the
    // ad count 440 to 500 and the explanation 500 to 560. Whatever shows it has to hide those two.
    success->SetActive(false);

    // All three bottom buttons start hidden, so a freshly built popup offers no action but
    // closing. This one has no caption key, since its text is kept as txtNameButton for the popup
    // to fill in.
    ButtonParts claim = BottomButton(b, card, "Claim", Icon::Play, nullptr, false);
    popup->btnAdsClaim = claim.button;
    popup->txtNameButton = claim.caption;
    claim.button->SetAttention(true);
    popup->btnGetBluePrint =
        BottomButton(b, card, "Blueprints", Icon::Gift, "items.claim_to_spin", false).button;
    popup->btnDrive = BottomButton(b, card, "Drive", Icon::Flag, "items.drive", false).button;
    popup->claimSound = Sound(parts.root, "sfx/claim");
    popup->claimAdsSound = Sound(parts.root, "sfx/star");
    return popup;
}

// Uses the same card size, picture and button helpers as the claim popup, but has a single
// purpose, so its title and captions are fixed keys and only the item's name is left to fill in.
UIFreeItem* BuildFreeItem(UIBuilder& b, Object* popups) {
    PopupParts parts = PopupRoot(b, popups, "UIFreeItem", {1000.0f, 760.0f});
    auto* popup = parts.root->AddComponent<UIFreeItem>();
    Object* card = parts.card;
    CardTitle(b, card, "", -40.0f, 60.0f)->SetTextKey("items.free_title");
    popup->btnClose = CloseButton(b, card);
    ClaimParts pic = Picture(b, card, {0.0f, -150.0f}, 300.0f);
    popup->imgThumb = pic.picture;
    popup->imgIcon = pic.icon;
    Object* name = b.Node(card, "Name", {0.5f, 1.0f}, {900.0f, 64.0f}, {0.0f, -470.0f});
    popup->itemName = b.Text(name, "", 48.0f, "gold", "bold");
    Object* claimed = b.Node(card, "Claimed", {0.5f, 1.0f}, {900.0f, 50.0f}, {0.0f, -530.0f});
    popup->txtClaimed = KeyText(b, claimed, "items.free_claimed", 34.0f, "good");
    claimed->SetActive(false);
    // The ad button is visible from the start, while Drive waits hidden in the same place, so the
    // two have to be swapped and never shown together.
    popup->btnAds = BottomButton(b, card, "Claim", Icon::Play, "items.free_claim", true).button;
    popup->btnDrive = BottomButton(b, card, "Drive", Icon::Flag, "items.drive", false).button;
    popup->claimAdsSound = Sound(parts.root, "sfx/claim");
    return popup;
}

// The autopilot buys now and then: once a visit in three, when something is affordable, it
// opens the customize screen, goes to that entry's tab, shows it, buys it and closes.
struct AutopilotShopping {
    // Far enough below zero that even frame 0 counts as a new visit, since 0 > -10 + 1.
    long lastFrame = -10; // the last frame the garage was up: a gap means a new visit
    int visits = 0;
    // Decided once at the start of a visit and cleared as soon as the customize row runs, so one
    // trip does not send the autopilot straight back in.
    bool shopping = false;
};

// Returns the first match in catalogue order, bikes before riders, helmets and wheels, not the
// cheapest. With 500 gold and bikes at 800, 450 and 300, it picks the one at 450. The entry points
// into the data manager's own lists, so it must not be kept across a change to them. An empty
// entry means nothing can be bought.
ShopEntry Affordable(DataManager& dm) {
    const std::int32_t gold = dm._player.currentGold;
    for (CarModel& car : dm.cars.listCars)
        if (!car.Unlock && car.UnlockType == PRICE_TYPE::GOLD && car.Price <= gold)
            return ShopEntry::Of(&car);
    for (CustomData* data : {&dm.chars, &dm.helmets, &dm.wheels})
        for (CustomModel& item : data->listItems)
            if (!item.Unlock && item.UnlockType == PRICE_TYPE::GOLD && item.Price <= gold)
                return ShopEntry::Of(&item);
    return {};
}

void AddAutopilotRows(World& world) {
    // Both rows hold this pointer, so the state lives as long as either of them and what one row
    // sets the other sees.
    auto state = std::make_shared<AutopilotShopping>();
    Autopilot(world).Add(TapOn<UIGarage>("garage customize", [state](UIGarage& g) -> Button* {
        DataManager* dm = DataManager::Instance();
        if (!dm || !g.customizeButton || !g.customizeButton->GetObject().ActiveInHierarchy())
            return nullptr;
        const long frame = g.GetWorld().Time().FrameCount();
        // A gap in frame numbers marks a new visit. After frame 100, frame 101 continues the
        // visit, while 140 starts another. Frames on which the customize button is hidden return
        // earlier and leave lastFrame alone, so they widen the gap too.
        const bool newVisit = frame > state->lastFrame + 1;
        state->lastFrame = frame;
        if (newVisit) {
            // The count is on the left of the &&, so it goes up on every visit, and the catalogue
            // is searched only on the third, sixth and so on. The answer then holds for the rest
            // of the visit.
            state->shopping = ++state->visits % 3 == 0 && Affordable(*dm).Valid();
        }
        return state->shopping ? g.customizeButton : nullptr;
    }));
    Autopilot(world).Add(TapOn<UIGarageCustomize>("customize shop", [state](UIGarageCustomize& c) -> Button* {
        // The trip has begun: back in the garage, it drives.
        state->shopping = false;
        DataManager* dm = DataManager::Instance();
        if (!dm || !c.bar)
            return nullptr;
        // Looked up afresh on each call, so no step has to be remembered. Once an entry is bought
        // it is no longer a match, and the row goes on to the next affordable one, closing the
        // screen when none is left.
        const ShopEntry target = Affordable(*dm);
        if (!target.Valid())
            return c.closeButton;
        const CUSTOMIZE_SELECT tab = target.Tab();
        // One tap per call: the tab first, then the entry, then the buy button, each step taken
        // only when the one before it is seen to be done.
        if (c.currentState != tab)
            return c.tabButtons[static_cast<size_t>(ListOf(tab))];
        const ShopEntry shown = c.bar->Shown();
        // Compared by record, not by id, because an id alone does not tell a bike from an item.
        // One of the two pointers is null on each side, so both have to match.
        if (shown.car != target.car || shown.item != target.item) {
            for (UIListItem* entry : c.Entries(tab))
                if (entry->entry.car == target.car && entry->entry.item == target.item)
                    return entry->button;
            return nullptr;
        }
        // Affordable returns gold-priced entries only, so the gold button is the right one for any
        // target.
        return c.bar->btnBuy;
    }));
}

} // namespace

// Bikes take the default case, and so does an entry without a tab, such as a colour or an empty
// one, so the result is never null.
const char* EntryIcon(const ShopEntry& entry) {
    switch (entry.Tab()) {
    case CUSTOMIZE_SELECT::Char:
        return Icon::User;
    case CUSTOMIZE_SELECT::Helmet:
        return Icon::Shield;
    case CUSTOMIZE_SELECT::Wheel:
        return Icon::LifeRing;
    default:
        return Icon::Motorcycle;
    }
}

// Shared by the screens that show gold. The amount reads 0 until the owner writes to the returned
// label, and the background and the disc let pointers through.
GoldChip BuildGoldChip(UIBuilder& b, Object* root) {
    Object* chip = b.Node(root, "Gold", {1.0f, 1.0f}, {360.0f, 96.0f}, {-40.0f, -36.0f});
    b.Panel(chip, 48.0f)->raycastTarget = false;
    Object* coin = b.Node(chip, "Coin", {0.0f, 0.5f}, {76.0f, 76.0f}, {10.0f, 0.0f});
    UIImage* coinDisc = b.Fill(coin, "gold");
    coinDisc->style.circle = true;
    coinDisc->style.gradientBottom = Vec4(0.93f, 0.55f, 0.1f, 1.0f);
    coinDisc->raycastTarget = false;
    b.IconText(coin, Icon::Coin, 40.0f, "textOnAccent");
    // Stretched over the chip with an inset of 100 to keep clear of the coin, and right-aligned,
    // so a longer amount grows towards the coin.
    Object* valueNode = Stretched(b, chip, "Value", Vec4(100.0f, 0.0f, 30.0f, 0.0f));
    Label* value = b.Text(valueNode, "0", 44.0f, "gold", "bold");
    value->align = HAlign::Right;
    return {chip, coin, value};
}

// Either target may be null. The texture alone decides, so when both are given exactly one of them
// is active. The icon's text is updated even while hidden, which keeps it right for an entry that
// is reused.
void ShowEntryPicture(World& world, UIImage* image, Label* icon, const ShopEntry& entry) {
    const Sprite sprite = EntryThumbnail(world, entry);
    if (image) {
        image->sprite = sprite;
        image->GetObject().SetActive(sprite.texture != nullptr);
    }
    if (icon) {
        icon->GetObject().SetActive(sprite.texture == nullptr);
        icon->SetText(EntryIcon(entry));
    }
}

Sprite EntryThumbnail(World& world, const ShopEntry& entry) {
    // The picture rendered from the entry's own model (none without a renderer: the kind's icon shows).
    ModelKind kind = ModelKind::Bike;
    // The tab gives the model kind and the id gives the model within it; both are needed to name a
    // picture. Bikes keep the initial value through the default case.
    switch (entry.Tab()) {
    case CUSTOMIZE_SELECT::Char:
        kind = ModelKind::Character;
        break;
    case CUSTOMIZE_SELECT::Helmet:
        kind = ModelKind::Helmet;
        break;
    case CUSTOMIZE_SELECT::Wheel:
        kind = ModelKind::Wheel;
        break;
    default:
        break;
    }
    return ModelThumbnails::Of(world).Sprite(kind, entry.Id());
}

// Puts the list item and its button on one object and fills in every part before hooking it up.
// The new entry has no shop entry yet: its name is empty, the lock shows and the blueprint badge
// is hidden until the caller sets it.
Object* BuildListEntry(World& world, Object* content) {
    UIBuilder b(world, ScreenSkin(world));
    Object* node = b.Node(content, "Entry", {0.0f, 0.5f}, {EntrySize, EntrySize});
    auto* entry = node->AddComponent<UIListItem>();
    entry->BG = b.Panel(node, 30.0f);
    entry->button = node->AddComponent<Button>();
    // Only the panel is tinted by the button, so the picture keeps its own colours. The picture,
    // lock disc and badge take no pointer input, which leaves taps on them to the entry's button.
    entry->button->tinted = {entry->BG};
    // The picture between the name and the top edge.
    Object* pic = b.Node(node, "Thumb", {0.5f, 0.5f}, {EntryPicture, EntryPicture}, {0.0f, 24.0f});
    entry->Thumb = pic->AddComponent<UIImage>();
    entry->Thumb->raycastTarget = false;
    Object* iconNode = b.Node(node, "Icon", {0.5f, 0.5f}, {EntrySize, 110.0f}, {0.0f, 20.0f});
    entry->ThumbIcon = b.IconText(iconNode, Icon::Motorcycle, 80.0f, "text");
    Object* nameNode = b.Node(node, "Name", {0.5f, 0.0f}, {EntrySize - 16.0f, 44.0f}, {0.0f, 10.0f});
    entry->Name = b.Text(nameNode, "", 26.0f, "text", "bold");
    // The lock in the top right corner.
    Object* lock = b.Node(node, "Lock", {1.0f, 1.0f}, {56.0f, 56.0f}, {-8.0f, -8.0f});
    UIImage* lockDisc = b.Fill(lock, "background");
    lockDisc->style.circle = true;
    lockDisc->color.w = 0.8f;
    lockDisc->raycastTarget = false;
    b.IconText(lock, Icon::Lock, 28.0f, "gold");
    entry->Lock = lock;
    // The blueprint badge in the top left corner.
    Object* card = b.Node(node, "Card", {0.0f, 1.0f}, {104.0f, 44.0f}, {8.0f, -10.0f});
    UIImage* cardBack = b.Fill(card, "secondary", 22.0f);
    cardBack->raycastTarget = false;
    entry->NumCard = b.Text(card, "0/0", 26.0f, "text", "bold");
    card->SetActive(false);
    entry->Card = card;
    // Comes last, when the button and all the other members above are set.
    entry->Hook();
    return node;
}

// Sets the mode in the profile before either way out is taken, because StartLevel is given no mode
// of its own. Without a data manager the mode stays as it was and the screen change still goes
// ahead.
void DriveFromGarage(World& world) {
    // Drive rides the classic career: a race left in the profile is not what the button says.
    if (DataManager* dm = DataManager::Instance())
        dm->SetCurrentMode(static_cast<std::int32_t>(LEVEL_MODE::CLASSIC));
    // An empty slot means no level select has been registered, and the route controller starts the
    // level directly.
    if (auto& open = Seams(world).garage.openLevelSelect) {
        open(static_cast<int>(LEVEL_MODE::CLASSIC));
        return;
    }
    if (RouteController* route = RouteController::Instance())
        route->StartLevel();
}

// Registers the builders first, then the slots through which the garage opens these screens
// without knowing their types. The lambda for the free item keeps a reference to world, so the
// world must outlive the slot.
void RegisterItemScreens(World& world) {
    AddScreens(world, "items", [](UIBuilder& b, Object* popups) {
        BuildCustomize(b, popups);
        BuildClaim(b, popups);
        BuildFreeItem(b, popups);
    });
    GarageScreenSlots& slots = Seams(world).garage;
    slots.openCustomize = [] { UIManager::ShowPopup<UIGarageCustomize>(true); };
    // Over the screen that asked, so closing it goes back there.
    slots.openClaim = [] { UIManager::ShowPopup<UIClaimCar>(false); };
    slots.openFreeItem = [&world] {
        auto* popup = UIManager::GetUI<UIFreeItem>();
        // DrawOffer has to run before the popup is shown, since its result decides whether there
        // is anything to show. A popup that is not there is treated like an empty offer.
        if (popup && popup->DrawOffer()) {
            UIManager::ShowPopup<UIFreeItem>(true);
            return;
        }
        // Everything is owned already: the lucky spin is the welcome instead.
        if (auto& gacha = Seams(world).garage.openGacha)
            gacha(false);
    };
    AddAutopilotRows(world);
}

} // namespace game
