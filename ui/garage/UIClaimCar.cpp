/*
 * Lets the player earn garage entries with rewarded ads, through two popups. UIClaimCar takes its
 * entry from the garage's open tab, counts ads towards it through ItemPurchase and swaps the ad
 * button for the drive button once it unlocks. UIFreeItem draws a locked entry itself and grants
 * it after one ad. In both, the reward callback looks the popup up again through UIManager and
 * then works on whatever `current` or `offer` holds at that moment, so the reward handlers repeat
 * their checks.
 */
#include "ui/garage/UIClaimCar.h"

#include "analytics/FirebaseLogger.h"
#include "data/DataManager.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/platform/Random.h"
#include "engine/ui/Focus.h"
#include "engine/ui/Label.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Strings.h"
#include "engine/ui/UIImage.h"
#include "garage/GarageController.h"
#include "shell/AudioController.h"
#include "shell/ShellSeams.h"
#include "shell/UIManager.h"
#include "ui/garage/ItemScreens.h"
#include "ui/garage/UIGarageCustomize.h"
#include "ui/level/LevelScreens.h"

namespace game {

using namespace engine;

namespace {

// Switches the whole object on or off, and a button the layout leaves out is skipped.
void SetVisible(Button* button, bool visible) {
    if (button)
        button->GetObject().SetActive(visible);
}

void SetVisible(Label* label, bool visible) {
    if (label)
        label->GetObject().SetActive(visible);
}

void Play(SoundFx* sound) {
    if (sound)
        sound->Play();
}

// The text is both the reason sent with the ad request and the key OnRewardAds compares on return,
// so each kind needs its own. Null means the tab has nothing to claim, and both callers stop on
// it.
const char* ClaimReason(CUSTOMIZE_SELECT tab) {
    switch (tab) {
    case CUSTOMIZE_SELECT::Car:
        return "CLAIM_CAR";
    case CUSTOMIZE_SELECT::Char:
        return "CLAIM_CHAR";
    case CUSTOMIZE_SELECT::Helmet:
        return "CLAIM_HELMET";
    case CUSTOMIZE_SELECT::Wheel:
        return "CLAIM_WHEEL";
    default:
        return nullptr;
    }
}

// Back to the screen beneath: the customize screen when it is open, else the garage.
void BackFrom(PopupBase& popup) {
    auto* customize = UIManager::GetUI<UIGarageCustomize>();
    if (customize && customize->IsShow()) {
        popup.Hide();
        return;
    }
    // The hook may be empty; hiding the popup then still lets the player leave it.
    if (auto& show = Seams(popup.GetWorld()).showGarage)
        show();
    else
        popup.Hide();
}

} // namespace

// ---- UIClaimCar

void UIClaimCar::Awake() {
    PopupBase::Awake();
    FocusArea().backButton = btnClose;
    FocusArea().defaultFocus = btnAdsClaim;
    // A button that is null at this point gets no listener, so the widget pointers must be set
    // before Awake runs.
    auto on = [this](Button* b, void (UIClaimCar::*handler)()) {
        if (b)
            Listen(b->onClick, [this, handler] { (this->*handler)(); });
    };
    on(btnAdsClaim, &UIClaimCar::OnWatchAds);
    on(btnDrive, &UIClaimCar::OnDrive);
    on(btnClose, &UIClaimCar::OnClose);
    on(btnGetBluePrint, &UIClaimCar::OpenLuckySpinCustom);
}

void UIClaimCar::ShowStart() {
    // Hidden first because SetCurrentCar can return without filling anything, for instance with no
    // garage or no open tab. An ad button left from the previous entry would otherwise stay on
    // screen.
    SetVisible(btnAdsClaim, false);
    SetCurrentCar();
}

void UIClaimCar::HideStart() {
    if (DataManager* dm = DataManager::Instance())
        dm->Save();
}

void UIClaimCar::SetCurrentCar() {
    GarageController* garage = GarageController::Instance();
    if (!garage)
        return;
    // The three custom tabs share one path, since SetCustomModel picks its texts from the item's
    // own type. With no tab open, `current` keeps its earlier entry.
    switch (garage->State()) {
    case CUSTOMIZE_SELECT::Car:
        SetCarData(garage->GetCarActive());
        break;
    case CUSTOMIZE_SELECT::Char:
    case CUSTOMIZE_SELECT::Helmet:
    case CUSTOMIZE_SELECT::Wheel:
        SetCustomModel(garage->ShownCustom());
        break;
    case CUSTOMIZE_SELECT::None:
        break;
    }
}

// Reads `current`, so the callers assign that first. The "not enough" label shows only while the
// entry is not owned.
void UIClaimCar::Picture() {
    ShowEntryPicture(GetWorld(), imgCar, imgIcon, current);
    if (txtNotEnough)
        txtNotEnough->GetObject().SetActive(!current.Owned());
}

// Ads play no part for a blueprint-priced entry, so the count and the ad button go. Ownership then
// picks one of two buttons: the spin while locked, Drive once owned.
void UIClaimCar::Blueprints() {
    if (titlePopup)
        titlePopup->SetTextKey("items.claim_no_blueprints");
    SetVisible(txtAdsCount, false);
    SetVisible(btnAdsClaim, false);
    SetVisible(btnGetBluePrint, !current.Owned());
    if (txtNotEnough)
        txtNotEnough->SetTextKey("items.claim_blueprints_text");
    SetVisible(txtClaim, false);
    SetVisible(btnDrive, current.Owned());
}

void UIClaimCar::SetCarData(CarModel* car) {
    if (!car)
        return;
    current = ShopEntry::Of(car);
    Picture();
    // Leaves after the picture, which both price kinds share, and before the ad count, which would
    // have no meaning here.
    if (car->UnlockType == PRICE_TYPE::CARD) {
        Blueprints();
        return;
    }
    if (titlePopup)
        titlePopup->SetTextKey("items.claim_title_bike");
    if (txtNameButton)
        txtNameButton->SetTextKey("items.claim_button_bike");
    // The working count follows the record, so a count begun in another visit goes on.
    currentAds = car->CurrentAds;
    if (txtAdsCount) {
        SetVisible(txtAdsCount, !car->Unlock);
        // With 2 ads recorded and 5 needed the label reads 2/5.
        txtAdsCount->SetText(std::to_string(currentAds) + "/" +
                             std::to_string(ItemPurchase::AdsNeeded(current, AdRoute::Claim)));
    }
    if (txtNotEnough)
        txtNotEnough->SetTextKey("items.claim_not_enough_gold");
    // The ad button and the claimed text with Drive are opposites: the Unlock flag shows one side
    // and hides the other.
    SetVisible(btnAdsClaim, !car->Unlock);
    SetVisible(btnGetBluePrint, false);
    SetVisible(txtClaim, car->Unlock);
    SetVisible(btnDrive, car->Unlock);
}

// Same flow as SetCarData, with the texts chosen by item type. A type outside the three cases
// leaves both keys null, and the title and button label then keep their previous text.
void UIClaimCar::SetCustomModel(CustomModel* item) {
    if (!item)
        return;
    current = ShopEntry::Of(item);
    const char* title = nullptr;
    const char* label = nullptr;
    switch (item->Type) {
    case CUSTOM_TYPE::WHEEL:
        title = "items.claim_title_wheel";
        label = "items.claim_button_wheel";
        break;
    case CUSTOM_TYPE::HELMET:
        title = "items.claim_title_helmet";
        label = "items.claim_button_helmet";
        break;
    case CUSTOM_TYPE::CHARACTER:
        title = "items.claim_title_character";
        label = "items.claim_button_character";
        break;
    default:
        break;
    }
    Picture();
    // Blueprints sets its own title, so the one chosen above is used only for entries claimed by
    // ads.
    if (item->UnlockType == PRICE_TYPE::CARD) {
        Blueprints();
        return;
    }
    if (titlePopup && title)
        titlePopup->SetTextKey(title);
    if (txtNameButton && label)
        txtNameButton->SetTextKey(label);
    currentAds = item->CurrentAds;
    if (txtAdsCount) {
        SetVisible(txtAdsCount, !item->Unlock);
        txtAdsCount->SetText(std::to_string(currentAds) + "/" +
                             std::to_string(ItemPurchase::AdsNeeded(current, AdRoute::Claim)));
    }
    if (txtNotEnough)
        txtNotEnough->SetTextKey("items.claim_not_enough_gold");
    SetVisible(btnAdsClaim, !item->Unlock);
    SetVisible(btnGetBluePrint, false);
    SetVisible(txtClaim, item->Unlock);
    SetVisible(btnDrive, item->Unlock);
}

void UIClaimCar::OnWatchAds() {
    const char* reason = ClaimReason(current.Tab());
    if (!reason || current.Owned())
        return;
    // Copied into the callback because the reward arrives later. The callback holds no pointer to
    // the popup for the same reason and finds it again by type.
    const std::string why = reason;
    RequestReward(GetWorld(), why, [why] {
        if (auto* claim = UIManager::GetUI<UIClaimCar>())
            claim->OnRewardAds(why);
    });
}

void UIClaimCar::OnRewardAds(const std::string& reason) {
    const char* mine = ClaimReason(current.Tab());
    DataManager* dm = DataManager::Instance();
    // The popup may have moved to another kind while the ad ran. A reward asked for as
    // CLAIM_HELMET is dropped if the popup now shows a car, whose reason is CLAIM_CAR.
    if (!dm || !mine || reason != mine)
        return;
    const AdResult ad = ItemPurchase::CountAd(*dm, current, AdRoute::Claim);
    if (!ad.counted)
        return;
    // Still short of the goal: watching the third of five ads turns the label into 3/5 and the
    // popup stays ready for the next one.
    if (!ad.unlocked) {
        currentAds = ad.watched;
        Play(claimAdsSound);
        if (txtAdsCount)
            txtAdsCount->SetText(std::to_string(currentAds) + "/" + std::to_string(ad.needed));
        return;
    }
    // Only the popup's working copy is reset here.
    currentAds = 0;
    Play(claimSound);
    World& world = GetWorld();
    const RunIds ids = CurrentRunIds();
    // An entry carries either a car or an item, so without a car the item is the one to report.
    if (current.car)
        FirebaseLogger::BuyCar(world, ids.mode, ids.level, current.car->ID, "Ads");
    else
        FirebaseLogger::BuyItem(world, current.item->Name, "Ads", ids.level);
    // The tab comes from the claimed entry instead of the garage's own state, so the garage turns
    // to what was just unlocked.
    if (GarageController* garage = GarageController::Instance())
        garage->ChangeState(current.Tab(), true);
    switch (current.Tab()) {
    case CUSTOMIZE_SELECT::Car:
        SetButton("items.word_bike");
        break;
    case CUSTOMIZE_SELECT::Char:
        SetButton("items.word_character");
        break;
    case CUSTOMIZE_SELECT::Helmet:
        SetButton("items.word_helmet");
        break;
    // Stands for the wheel tab alone; a tab without a claim reason has already returned at the
    // top.
    default:
        SetButton("items.word_wheel");
        break;
    }
}

// Turns the popup into its claimed state. The word is translated first and then put into the
// "what" slot of the success text, so wordKey must be a string key and not display text.
void UIClaimCar::SetButton(const std::string& wordKey) {
    World& world = GetWorld();
    SetVisible(txtNotEnough, false);
    SetVisible(txtAdsCount, false);
    if (txtClaim) {
        txtClaim->SetTextKey("items.claim_success", {{"what", Tr(world, wordKey)}});
        SetVisible(txtClaim, true);
    }
    SetVisible(btnAdsClaim, false);
    SetVisible(btnDrive, true);
    // The ad button that held the default focus is hidden now, so the focus has to move to a
    // visible one.
    FocusArea().defaultFocus = btnDrive;
}

void UIClaimCar::OnDrive() {
    DriveFromGarage(GetWorld());
}

void UIClaimCar::OnClose() {
    BackFrom(*this);
}

void UIClaimCar::OpenLuckySpinCustom() {
    DataManager* dm = DataManager::Instance();
    auto& open = Seams(GetWorld()).garage.openGacha;
    if (!dm || !open)
        return;
    // Set before the spin opens, so the flag is already in place while that screen starts up.
    // UIGarage::ShowPopup clears it again. Without a hook the flag is left alone.
    dm->isLuckySpinCustom = true;
    open(true);
}

// ---- UIFreeItem

void UIFreeItem::Awake() {
    PopupBase::Awake();
    FocusArea().backButton = btnClose;
    FocusArea().defaultFocus = btnAds;
    auto on = [this](Button* b, void (UIFreeItem::*handler)()) {
        if (b)
            Listen(b->onClick, [this, handler] { (this->*handler)(); });
    };
    on(btnAds, &UIFreeItem::OnWatchAds);
    on(btnDrive, &UIFreeItem::OnDrive);
    on(btnClose, &UIFreeItem::OnClose);
}

bool UIFreeItem::DrawOffer() {
    DataManager* dm = DataManager::Instance();
    // Cleared before any early return, so a failed draw leaves an invalid offer and not the
    // previous one.
    offer = {};
    if (!dm)
        return false;
    // NONE means the cars here, which live in their own list. Custom items are matched by their
    // own type across all the lists.
    auto hasLocked = [dm](CUSTOM_TYPE type) {
        if (type == CUSTOM_TYPE::NONE) {
            for (const CarModel& car : dm->cars.listCars)
                if (!car.Unlock)
                    return true;
            return false;
        }
        for (const CustomData* data : dm->customs)
            for (const CustomModel& item : data->listItems)
                if (item.Type == type && !item.Unlock)
                    return true;
        return false;
    };
    std::vector<CUSTOM_TYPE> open;
    // Kinds with nothing locked are left out before the draw, so each remaining kind has the same
    // slot count of one and can yield a gift.
    for (CUSTOM_TYPE type : customTypes)
        if (hasLocked(type))
            open.push_back(type);
    if (open.empty())
        return false;
    const int n = static_cast<int>(open.size());
    const int pick = draw ? draw(n) : Random::Shared().Range(0, n);
    // The clamp keeps the index valid whatever `draw` returns. With wheel and character open, n is
    // 2: a pick of 1 gives character, and a stray 5 is clamped to 1 as well.
    itemType = open[static_cast<size_t>(std::clamp(pick, 0, n - 1))];
    offer = itemType == CUSTOM_TYPE::NONE ? ShopEntry::Of(dm->GetRandomCar())
                                          : ShopEntry::Of(dm->GetRandomItem(itemType));
    return offer.Valid();
}

void UIFreeItem::ShowStart() {
    if (btnAds) {
        SetVisible(btnAds, true);
        btnAds->SetAttention(false);
    }
    SetVisible(btnDrive, false);
    SetVisible(btnClose, false);
    SetVisible(txtClaimed, false);
    // An offer drawn before the popup opened is kept; only an invalid one causes a draw here.
    if (!offer.Valid())
        DrawOffer();
    ShowEntryPicture(GetWorld(), imgThumb, imgIcon, offer);
    if (itemName)
        itemName->SetText(offer.Name());
}

void UIFreeItem::ShowCompleted() {
    if (btnAds)
        btnAds->SetAttention(true);
    // Stops an earlier countdown, so that two never run side by side.
    if (closeTimer.Valid())
        StopRoutine(closeTimer);
    closeTimer = StartRoutine(CloseLater());
}

Routine UIFreeItem::CloseLater() {
    co_await WaitSeconds(closeDelay);
    // Dropped before the button appears, as the routine is about to end and HideStart should not
    // try to stop it.
    closeTimer = {};
    ShowCloseButton();
}

// Without stopping the timer, a countdown from this showing could reveal the close button too
// early in the next one.
void UIFreeItem::HideStart() {
    if (closeTimer.Valid())
        StopRoutine(closeTimer);
    closeTimer = {};
    // The next showing draws again.
    offer = {};
}

void UIFreeItem::ShowCloseButton() {
    SetVisible(btnClose, true);
}

void UIFreeItem::OnWatchAds() {
    if (!offer.Valid() || offer.Owned())
        return;
    RequestReward(GetWorld(), "CLAIM_DISCOUNT", [] {
        if (auto* popup = UIManager::GetUI<UIFreeItem>())
            popup->OnClaimed();
    });
}

void UIFreeItem::OnClaimed() {
    DataManager* dm = DataManager::Instance();
    // Checked again because the popup may have been hidden during the ad, which empties the offer.
    // An entry that is owned by now is not granted twice.
    if (!dm || !offer.Valid() || offer.Owned())
        return;
    ItemPurchase::Grant(*dm, offer);
    Play(claimAdsSound);
    // The garage shows what was given, so Drive rides the bike the player sees.
    if (GarageController* garage = GarageController::Instance()) {
        if (offer.car)
            garage->LoadCar(offer.car);
        // An open tab stays open, even when the gift is of another kind; only a garage with no tab
        // falls back to Car.
        const CUSTOMIZE_SELECT tab =
            garage->State() == CUSTOMIZE_SELECT::None ? CUSTOMIZE_SELECT::Car : garage->State();
        garage->ChangeState(tab, true);
    }
    SetVisible(btnDrive, true);
    SetVisible(btnAds, false);
    SetVisible(txtClaimed, true);
    FocusArea().defaultFocus = btnDrive;
}

void UIFreeItem::OnDrive() {
    DriveFromGarage(GetWorld());
}

// Goes to the garage without looking for an open customize screen, unlike the claim popup's close.
void UIFreeItem::OnClose() {
    if (auto& show = Seams(GetWorld()).showGarage)
        show();
    else
        Hide();
}

} // namespace game
