/*
 * Drives the list of modes, the announcement of a newly opened mode and a notice that sends the
 * player back to level 1. The list fills one entry per mode and EnterMode is the shared gate: both
 * an entry and the announcement go through it before moving on. An entry then opens the level
 * select, whereas the announcement starts the level directly. Theme data is loaded once per popup
 * and used to pick each mode's picture.
 */
#include "ui/level/UIWorldClass.h"

#include "data/DataManager.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/Focus.h"
#include "engine/ui/Label.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Strings.h"
#include "packages/terrain/ThemeFile.h"
#include "shell/RouteController.h"
#include "shell/UIGarage.h"
#include "shell/UIManager.h"
#include "ui/level/UILevel.h"

#include <algorithm>

namespace game {

using namespace engine;

// Either the stored flag or the count of unlocked levels is enough, so a mode can be playable
// before any of its own levels is open. EnterMode deals with that case.
bool ModePlayable(const LevelMode& mode, int totalLevelUnlock) {
    return mode.Unlock || DataManager::ModeOpensByLevels(mode, totalLevelUnlock);
}

// For modes opened by levels, Price holds a level count, not money: a Price of 20 puts "20" into
// the text. Other modes get an empty string.
std::string ModeRequirement(World& world, const LevelMode& mode) {
    if (mode.UnlockType != PRICE_TYPE::LEVEL || mode.Price <= 0)
        return {};
    return Tr(world, "levelselect.unlock_at", {{"level", std::to_string(mode.Price)}});
}

// Returns false, with the profile untouched, for a missing or closed mode. On success the mode has
// been opened if needed and made current, so callers can go straight on to its levels.
bool EnterMode(DataManager& dm, int modeId) {
    LevelMode* mode = dm.GetMode(modeId);
    if (!mode) {
        Log::Warning("[WorldClass] there is no mode " + std::to_string(modeId));
        return false;
    }
    if (!ModePlayable(*mode, dm.TotalLevelUnlock())) {
        Log::Warning("[WorldClass] mode " + std::to_string(modeId) + " is not open yet");
        return false;
    }
    // Playable by the levels the player has open, but never opened: its first level opens now,
    // and is saved, before the player rides it.
    const bool anyOpen =
        std::any_of(mode->levels.begin(), mode->levels.end(), [](const LevelModel& l) { return l.Unlock; });
    if (!anyOpen) {
        dm.levels.UnlockMode(modeId, false);
        Log::Info("[WorldClass] mode " + std::to_string(modeId) + " opened");
        dm.Save();
    }
    // A player already in this mode on an open level keeps that level. The mode is set again only
    // when the current level is missing or still locked, as it can be just after the mode opened.
    if (dm.CurrentMode() != modeId) {
        dm.SetCurrentMode(modeId);
    } else if (LevelModel* level = dm.GetLevel(dm._player.currentLevel); !level || !level->Unlock) {
        dm.SetCurrentMode(modeId);
    }
    return true;
}

namespace {

// Picks the lowest ID, so the order of the vector does not matter. A mode without levels gives
// null, and callers then leave the picture alone.
const LevelModel* FirstLevelOf(const LevelMode& mode) {
    const LevelModel* first = nullptr;
    for (const LevelModel& level : mode.levels)
        if (!first || level.ID < first->ID)
            first = &level;
    return first;
}

void ToGarage() {
    UIManager::ShowPopup<UIGarage>({}, {}, 0.0f, true);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// One entry of the list.

bool UIWorldTheme::Playable() const {
    DataManager* dm = DataManager::Instance();
    return dm && CurrentMode && ModePlayable(*CurrentMode, dm->TotalLevelUnlock());
}

// Returns false when the mode does not exist, and the list then hides the entry. Safe to repeat is
// not assumed of the click: see the subscription below.
bool UIWorldTheme::SetThemeData(int themeID) {
    currentId = themeID;
    DataManager* dm = DataManager::Instance();
    CurrentMode = dm ? dm->GetMode(themeID) : nullptr;
    if (!CurrentMode)
        return false;
    if (txtName)
        txtName->SetText(CurrentMode->Name);
    if (imgBG && themes)
        if (const LevelModel* first = FirstLevelOf(*CurrentMode))
            if (imgBG->picture.Empty())
                imgBG->picture = PictureOfLevel(*first, *themes);
    // Counts open levels and sums stars, each level giving 0 to 3: levels with 3, 2 and 0 stars
    // add 5.
    int open = 0, stars = 0;
    for (const LevelModel& level : CurrentMode->levels) {
        open += level.Unlock ? 1 : 0;
        stars += std::clamp(level.Star, 0, 3);
    }
    if (txtProgress)
        txtProgress->SetText(Tr(GetWorld(), "levelselect.mode_progress",
                                {{"open", std::to_string(open)},
                                 {"levels", std::to_string(CurrentMode->levels.size())},
                                 {"stars", std::to_string(stars)}}));
    // Entries are reused between showings, so both branches set the button and the requirement
    // panel; a mode that has opened since must lose its old notice.
    const bool playable = Playable();
    if (playable) {
        if (Required)
            Required->SetActive(false);
        if (btnRace) {
            btnRace->GetObject().SetActive(true);
            // Attached exactly once, however often the list is filled.
            raceClick = btnRace->onClick.Subscribe([this] { OnSelectTheme(); });
        }
    } else {
        if (txtRequired && CurrentMode->UnlockType == PRICE_TYPE::LEVEL)
            txtRequired->SetText(ModeRequirement(GetWorld(), *CurrentMode));
        if (Required)
            Required->SetActive(true);
        if (btnRace)
            btnRace->GetObject().SetActive(false);
    }
    return true;
}

// The level select is shown only after EnterMode succeeds, because it reads the current mode from
// the profile.
void UIWorldTheme::OnSelectTheme() {
    DataManager* dm = DataManager::Instance();
    if (!dm || !EnterMode(*dm, currentId))
        return;
    UIManager::ShowPopup<UILevel>({}, {}, 0.0f, true);
}

// ---------------------------------------------------------------------------------------------
// The list.

void UIWorldClass::Awake() {
    PopupBase::Awake();
    if (hooked)
        return;
    hooked = true;
    if (btnClose)
        Listen(btnClose->onClick, [this] { OnClose(); });
    FocusArea().backButton = btnClose;
}

void UIWorldClass::ShowStart() {
    DataManager* dm = DataManager::Instance();
    if (!Content || !dm)
        return;
    if (themes.empty())
        themes = LoadGameThemes();
    Selectable* focus = nullptr;
    for (int id = FirstListedMode; id <= LastListedMode; ++id) {
        // An entry's place in the list follows from its mode: the first listed mode takes child 0,
        // the next child 1.
        const auto k = static_cast<std::size_t>(id - FirstListedMode);
        // An entry exists exactly when its mode does.
        const bool exists = dm->GetMode(id) != nullptr;
        Object* child = Content->Child(k);
        if (!child && exists && makeEntry)
            child = makeEntry(Content);
        if (!child)
            continue;
        auto* entry = child->GetComponent<UIWorldTheme>();
        // Entries borrow the popup's themes, so this has to be set before SetThemeData looks for a
        // picture, and the popup must outlive them.
        if (entry)
            entry->themes = &themes;
        const bool shown = exists && entry && entry->SetThemeData(id);
        child->SetActive(shown);
        // The first playable entry takes the focus; with none, it goes to the close button.
        if (shown && !focus && entry->Playable())
            focus = entry->btnRace;
    }
    FocusArea().defaultFocus = focus ? focus : btnClose;
}

// Finds the entry by the mode it was last filled with, hidden entries included.
UIWorldTheme* UIWorldClass::EntryFor(int modeId) const {
    if (!Content)
        return nullptr;
    for (std::size_t i = 0; i < Content->ChildCount(); ++i)
        if (auto* entry = Content->Child(i)->GetComponent<UIWorldTheme>();
            entry && entry->currentId == modeId)
            return entry;
    return nullptr;
}

void UIWorldClass::OnClose() {
    ToGarage();
}

// ---------------------------------------------------------------------------------------------
// The announcement of a newly opened mode.

void UIUnlockMode::Awake() {
    PopupBase::Awake();
    if (hooked)
        return;
    hooked = true;
    if (btnRace)
        Listen(btnRace->onClick, [this] { OnRace(); });
    if (btnClose)
        Listen(btnClose->onClick, [this] { OnClose(); });
    FocusArea().defaultFocus = btnRace;
    FocusArea().backButton = btnClose;
}

void UIUnlockMode::ShowStart() {
    DataManager* dm = DataManager::Instance();
    if (!dm)
        return;
    // The classic mode (0) is open from the start and never announced: 0 means none.
    ModeUnlocked = dm->modeToUnlock > 0 ? dm->GetMode(dm->modeToUnlock) : nullptr;
    if (!ModeUnlocked)
        return;
    // Consumes the request, so the same mode is not announced at the next showing.
    dm->modeToUnlock = 0;
    dm->isUnlockMode = false;
    if (txtName)
        txtName->SetText(ModeUnlocked->Name);
    if (themes.empty())
        themes = LoadGameThemes();
    if (imgBg)
        if (const LevelModel* first = FirstLevelOf(*ModeUnlocked))
            imgBg->picture = PictureOfLevel(*first, themes);
}

void UIUnlockMode::OnRace() {
    DataManager* dm = DataManager::Instance();
    // The mode must be entered before the route starts, since StartLevel takes no mode or level.
    // Each failure ends in the garage, so the button never leaves the player stuck here.
    if (!dm || !ModeUnlocked || !EnterMode(*dm, ModeUnlocked->ID)) {
        ToGarage();
        return;
    }
    if (RouteController* route = RouteController::Instance())
        route->StartLevel();
    else
        ToGarage();
}

void UIUnlockMode::OnClose() {
    ToGarage();
}

// ---------------------------------------------------------------------------------------------
// The notice.

void UINotify::Awake() {
    PopupBase::Awake();
    if (hooked)
        return;
    hooked = true;
    if (btnDone)
        Listen(btnDone->onClick, [this] { OnDone(); });
    FocusArea().defaultFocus = btnDone;
    FocusArea().backButton = btnDone;
}

void UINotify::OnDone() {
    if (DataManager* dm = DataManager::Instance()) {
        // Saved before the popup hides, so the reset to level 1 is stored by the time the garage
        // is prepared.
        dm->_player.currentLevel = 1;
        dm->Save();
    }
    // The garage is prepared from the callback given to Hide, which captures nothing and so does
    // not rely on this popup still existing.
    Hide([] {
        if (RouteController* route = RouteController::Instance())
            route->PrepareGarage();
    });
}

} // namespace game
