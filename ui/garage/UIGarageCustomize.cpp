/*
 * Runs the garage's customize screen: lists of bikes and items, a bar that sells what is shown,
 * and the switching of tabs. A tap on an entry or a tab goes to GarageController as a request; the
 * screen changes when the garage events come back, then marks entries, scrolls the list and hands
 * the news to the bar. A purchase on the bar raises OnUnlocked, which refreshes the gold, and then
 * forces a garage state change that leads back into the list refresh. Garage events are subscribed
 * to in ShowStart and let go in HideStart.
 */
#include "ui/garage/UIGarageCustomize.h"

#include "analytics/FirebaseLogger.h"
#include "data/DataManager.h"
#include "engine/core/Dispatcher.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/render/TextFormat.h"
#include "engine/tween/ObjectTweens.h"
#include "engine/ui/Focus.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Strings.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UISystem.h"
#include "garage/GarageController.h"
#include "garage/GarageEvents.h"
#include "shell/AudioController.h"
#include "shell/ScrollViewFocus.h"
#include "shell/ShellSeams.h"
#include "shell/UIManager.h"
#include "shell/UIToast.h"
#include "ui/common/ScreenKit.h"
#include "ui/garage/ItemScreens.h"
#include "ui/garage/UIGarage.h"
#include "ui/level/LevelScreens.h"

