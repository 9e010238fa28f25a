/*
 * Runs the garage's main screen. Showing it sets up the buttons, queues the profile data and,
 * after a delay, runs a welcome step that opens at most one popup and then enables Race. Other
 * screens are reached through hooks in Seams: an empty one hides its button or makes the handler
 * skip or fall back. Drive and Race share the loadBanner guard, which keeps a second tap from
 * starting another run. Update polls the GarageController so that the name, lock badge and price
 * follow the shown model.
 */
#include "ui/garage/UIGarage.h"

#include "analytics/FirebaseLogger.h"
#include "data/DataManager.h"
#include "engine/core/Dispatcher.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Utf8.h"
#include "engine/core/World.h"
#include "engine/platform/Random.h"
#include "engine/render/TextFormat.h"
#include "engine/ui/Focus.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/TextInput.h"
#include "engine/ui/UIBuilder.h"
#include "garage/GarageController.h"
#include "garage/UIDragGarage.h"
#include "level/LevelRules.h"
#include "level/ScoreText.h"
#include "shell/RouteController.h"
#include "shell/ShellSeams.h"
#include "shell/UIManager.h"
#include "ui/level/LevelScreens.h"

#include <algorithm>

namespace game {

using namespace engine;

namespace {

constexpr const char* FreeCoinReason = "FREE_COIN";

// Characters that never belong in a name: C0 and C1 controls, DEL, line and paragraph
// separators, the byte-order mark and the bidirectional overrides that could flip the text around
// it, and the replacement character broken UTF-8 decodes to.
bool Unwanted(char32_t c) {
    // Tabs and line breaks fall under the first range, so they are deleted and not turned into
    // spaces: "a", tab, "b" becomes "ab".
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || c == 0xFEFF ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0xFFFD;
}

// Covers the zero-width space 0x200B too, so a name made only of invisible blanks trims down to
// nothing. Blanks inside a name are kept.
bool Space(char32_t c) {
    return c == U' ' || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200B) || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

void Trim(std::u32string& s) {
    // The end goes first. A string of blanks alone is empty after this loop, and the erase below
    // then works on an empty range.
    while (!s.empty() && Space(s.back()))
        s.pop_back();
    const auto first = std::find_if_not(s.begin(), s.end(), Space);
    s.erase(s.begin(), first);
}

void Log(World& world, const std::string& button) {
    const DataManager* dm = DataManager::Instance();
    // Without a profile the click is still logged, with level 0.
    FirebaseLogger::ClickButton(world, button, dm ? dm->_player.currentLevel : 0);
}

} // namespace

int UIGarage::FreeCoinOffer(std::int32_t taken) {
    // Taken 0, 1 and 2 give 2000, 3000 and 4000, and from 3 on it stays at 5000. A negative count
    // is treated as 0, so the offer never drops below 2000.
    return taken < 3 ? 2000 + 1000 * std::max(taken, 0) : 5000;
}

// The order of the checks is the priority. A rule that holds but has no screen is passed over and
// the next one is tried.
WelcomePopup UIGarage::ChooseWelcome(const WelcomeFacts& facts, const WelcomeScreens& screens) {
    if (facts.unlockMode && screens.unlockMode)
        return WelcomePopup::UnlockMode;
    if (facts.showDaily && screens.daily)
        return WelcomePopup::Daily;
    if (facts.dailyGacha <= 0) {
        // Draw 1 means the gacha, anything else the free item. A drawn free item without a screen
        // falls through to the gacha below.
        const WelcomePopup drawn = facts.draw == 1 ? WelcomePopup::Gacha : WelcomePopup::FreeItem;
        if (drawn == WelcomePopup::FreeItem ? screens.freeItem : screens.gacha)
            return drawn;
    }
    return screens.gacha ? WelcomePopup::Gacha : WelcomePopup::None;
}

// Works on code points, so no cut can split a character. Unwanted characters go before trimming,
// because one at the edge would shield the blanks behind it.
std::string UIGarage::CleanName(const std::string& typed) {
    std::u32string name = DecodeUtf8(typed);
    std::erase_if(name, Unwanted);
    Trim(name);
    if (name.size() > static_cast<size_t>(NameMaxCodePoints))
        name.resize(static_cast<size_t>(NameMaxCodePoints));
    // The byte limit can bite well before the character limit: 16 characters of three bytes take
    // 48 bytes, so the loop drops them until 10 remain, at 30 bytes.
    while (!name.empty() && EncodeUtf8(name).size() > static_cast<size_t>(NameMaxBytes))
        name.pop_back();
    // The cuts can leave a blank at the end. Fifteen letters, a space and more letters are cut to
    // 16 code points ending in that space, and this leaves the 15 letters.
    Trim(name);
    return EncodeUtf8(name);
}

void UIGarage::Awake() {
    PopupBase::Awake();
    FocusArea().defaultFocus = driveButton;
    // Listeners are added once. If Awake ran again without this guard, one click would call its
    // handler twice.
    if (hooked)
        return;
    hooked = true;
    auto on = [this](Button* button, void (UIGarage::*handler)()) {
        if (button)
            Listen(button->onClick, [this, handler] { (this->*handler)(); });
    };
    on(freeButton, &UIGarage::OnFreeCoin);
    on(driveButton, &UIGarage::OnDrive);
    on(btnRace, &UIGarage::OnRace);
    on(spinButton, &UIGarage::OnSpin);
    on(worldButton, &UIGarage::OnWorldClass);
    on(settingsButton, &UIGarage::OnSetting);
    on(customizeButton, &UIGarage::OnCustomize);
    on(moreGameButton, &UIGarage::OnMoreGame);
    on(prevButton, &UIGarage::OnPreCar);
    on(nextButton, &UIGarage::OnNextCar);
    if (inputField)
        Listen(inputField->onEndEdit, [this](const std::string& text) { OnChangeName(text); });
}

bool UIGarage::WelcomePending() const {
    // A valid handle alone is not enough, as the routine behind it may no longer be running.
    return welcomeTimer.Valid() && GetWorld().IsRunning(welcomeTimer);
}

void UIGarage::Update() {
    ShowBike();
}

void UIGarage::ShowStart() {
    // Each visit of the screen may drive or race again, whatever happened to the last request.
    loadBanner = false;
    // Done at once so that buttons without a screen are not visible until the queued SetData runs,
    // which repeats it when there is a profile.
    ShowButtons();
    // Looked up when it runs: the screen may be gone by then.
    MainThreadDispatcher::Enqueue([] {
        if (UIGarage* garage = UIManager::GetUI<UIGarage>())
            garage->SetData();
    });
}

void UIGarage::SetData() {
    if (DataManager* dm = DataManager::Instance()) {
        if (inputField)
            inputField->SetText(dm->_player.name, false);
        SetFreeCoin();
        ShowButtons();
    }
    // Race stays disabled until the welcome step in ShowPopup turns it on.
    if (btnRace)
        btnRace->SetInteractable(false);
}

void UIGarage::ShowCompleted() {
    UIManager::ShowPopup<UIDragGarage>(false);
    RouteController* route = RouteController::Instance();
    // After a win the counter plays the gained gold and the welcome step waits 3.5 s instead of 1
    // s, leaving time for the count. Otherwise the counter goes straight to the stored total.
    if (route && route->goldWinLevel > 0 && playerGold) {
        StartRoutine(playerGold->AddCurrency(route->goldWinLevel));
        welcomeTimer = StartRoutine(Welcome(WelcomeDelayAfterGold));
    } else {
        UpdateCurrency();
        welcomeTimer = StartRoutine(Welcome(WelcomeDelay));
    }
}

void UIGarage::HideStart() {
    // A welcome popup due later must not open over the screen the player went to; it comes the
    // next time the garage is shown in this visit.
    if (welcomeTimer.Valid())
        StopRoutine(welcomeTimer);
    welcomeTimer = {};
    UIManager::HidePopup<UIDragGarage>();
    if (inputField)
        inputField->Blur();
}

Routine UIGarage::Welcome(float delay) {
    co_await WaitSeconds(delay);
    // Cleared before the popup opens. If opening it hides the garage, HideStart then finds no
    // timer and does not stop the very routine it is being called from.
    welcomeTimer = {};
    ShowPopup();
}

void UIGarage::UpdateCurrency() {
    DataManager* dm = DataManager::Instance();
    if (dm && playerGold)
        StartRoutine(playerGold->StartAnim(dm->_player.currentGold, false));
}

void UIGarage::ShowPopup() {
    DataManager* dm = DataManager::Instance();
    // Undoes the mark UIClaimCar sets before its custom spin, so a spin opened from the garage is
    // an ordinary one.
    if (dm)
        dm->isLuckySpinCustom = false;
    GarageController* garage = GarageController::Instance();
    if (dm && garage && garage->IsSpamPopup() && Seams(GetWorld()).garageWelcome) {
        // Lowered before anything opens, so the welcome runs once until the flag is raised again,
        // even when no popup is chosen.
        garage->IsSpamPopup(false);
        GarageScreenSlots& slots = Seams(GetWorld()).garage;
        WelcomeFacts facts{.unlockMode = dm->isUnlockMode,
                           .showDaily = dm->ShowDaily(),
                           .dailyGacha = dm->_player.dailyGacha};
        // ChooseWelcome reads the draw only when dailyGacha is 0 or less, so no random number is
        // spent otherwise.
        if (facts.dailyGacha <= 0)
            facts.draw = drawCoin ? drawCoin() : Random::Shared().Range(0, 2);
        // Reduces the hooks to flags, which keeps ChooseWelcome free of screens. It returns only
        // popups whose flag is set, so the calls in the switch need no further check.
        const WelcomeScreens screens{.unlockMode = static_cast<bool>(slots.showUnlockMode),
                                     .daily = static_cast<bool>(slots.showDaily),
                                     .gacha = static_cast<bool>(slots.openGacha),
                                     .freeItem = static_cast<bool>(slots.openFreeItem)};
        switch (ChooseWelcome(facts, screens)) {
        case WelcomePopup::UnlockMode:
            slots.showUnlockMode();
            break;
        case WelcomePopup::Daily:
            slots.showDaily();
            break;
        case WelcomePopup::Gacha:
            slots.openGacha(false);
            break;
        case WelcomePopup::FreeItem:
            slots.openFreeItem();
            break;
        case WelcomePopup::None:
            break;
        }
    }
    // Outside the condition above, so Race opens up on visits without a welcome popup too.
    if (btnRace)
        btnRace->SetInteractable(true);
}

void UIGarage::SetFreeCoin() {
    DataManager* dm = DataManager::Instance();
    // Kept in a field because OnGetFreeCoin pays out exactly this number, the one the label shows.
    freeCoin = FreeCoinOffer(dm ? dm->_player.freeCoin : 0);
    if (txtFree)
        txtFree->SetTextKey("garage.free_gold", {{"amount", FormatN0(freeCoin)}});
}

void UIGarage::OnFreeCoin() {
    Log(GetWorld(), "Garage_FreeCoin");
    // The ad finishes later, so the callback finds the screen by type and the reward is skipped if
    // it is gone.
    RequestReward(GetWorld(), FreeCoinReason, [] {
        if (UIGarage* garage = UIManager::GetUI<UIGarage>())
            garage->OnGetFreeCoin();
    });
}

void UIGarage::OnGetFreeCoin() {
    DataManager* dm = DataManager::Instance();
    if (!dm)
        return;
    // Taken before SetFreeCoin replaces the field with the next offer. With one ad taken the
    // player gets 3000, the count becomes 2 and the label moves on to 4000.
    const int amount = freeCoin;
    dm->_player.currentGold = AddGold(dm->_player.currentGold, amount);
    ++dm->_player.freeCoin;
    // The profile is saved before the counter starts to move; the animation is display only.
    dm->Save();
    if (playerGold)
        StartRoutine(playerGold->AddCurrency(amount));
    SetFreeCoin();
}

void UIGarage::OnNextCar() {
    if (GarageController* garage = GarageController::Instance())
        garage->NextCar();
}

void UIGarage::OnPreCar() {
    if (GarageController* garage = GarageController::Instance())
        garage->PreCar();
}

void UIGarage::OnSetting() {
    Log(GetWorld(), "Garage_Setting");
    if (auto& open = Seams(GetWorld()).garage.openSettings)
        open();
}

// A null result leaves the guard as it was. After a non-null one the caller must either leave the
// screen or lift the guard, or Drive and Race would both stay dead until the next ShowStart.
DataManager* UIGarage::TakeRunRequest() {
    DataManager* dm = DataManager::Instance();
    if (loadBanner || !dm)
        return nullptr;
    loadBanner = true;
    return dm;
}

void UIGarage::OnDrive() {
    DataManager* dm = TakeRunRequest();
    if (!dm)
        return;
    // Logged only after the guard has let the request through, so repeated taps count once.
    Log(GetWorld(), "Garage_Drive");
    if (auto& open = Seams(GetWorld()).garage.openLevelSelect) {
        // Classic: from another mode it resumes at its furthest open level, in classic the level
        // the player is on stays. The guard is lifted when the garage shows again.
        if (dm->CurrentMode() != static_cast<std::int32_t>(LEVEL_MODE::CLASSIC))
            dm->SetCurrentMode(static_cast<std::int32_t>(LEVEL_MODE::CLASSIC));
        open(static_cast<int>(LEVEL_MODE::CLASSIC));
        return;
    }
    // No level select yet: straight into the level the profile is on.
    StartRun();
}

void UIGarage::OnRace() {
    DataManager* dm = TakeRunRequest();
    if (!dm)
        return;
    Log(GetWorld(), "Garage_Race");
    // Race is open from the garage by design, whatever the mode's own unlock says: its first
    // level is opened so the level select agrees.
    const auto race = static_cast<std::int32_t>(LEVEL_MODE::RACE);
    // A mode that is missing or has no levels is skipped, as front() on an empty list is
    // undefined.
    if (LevelMode* mode = dm->GetMode(race); mode && !mode->levels.empty())
        mode->levels.front().Unlock = true;
    dm->SetCurrentMode(race);
    StartRun();
}

void UIGarage::StartRun() {
    RouteController* route = RouteController::Instance();
    // Sampled before StartLevel, because afterwards a running transition could be either the old
    // one or ours. The guard stays set only if none ran before and one runs now. Without a route
    // busy is true, which also keeps the test below from using the null pointer.
    const bool busy = !route || route->TransitionRunning();
    if (route)
        route->StartLevel();
    // Refused (another transition is running): the buttons must not stay dead.
    if (busy || !route->TransitionRunning())
        loadBanner = false;
}

void UIGarage::StartLevel(int levelId) {
    DataManager* dm = DataManager::Instance();
    if (!dm)
        return;
    dm->SetCurrentMode(static_cast<std::int32_t>(LEVEL_MODE::CLASSIC));
    // Set after the mode, since switching modes can move the current level and the requested one
    // has to win.
    dm->_player.currentLevel = levelId;
    if (RouteController* route = RouteController::Instance())
        route->StartLevel();
}

// Passes false to the same hook that the claim popup calls with true.
void UIGarage::OnSpin() {
    Log(GetWorld(), "Garage_Spin");
    if (auto& open = Seams(GetWorld()).garage.openGacha)
        open(false);
}

void UIGarage::OnWorldClass() {
    Log(GetWorld(), "Garage_World");
    if (auto& open = Seams(GetWorld()).garage.openWorldClass)
        open();
}

void UIGarage::OnMoreGame() {
    Log(GetWorld(), "More_Game");
    if (auto& open = Seams(GetWorld()).garage.openMoreGames)
        open();
}

void UIGarage::OnCustomize() {
    Log(GetWorld(), "Garage_Customize");
    if (auto& open = Seams(GetWorld()).garage.openCustomize)
        open();
}

void UIGarage::OnChangeName(const std::string& text) {
    DataManager* dm = DataManager::Instance();
    if (!dm)
        return;
    const std::string name = CleanName(text);
    // An empty result keeps the old name, and an unchanged one is not saved again. The field is
    // rewritten either way, so typing "  Max  " leaves "Max" in it and clearing it brings the
    // stored name back.
    if (!name.empty() && name != dm->_player.name) {
        dm->_player.name = name;
        dm->Save();
    }
    if (inputField)
        inputField->SetText(dm->_player.name, false);
}

void UIGarage::ShowButtons() {
    const GarageScreenSlots& slots = Seams(GetWorld()).garage;
    auto show = [](Button* button, bool visible) {
        if (button)
            button->GetObject().SetActive(visible);
    };
    const DataManager* dm = DataManager::Instance();
    show(spinButton, static_cast<bool>(slots.openGacha));
    show(worldButton, static_cast<bool>(slots.openWorldClass));
    show(settingsButton, static_cast<bool>(slots.openSettings));
    show(customizeButton, static_cast<bool>(slots.openCustomize));
    // Needs more than a screen: the remote config must allow it, and without a profile it stays
    // hidden.
    show(moreGameButton, static_cast<bool>(slots.openMoreGames) && dm && dm->_player.remoteConfig.MoreGame);
    // The side column closes up over the hidden ones, from the top.
    float y = SideTop;
    // With all four visible they sit at 240, 80, -80 and -240. If the world button is hidden,
    // customize takes 80 and more games -80. The settings button is not part of this column.
    for (Button* button : {spinButton, worldButton, customizeButton, moreGameButton})
        if (button && button->GetObject().ActiveSelf()) {
            if (auto* rect = button->GetObject().GetComponent<RectTransform>())
                rect->anchoredPosition.y = y;
            y -= SideStep;
        }
}

// Called every frame from Update, so the labels are written only when the model or its lock state
// differs from the last one shown. A shown custom item takes precedence over the car.
void UIGarage::ShowBike() {
    GarageController* garage = GarageController::Instance();
    const CarModel* car = garage ? garage->CurrentCar : nullptr;
    const CustomModel* item = garage ? garage->ShownCustom() : nullptr;
    const void* model = item ? static_cast<const void*>(item) : static_cast<const void*>(car);
    const bool locked = item ? !item->Unlock : (car && !car->Unlock);
    if (model == shownModel && locked == shownLocked)
        return;
    // Remembering the lock state beside the model makes an unlock refresh the badge while the same
    // model stays on show.
    shownModel = model;
    shownLocked = locked;
    if (bikeName)
        bikeName->SetText(item ? item->Name : car ? car->Name : std::string());
    if (lockBadge)
        lockBadge->SetActive(locked);
    // Past this point the model is locked, which implies that an item or a car exists, so the
    // reads of `car` below need no null check.
    if (!locked || !lockPrice)
        return;
    const PRICE_TYPE type = item ? item->UnlockType : car->UnlockType;
    const std::int32_t price = item ? item->Price : car->Price;
    std::string text;
    const char* icon = Icon::Coin;
    // Ads and cards have their own price fields; a gem price uses the common one and differs from
    // gold only in its icon.
    switch (type) {
    case PRICE_TYPE::ADS:
        text = FormatN0(item ? item->PriceAds : car->PriceAds);
        icon = Icon::Play;
        break;
    case PRICE_TYPE::CARD:
        text = FormatN0(item ? item->PriceCard : car->PriceCard);
        icon = Icon::Cart;
        break;
    case PRICE_TYPE::GEM:
        icon = Icon::Diamond;
        [[fallthrough]];
    default:
        text = FormatN0(price);
        break;
    }
    lockPrice->SetText(text);
    if (lockPriceIcon)
        lockPriceIcon->SetText(icon);
}

} // namespace game