namespace game {

using namespace engine;

namespace {

// Sounds are optional parts, so a missing one is passed over in silence.
void Play(SoundFx* sound) {
    if (sound)
        sound->Play();
}

void SetVisible(Button* button, bool visible) {
    if (button)
        button->GetObject().SetActive(visible);
}

// Text for cards and watched ads alike: Count(3, 10) gives "3/10".
std::string Count(std::int32_t have, std::int32_t need) {
    return std::to_string(have) + "/" + std::to_string(need);
}

// The string travels with an ad request and is compared when the reward returns, so it must differ
// between tabs. A null result marks a tab with nothing to buy.
const char* BuyReason(CUSTOMIZE_SELECT tab) {
    switch (tab) {
    case CUSTOMIZE_SELECT::Car:
        return "BUY_CAR";
    case CUSTOMIZE_SELECT::Char:
        return "BUY_CHAR";
    case CUSTOMIZE_SELECT::Helmet:
        return "BUY_HELMET";
    case CUSTOMIZE_SELECT::Wheel:
        return "BUY_WHEEL";
    default:
        return nullptr;
    }
}

} // namespace

// ---- UIListItem

void UIListItem::Awake() {
    Hook();
}

// May run more than once: without a button it leaves hooked unset, so a later call can still
// connect, and after a success it does nothing, which keeps one tap from firing twice.
void UIListItem::Hook() {
    if (hooked || !button)
        return;
    hooked = true;
    // The entry is read at the time of the tap, so the hook stays right when SetCarData or
    // SetCustomData gives this row another record.
    Listen(button->onClick, [this] {
        if (entry.car)
            OnClickCar();
        else
            OnClickCustom();
    });
}

// Marks the row against the player's stored bike. Without a DataManager it compares with 0, while
// the lists number their records from 1. A caller showing another bike must call SetActiveCar
// afterwards.
void UIListItem::SetCarData(CarModel* car) {
    entry = ShopEntry::Of(car);
    ShowThumb();
    const DataManager* dm = DataManager::Instance();
    SetActiveCar(dm ? dm->_player.currentCar : 0);
}

void UIListItem::SetCustomData(CustomModel* item, std::int32_t currentId) {
    entry = ShopEntry::Of(item);
    ShowThumb();
    SetActiveItem(currentId);
}

void UIListItem::SetActiveCar(std::int32_t carId) {
    if (entry.car)
        ShowState(entry.car->ID == carId);
}

void UIListItem::SetActiveItem(std::int32_t itemId) {
    if (entry.item)
        ShowState(entry.item->ID == itemId);
}

// Redraws the whole state of the row from the entry, so calling it again after a purchase is
// enough to remove the lock and the badge.
void UIListItem::ShowState(bool isShown) {
    selected = isShown;
    const bool owned = entry.Owned();
    if (BG) {
        const Skin& skin = ScreenSkin(GetWorld());
        BG->color = skin.Color(isShown ? "accent" : "panelHigh");
        BG->style.gradientBottom = skin.Color(isShown ? "accentDark" : "panel");
        BG->style.outlineWidth = isShown ? 4.0f : 1.5f;
        BG->style.outlineColor = isShown ? skin.Color("text") : skin.Color("panelEdge");
    }
    if (Lock)
        Lock->SetActive(!owned);
    // Needs both conditions: an owned card item has nothing left to collect, and an item sold
    // another way has no card count to show.
    const bool badge = !owned && entry.ByCard();
    if (Card)
        Card->SetActive(badge);
    if (badge && NumCard)
        NumCard->SetText(Count(entry.CurrentCard(), entry.PriceCard()));
    // Entries not yet owned are tinted darker; the white tint restores the picture once they are.
    if (Thumb)
        Thumb->color = owned ? Vec4(1.0f) : Vec4(0.55f, 0.55f, 0.6f, 1.0f);
}

void UIListItem::ShowThumb() {
    if (Name)
        Name->SetText(entry.Name());
    ShowEntryPicture(GetWorld(), Thumb, ThumbIcon, entry);
}

void UIListItem::OnClickCar() {
    if (GarageController* garage = GarageController::Instance())
        garage->LoadCar(entry.car);
}

void UIListItem::OnClickCustom() {
    if (GarageController* garage = GarageController::Instance())
        garage->LoadCustom(entry.item);
}

// ---- UIGarageButton

void UIGarageButton::Awake() {
    // Connects a button to a member function if the button exists, so a bar built without one of
    // them still works.
    auto on = [this](Button* b, void (UIGarageButton::*handler)()) {
        if (b)
            Listen(b->onClick, [this, handler] { (this->*handler)(); });
    };
    on(btnBuy, &UIGarageButton::OnBuyGold);
    on(btnBuyAds, &UIGarageButton::OnBuyAds);
    on(btnBuyCard, &UIGarageButton::OnBuyCard);
    if (btnPlay)
        Listen(btnPlay->onClick, [this] { DriveFromGarage(GetWorld()); });
}

// Going to the bikes drops the remembered item, so an old helmet or wheel cannot come back as the
// shown entry when an item tab opens next.
void UIGarageButton::OnChangeState(CUSTOMIZE_SELECT tab, bool /*force*/) {
    currentState = tab;
    if (tab == CUSTOMIZE_SELECT::Car)
        currentCustom = nullptr;
}

// Before a tab is chosen the bar counts as showing the bike, the same rule OnCarLoaded uses. Buy
// still refuses to act in that state.
ShopEntry UIGarageButton::Shown() const {
    if (currentState == CUSTOMIZE_SELECT::Car || currentState == CUSTOMIZE_SELECT::None)
        return ShopEntry::Of(currentCar);
    return ShopEntry::Of(currentCustom);
}

// The bike is remembered on item tabs too, because Play there depends on it, but the buttons are
// redrawn only on the bike tab or before a tab is open. Otherwise a bike loading late would
// replace the item's price.
void UIGarageButton::OnCarLoaded(std::int32_t carId) {
    DataManager* dm = DataManager::Instance();
    CarModel* car = dm ? dm->GetCar(carId, 0) : nullptr;
    if (!car)
        return;
    currentCar = car;
    if (currentState == CUSTOMIZE_SELECT::Car || currentState == CUSTOMIZE_SELECT::None)
        UpdateCarButton(car);
    // Showing an owned bike is enough to choose it; a locked one is just a preview and leaves the
    // player's choice alone.
    if (car->Unlock)
        ItemPurchase::Select(*dm, ShopEntry::Of(car));
}

void UIGarageButton::OnCustomLoaded(const CustomModel& shown) {
    DataManager* dm = DataManager::Instance();
    if (!dm)
        return;
    // The event carries the record itself; the catalogue copy is the one purchases change.
    CustomModel* item = dm->GetCustom(shown.Type, shown.ID);
    if (!item)
        return;
    // Must be set before any purchase can be made on an item tab, since Shown builds its entry
    // from this pointer.
    currentCustom = item;
    UpdateCustomizeItemButton(item);
    if (item->Unlock)
        ItemPurchase::Select(*dm, ShopEntry::Of(item));
}

// An owned bike shows Play and no purchase button; a locked one hides Play and leaves the choice
// of purchase button to ShowBuy.
void UIGarageButton::UpdateCarButton(CarModel* car) {
    if (!car)
        return;
    SetVisible(btnPlay, car->Unlock);
    if (car->Unlock) {
        SetVisible(btnBuy, false);
        SetVisible(btnBuyAds, false);
        SetVisible(btnBuyCard, false);
        return;
    }
    ShowBuy(ShopEntry::Of(car));
}

void UIGarageButton::UpdateCustomizeItemButton(CustomModel* item) {
    if (!item)
        return;
    // Play needs both the bike and the item to be owned, so a locked helmet on an owned bike hides
    // it. With no bike loaded yet, the button keeps its state.
    if (currentCar)
        SetVisible(btnPlay, currentCar->Unlock && item->Unlock);
    if (item->Unlock) {
        SetVisible(btnBuy, false);
        SetVisible(btnBuyAds, false);
        SetVisible(btnBuyCard, false);
        return;
    }
    ShowBuy(ShopEntry::Of(item));
}

// Sets all three purchase buttons in each handled case, so the button of the entry shown before
// cannot stay visible beside the new one.
void UIGarageButton::ShowBuy(const ShopEntry& entry) {
    switch (entry.PriceType()) {
    case PRICE_TYPE::CARD:
        SetVisible(btnBuy, false);
        SetVisible(btnBuyAds, false);
        SetVisible(btnBuyCard, true);
        if (txtCard)
            txtCard->SetText(Count(entry.CurrentCard(), entry.PriceCard()));
        break;
    case PRICE_TYPE::ADS:
        SetVisible(btnBuy, false);
        SetVisible(btnBuyAds, true);
        SetVisible(btnBuyCard, false);
        currentAds = entry.CurrentAds();
        // The total is asked for the Buy route, the same one OnRewardAds counts on, so label and
        // count speak of the same goal.
        totalAds = ItemPurchase::AdsNeeded(entry, AdRoute::Buy);
        if (txtAds)
            txtAds->SetText(Count(currentAds, totalAds));
        break;
    case PRICE_TYPE::GOLD:
        SetVisible(btnBuy, true);
        SetVisible(btnBuyAds, false);
        SetVisible(btnBuyCard, false);
        if (txtPrice)
            txtPrice->SetText(FormatN0(entry.Price()));
        break;
    default:
        // Free, gem and level prices have no purchase here: the bar stays as it was.
        break;
    }
}

void UIGarageButton::OnBuyGold() {
    Buy(ItemPurchase::BuyWithGold, "Garage_Buy_Car");
}

void UIGarageButton::OnBuyCard() {
    Buy(ItemPurchase::BuildFromCards, "Garage_Buy_Car_Card");
}

// Shared path of the gold and card buttons; the function passed in does the actual purchase and
// its result decides what follows. Nothing happens without data, a valid entry or an open tab.
void UIGarageButton::Buy(PurchaseResult (*purchase)(DataManager&, const ShopEntry&), const char* bikeClick) {
    DataManager* dm = DataManager::Instance();
    const ShopEntry entry = Shown();
    if (!dm || !entry.Valid() || currentState == CUSTOMIZE_SELECT::None)
        return;
    // The click name describes a bike purchase, so item tabs do not log it.
    if (currentState == CUSTOMIZE_SELECT::Car)
        FirebaseLogger::ClickButton(GetWorld(), bikeClick, dm->_player.currentLevel);
    switch (purchase(*dm, entry)) {
    case PurchaseResult::Done:
        Unlocked(entry);
        break;
    case PurchaseResult::Short:
        OpenClaim();
        break;
    case PurchaseResult::Owned:
        // A second tap on what the first one bought.
        break;
    }
}

void UIGarageButton::OnBuyAds() {
    const char* reason = BuyReason(currentState);
    if (!reason || !Shown().Valid())
        return;
    const std::string why = reason;
    // The callback holds a copy of the reason and looks the screen up again instead of keeping
    // this, because the bar may be gone by the time the reward is given.
    RequestReward(GetWorld(), why, [why] {
        if (auto* customize = UIManager::GetUI<UIGarageCustomize>(); customize && customize->bar)
            customize->bar->OnRewardAds(why);
    });
}

// Counts one watched ad towards the shown entry and unlocks it when the count is full. With 3
// needed, the first ad gives the label "1/3" and, for an item, a toast with the count 2.
void UIGarageButton::OnRewardAds(const std::string& reason) {
    const char* mine = BuyReason(currentState);
    DataManager* dm = DataManager::Instance();
    const ShopEntry entry = Shown();
    // The player may have changed tabs while the ad ran. A reason belonging to another tab ends
    // here, so a helmet ad is not counted towards a wheel.
    if (!dm || !mine || reason != mine || !entry.Valid())
        return;
    const AdResult ad = ItemPurchase::CountAd(*dm, entry, AdRoute::Buy);
    if (!ad.counted)
        return;
    // Progress starts from 0 again once the entry is unlocked, as the label has no use for a
    // finished count.
    currentAds = ad.unlocked ? 0 : ad.watched;
    totalAds = ad.needed;
    World& world = GetWorld();
    if (!ad.unlocked) {
        Play(unlockAdsSound);
        if (txtAds)
            txtAds->SetText(Count(currentAds, totalAds));
        if (entry.item)
            UIToast::Toast(Tr(world, "items.ads_more", {{"count", std::to_string(ad.needed - ad.watched)}}));
        return;
    }
    if (entry.car) {
        const RunIds ids = CurrentRunIds();
        FirebaseLogger::BuyCar(world, ids.mode, ids.level, entry.car->ID, "Ads");
        UIToast::Toast(Tr(world, "items.unlocked_bike"));
    } else {
        const char* key = entry.Tab() == CUSTOMIZE_SELECT::Char     ? "items.unlocked_character"
                          : entry.Tab() == CUSTOMIZE_SELECT::Helmet ? "items.unlocked_helmet"
                                                                    : "items.unlocked_wheel";
        UIToast::Toast(Tr(world, key));
    }
    Unlocked(entry);
}

// Common end of gold, card and ad purchases. Listeners hear of the unlock before the garage
// changes state, so the gold is already refreshed when the tab is shown again.
void UIGarageButton::Unlocked(const ShopEntry& entry) {
    Play(unlockSound);
    OnUnlocked.Raise(entry);
    // The change is forced because the tab is normally the open one already, and OnChangeState on
    // the screen drops an unforced change to the same tab.
    if (GarageController* garage = GarageController::Instance()) {
        if (entry.car)
            garage->ChangeState(CUSTOMIZE_SELECT::Car, true);
        else
            garage->ChangeState(entry.Tab(), true);
    }
}

// The claim popup is reached through a replaceable function; when none is set, falling short has
// no visible effect.
void UIGarageButton::OpenClaim() {
    if (auto& open = Seams(GetWorld()).garage.openClaim)
        open();
}

// ---- UIGarageCustomize

void UIGarageCustomize::Awake() {
    PopupBase::Awake();
    FocusArea().backButton = closeButton;
    if (closeButton)
        Listen(closeButton->onClick, [this] { OnClose(); });
    // Button positions run from 0 to 3 and tab values from 1 to 4, hence i + 1. The index is
    // captured by value, as the loop variable is gone when a tap arrives.
    for (int i = 0; i < 4; ++i)
        if (tabButtons[static_cast<size_t>(i)])
            Listen(tabButtons[static_cast<size_t>(i)]->onClick, [this, i] { ChangeGarageState(i + 1); });
    if (bar)
        Listen(bar->OnUnlocked, [this](const ShopEntry&) { RefreshGold(); });
}

void UIGarageCustomize::ShowStart() {
    // Has to come before the state change below, or the screen would miss the event that opens its
    // first tab.
    Subscribe();
    RefreshGold();
    // Each visit starts on the bikes, so the 3D view, the lists and the bar agree.
    if (GarageController* garage = GarageController::Instance())
        garage->ChangeState(CUSTOMIZE_SELECT::Car, true);
}

void UIGarageCustomize::HideStart() {
    subscriptions.clear();
    if (DataManager* dm = DataManager::Instance())
        dm->Save();
}

void UIGarageCustomize::Subscribe() {
    // Starting from an empty list keeps one set of handlers even if the screen is shown twice
    // without being hidden between.
    subscriptions.clear();
    GarageEvents& events = GarageEvents::Of(GetWorld());
    subscriptions.push_back(events.OnCarLoaded.Subscribe([this](int id) { OnCarLoaded(id); }));
    subscriptions.push_back(
        events.OnCustomLoaded.Subscribe([this](const CustomModel& item) { OnCustomLoaded(item); }));
    if (GarageController* garage = GarageController::Instance())
        subscriptions.push_back(garage->OnStateChange.Subscribe(
            [this](CUSTOMIZE_SELECT tab, bool force) { OnChangeState(tab, force); }));
}

void UIGarageCustomize::Update() {
    PopupBase::Update();
    if (!IsShow())
        return;
    // Q/E and the shoulder buttons change the tab.
    if (auto* input = GetWorld().GetSystem<InputSystem>()) {
        const Input& in = input->Get();
        int step = 0;
        // If both directions are pressed in the same frame, the second test wins and the tab moves
        // forward.
        if (in.GetKeyDown(SDL_SCANCODE_Q) || in.GetButtonDown(SDL_CONTROLLER_BUTTON_LEFTSHOULDER))
            step = -1;
        if (in.GetKeyDown(SDL_SCANCODE_E) || in.GetButtonDown(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER))
            step = 1;
        // Adding 4 keeps the remainder from going negative, so the tabs wrap round. From the first
        // tab backwards: (0 - 1 + 4) % 4 + 1 = 4; from the last forwards: (3 + 1 + 4) % 4 + 1 = 1.
        if (step != 0 && currentState != CUSTOMIZE_SELECT::None)
            ChangeGarageState((ListOf(currentState) + step + 4) % 4 + 1);
    }
    // The entry the keys moved to is scrolled into view.
    if (auto* ui = GetWorld().GetSystem<UISystem>()) {
        Selectable* focused = ui->Navigation().Focused();
        // Acts just when the focus moves. Scrolling on each frame would start a new routine every
        // time and pull the list back while the player drags it. The stored pointer is compared,
        // never followed.
        if (focused != focusedEntry) {
            focusedEntry = focused;
            if (focused && currentState != CUSTOMIZE_SELECT::None)
                if (auto* entry = focused->GetObject().GetComponent<UIListItem>())
                    FocusOnItem(ListOf(currentState), entry->entry.Id());
        }
    }
}

// The bar is told first and even for a repeated tab. The new state is stored at once while the
// list is built later from the queue, so events arriving in between are already judged by the new
// tab.
void UIGarageCustomize::OnChangeState(CUSTOMIZE_SELECT tab, bool force) {
    if (bar)
        bar->OnChangeState(tab, force);
    if (!force && tab == currentState)
        return;
    currentState = tab;
    // The screen is looked up again when the queued call runs, so nothing is touched if it no
    // longer exists by then.
    MainThreadDispatcher::Enqueue([tab] {
        if (auto* customize = UIManager::GetUI<UIGarageCustomize>())
            customize->SelectCustomize(tab);
    });
}

// Remembers the shown bike on whichever tab is open; SelectCustomize later prefers it to the
// stored one. A list not built yet has no entries to mark and picks the id up when it is built.
void UIGarageCustomize::OnCarLoaded(std::int32_t carId) {
    currentCarId = carId;
    for (UIListItem* entry : Entries(CUSTOMIZE_SELECT::Car))
        entry->SetActiveCar(carId);
    if (bar)
        bar->OnCarLoaded(carId);
    if (entryName && (currentState == CUSTOMIZE_SELECT::Car || currentState == CUSTOMIZE_SELECT::None))
        if (DataManager* dm = DataManager::Instance(); dm && dm->GetCar(carId, 0))
            entryName->SetText(dm->GetCar(carId, 0)->Name);
    if (currentState == CUSTOMIZE_SELECT::Car)
        FocusOnItem(0, carId);
}

void UIGarageCustomize::OnCustomLoaded(const CustomModel& item) {
    // Before any tab is open there is no list to refresh.
    if (currentState == CUSTOMIZE_SELECT::None || currentState == CUSTOMIZE_SELECT::Car)
        return;
    // Items of another kind are ignored, as their ids would mark the wrong rows in the open list.
    // The cast is needed because ShopEntry::Of takes a pointer to a changeable record; here just
    // the tab is read from it.
    if (ShopEntry::Of(const_cast<CustomModel*>(&item)).Tab() != currentState)
        return;
    currentItemId = item.ID;
    for (UIListItem* entry : Entries(currentState))
        entry->SetActiveItem(currentItemId);
    if (bar)
        bar->OnCustomLoaded(item);
    if (entryName)
        entryName->SetText(item.Name);
    FocusOnItem(ListOf(currentState), item.ID);
}

// Only asks the controller; the screen itself switches when OnStateChange reports back. The change
// is not forced, so tapping the open tab does not replay its list.
void UIGarageCustomize::ChangeGarageState(int tab) {
    if (tab < 1 || tab > 4)
        return;
    if (GarageController* garage = GarageController::Instance())
        garage->ChangeState(static_cast<CUSTOMIZE_SELECT>(tab), false);
}

// Children without a UIListItem are skipped, so a position in the result counts entries, not
// children. A tab with no list or no content gives an empty result.
std::vector<UIListItem*> UIGarageCustomize::Entries(CUSTOMIZE_SELECT tab) const {
    std::vector<UIListItem*> out;
    const int list = ListOf(tab);
    if (list < 0 || list > 3 || !contents[static_cast<size_t>(list)])
        return out;
    const Object* content = contents[static_cast<size_t>(list)];
    for (size_t i = 0; i < content->ChildCount(); ++i)
        if (auto* entry = content->Child(i)->GetComponent<UIListItem>())
            out.push_back(entry);
    return out;
}

// Shows the tab's list and brings it up to date: rows that exist are marked again, missing ones
// are created up to the catalogue's total. Markers and lists are switched first, so that works
// even without data.
void UIGarageCustomize::SelectCustomize(CUSTOMIZE_SELECT tab) {
    const int list = ListOf(tab);
    for (int i = 0; i < 4; ++i) {
        if (tabMarkers[static_cast<size_t>(i)])
            tabMarkers[static_cast<size_t>(i)]->SetActive(i == list);
        if (lists[static_cast<size_t>(i)])
            lists[static_cast<size_t>(i)]->GetObject().SetActive(i == list);
    }
    DataManager* dm = DataManager::Instance();
    if (list < 0 || list > 3 || !dm)
        return;
    const int total = tab == CUSTOMIZE_SELECT::Car      ? dm->TotalCar()
                      : tab == CUSTOMIZE_SELECT::Char   ? dm->TotalChar()
                      : tab == CUSTOMIZE_SELECT::Helmet ? dm->TotalHelmet()
                                                        : dm->TotalWheel();
    std::vector<UIListItem*> entries = Entries(tab);
    // Judged before rows are added. With 5 of 12 rows present it is false, and just rows 6 to 12
    // pop in; with 12 of 12 it is true and the whole list pops in.
    const bool complete = static_cast<int>(entries.size()) >= total;
    std::int32_t selection = 0;
    for (int i = 0; i < total; ++i) {
        UIListItem* entry = i < static_cast<int>(entries.size()) ? entries[static_cast<size_t>(i)] : nullptr;
        const bool isNew = entry == nullptr;
        if (isNew) {
            Object* node = NewEntry(list);
            entry = node ? node->GetComponent<UIListItem>() : nullptr;
            // Without a row there is no place for the rest, so the build stops here; a later visit
            // continues from the rows that exist.
            if (!entry)
                return;
        }
        // Position i holds id i + 1. The catalogue's ids must therefore run from 1 without gaps,
        // and FocusOnItem counts on the same order.
        const std::int32_t id = i + 1;
        if (tab == CUSTOMIZE_SELECT::Car) {
            selection = currentCarId ? currentCarId : dm->_player.currentCar;
            if (isNew)
                entry->SetCarData(dm->GetCar(id, 0));
            // Needed for new rows as well: SetCarData marks the stored bike, while the one on show
            // may be a locked preview.
            entry->SetActiveCar(selection);
        } else {
            CustomModel* item = tab == CUSTOMIZE_SELECT::Char     ? dm->GetChar(id)
                                : tab == CUSTOMIZE_SELECT::Helmet ? dm->GetHelmet(id)
                                                                  : dm->GetWheel(id);
            const CustomModel* current = tab == CUSTOMIZE_SELECT::Char     ? dm->CurrentChar()
                                         : tab == CUSTOMIZE_SELECT::Helmet ? dm->CurrentHelmet()
                                                                           : dm->CurrentWheel();
            selection = currentItemId ? currentItemId : current ? current->ID : 0;
            if (isNew)
                entry->SetCustomData(item, selection);
            else
                entry->SetActiveItem(selection);
        }
        // First build: the new entries pop in; later visits of a full list: all of them again.
        if (isNew || complete) {
            Object& object = entry->GetObject();
            // A tween left from an earlier visit would fight the new one over the scale, so it is
            // stopped before the row is shrunk to nothing.
            DOKill(object);
            object.SetLocalScale(Vec3(0.0f));
            // Rows follow one another by popStagger: the one at i = 5 waits 0.5 seconds and is
            // full size at 0.8.
            DOScale(object, 1.0f, duration)
                .SetEase(Ease::OutBack)
                .SetDelay(popStagger * static_cast<float>(i));
        }
    }
    built[static_cast<size_t>(list)] = true;
    FocusOnItem(list, selection);
    if (!entries.empty() || total > 0)
        if (UIListItem* first = Entries(tab).empty() ? nullptr : Entries(tab).front(); first && first->button)
            FocusArea().defaultFocus = first->button;
}

void UIGarageCustomize::FocusOnItem(int list, std::int32_t itemId) {
    // A selection of 0 (none stored yet) or an id the list does not hold yet has nothing to centre.
    if (list < 0 || list > 3 || itemId < 1 || !lists[static_cast<size_t>(list)])
        return;
    // The id is used as a position, so id 3 is the entry at index 2, and a list with fewer than 3
    // entries is left alone.
    std::vector<UIListItem*> entries = Entries(TabOf(list));
    if (static_cast<int>(entries.size()) < itemId)
        return;
    auto* rect = entries[static_cast<size_t>(itemId - 1)]->GetObject().GetComponent<RectTransform>();
    // A list on a hidden tab is not scrolled; SelectCustomize activates the list before it calls
    // here.
    if (rect && lists[static_cast<size_t>(list)]->GetObject().ActiveInHierarchy())
        StartRoutine(
            ScrollViewFocus::FocusOnItemSmooth(*lists[static_cast<size_t>(list)], *rect, focusSpeed));
}

// Expects a list index from 0 to 3, which SelectCustomize has checked. Gives null when that list
// has no content object.
Object* UIGarageCustomize::NewEntry(int list) {
    Object* content = contents[static_cast<size_t>(list)];
    return content ? BuildListEntry(GetWorld(), content) : nullptr;
}

void UIGarageCustomize::RefreshGold() {
    if (const DataManager* dm = DataManager::Instance(); dm && goldText)
        goldText->SetText(FormatN0(dm->_player.currentGold));
    // The garage's own counter, when it is on screen beneath; otherwise it counts on its next show.
    if (UIGarage* garage = UIManager::GetUI<UIGarage>(); garage && garage->GetObject().ActiveInHierarchy())
        garage->UpdateCurrency();
}

// Leaves the change of screen to the shell when it has set showGarage; otherwise the popup just
// hides itself.
void UIGarageCustomize::OnClose() {
    if (auto& show = Seams(GetWorld()).showGarage)
        show();
    else
        Hide();
}

} // namespace game
