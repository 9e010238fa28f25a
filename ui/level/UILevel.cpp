/*
 * Runs the level select: it works out pages, fills a small set of reusable buttons and turns pages
 * by arrow or swipe. ShowStart reads the profile's mode and level, loads the page and sets the
 * starting pose; ShowCompleted then plays the entrance, and HideStart puts the play button back. A
 * page turn swaps the buttons' contents while the grid is slid aside, and isMoved blocks further
 * turns until it is back. A level button writes its level to the profile before RouteController
 * starts it; the play button starts the level already there.
 */
#include "ui/level/UILevel.h"

#include "data/DataManager.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/tween/ObjectTweens.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/DragSurface.h"
#include "engine/ui/Focus.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Strings.h"
#include "engine/ui/UITweens.h"
#include "shell/RouteController.h"
#include "shell/ShellSeams.h"
#include "shell/UIGarage.h"
#include "shell/UIManager.h"
#include "shell/UIToast.h"

#include <algorithm>
#include <vector>

namespace game {

using namespace engine;

namespace levelgrid {

// Levels below 1 count as level 1. Subtracting one before the division keeps level 6 on page 1 (5
// / 6 + 1) and puts level 7 on page 2 (6 / 6 + 1).
int PageOfLevel(int level) {
    return (std::max(level, 1) - 1) / PerPage + 1;
}

// Rounds up: 12 levels give 11 / 6 + 1 = 2 pages and 13 give 3. The result is at least 1, so
// clamping a page to 1..PageCount has a valid range.
int PageCount(int levels) {
    return (std::max(levels, 1) - 1) / PerPage + 1;
}

// Slots count from 0: page 2, slot 0 gives 6 + 0 + 1 = 7. The result may lie past the end of the
// mode, so LoadData compares it with the level count.
int LevelInSlot(int page, int slot) {
    return (page - 1) * PerPage + slot + 1;
}

// A drag to the right, say from 100 to 120, gives -1. Both comparisons are strict, so a move of
// exactly 15 turns nothing.
int SwipeTurn(float startX, float x) {
    if (x - startX > SwipeThreshold)
        return -1;
    if (startX - x > SwipeThreshold)
        return 1;
    return 0;
}

} // namespace levelgrid

namespace {

void StartCurrentLevel() {
    if (RouteController* route = RouteController::Instance())
        route->StartLevel();
    else
        Log::Warning("[UILevel] no boot controller to start the level with");
}

// A null parent gives an empty list, so callers can loop over the result without a check.
std::vector<Object*> ChildrenOf(const Object* parent) {
    std::vector<Object*> out;
    for (std::size_t i = 0; parent && i < parent->ChildCount(); ++i)
        out.push_back(parent->Child(i));
    return out;
}

int LevelCount(const LevelMode* mode) {
    return mode ? static_cast<int>(mode->levels.size()) : 0;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// One level button.

bool LevelItem::SetLevelData(int levelId) {
    // Items are made at run time, so the button is hooked on first use rather than on waking.
    if (button && !hooked) {
        // LoadData calls this again for each page, and a second subscription would run the handler
        // twice per click. The handler reads currentId when clicked, so one subscription serves
        // whatever level the button shows.
        hooked = true;
        Listen(button->onClick, [this] { OnSelectLevel(); });
    }
    currentId = levelId;
    DataManager* dm = DataManager::Instance();
    CurrentLevel = dm ? dm->GetLevel(levelId) : nullptr;
    if (txtLevel)
        txtLevel->SetText(std::to_string(levelId));
    if (!CurrentLevel)
        return false;
    // dm is not null here, because CurrentLevel can only have come from it. Debug mode opens a
    // locked level without changing its Unlock flag.
    const bool locked = !CurrentLevel->Unlock && !dm->DebugMode;
    if (button)
        button->SetInteractable(!locked);
    if (Current)
        Current->SetActive(!locked && levelId == dm->_player.currentLevel);
    if (Stars)
        Stars->SetActive(!locked);
    if (Lock)
        Lock->SetActive(locked);
    if (LockIcon)
        LockIcon->SetActive(locked);
    if (!locked && Stars) {
        // With Star at 2, children 0 and 1 get starOn and child 2 gets starOff. A child without a
        // label still uses up an index.
        int j = 0;
        for (Object* star : ChildrenOf(Stars)) {
            if (auto* label = star->GetComponentInChildren<Label>(true)) {
                const StarLook& look = j < CurrentLevel->Star ? starOn : starOff;
                label->SetText(look.glyph);
                label->color = look.color;
            }
            ++j;
        }
    }
    return true;
}

// Reads the flags afresh, so a level unlocked since the page was filled counts as playable.
bool LevelItem::Playable() const {
    DataManager* dm = DataManager::Instance();
    return dm && CurrentLevel && (CurrentLevel->Unlock || dm->DebugMode);
}

void LevelItem::OnSelectLevel() {
    DataManager* dm = DataManager::Instance();
    if (!dm || !Playable()) {
        Log::Warning("[UILevel] level " + std::to_string(currentId) + " is locked");
        return;
    }
    // Must come before the start, since StartLevel is not told which level to run.
    dm->_player.currentLevel = currentId;
    StartCurrentLevel();
}

// ---------------------------------------------------------------------------------------------
// The level select.

void UILevel::Awake() {
    PopupBase::Awake();
    if (hooked)
        return;
    hooked = true;
    if (raceButton)
        Listen(raceButton->onClick, [this] { OnSelectLevel(); });
    if (btnPrev)
        Listen(btnPrev->onClick, [this] { PrevPage(); });
    if (btnNext)
        Listen(btnNext->onClick, [this] { NextPage(); });
    if (btnClose)
        Listen(btnClose->onClick, [this] { OnClose(); });
    if (btnModes)
        Listen(btnModes->onClick, [this] {
            // Looked up at the click; when the hook is not set, the click does nothing.
            if (auto& open = Seams(GetWorld()).garage.openWorldClass)
                open();
        });
    if (swipeArea) {
        Listen(swipeArea->onBeginDrag, [this](const PointerEventData& e) {
            clickPosX = e.position.x;
            dragTurned = false;
        });
        Listen(swipeArea->onDrag, [this](const PointerEventData& e) {
            // One page a swipe, and none while a page is still moving.
            if (isMoved || dragTurned)
                return;
            // Measured from where the drag began, not from the last event, so a slow drag adds up
            // until it passes the threshold.
            const int turn = levelgrid::SwipeTurn(clickPosX, e.position.x);
            if (turn != 0) {
                // Set even when the turn ends in a bounce, so the rest of the same drag cannot
                // start another.
                dragTurned = true;
                Turn(turn);
            }
        });
    }
    FocusArea().backButton = btnClose;
}

// The remainder picks the column and the division the row; y falls with each row. With the default
// sizes slot 4 is column 1, row 1: x = 180 + 220 = 400, y = -100 - 256 = -356.
Vec2 UILevel::SlotPosition(int slot) const {
    return {startX + sizeX * static_cast<float>(slot % levelgrid::Columns),
            startY - sizeY * static_cast<float>(slot / levelgrid::Columns)};
}

// Has to match the delays in ShowCompleted: 0.2 s per child, hidden ones included, 0.25 s for the
// last child to grow and 0.25 s for the play button to slide. Six children give 1.7 s.
float UILevel::EntranceLength() const {
    const std::size_t children = levelContent ? levelContent->ChildCount() : 0;
    return 0.2f * static_cast<float>(children) + 0.25f + 0.25f;
}

bool UILevel::Settled() const {
    if (isMoved)
        return false;
    // Without a tween manager or a play button, isMoved alone decides.
    TweenManager* tweens = TweenSystem::Of(GetWorld());
    return !tweens || !btnRace || !tweens->IsTweening(btnRace->GetComponent<RectTransform>());
}

// Makes buttons in slot order and only within the level count, so a child's index is its slot. A
// mode of 8 levels first shown on page 2 makes two buttons; page 1 later adds the other four.
void UILevel::LoadData() {
    if (!levelContent)
        return;
    const int count = LevelCount(CurrentMode);
    for (int s = 0; s < levelgrid::PerPage; ++s) {
        const int n = levelgrid::LevelInSlot(currentPage, s);
        Object* child = levelContent->Child(static_cast<std::size_t>(s));
        if (!child) {
            if (n > count || !makeItem)
                continue;
            child = makeItem(levelContent);
            if (!child)
                continue;
            // Set only when the button is made, because it stays in this slot on later pages.
            child->GetComponent<RectTransform>()->anchoredPosition = SlotPosition(s);
        }
        auto* item = child->GetComponent<LevelItem>();
        // A slot past the end of the mode, or whose level the catalogue lacks, stays hidden.
        const bool shown = n <= count && item && item->SetLevelData(n);
        child->SetActive(shown);
    }
    RefreshHeader();
}

void UILevel::RefreshHeader() {
    if (txtPage)
        txtPage->SetText(std::to_string(currentPage) + " / " + std::to_string(maxPage));
    if (txtTitle)
        txtTitle->SetText(CurrentMode ? CurrentMode->Name : std::string());
    if (txtStars && CurrentMode) {
        // Each level counts for 0 to 3 stars, so the sum cannot pass the total: levels with 3, 2
        // and 0 stars read "5 / 9".
        int stars = 0;
        for (const LevelModel& level : CurrentMode->levels)
            stars += std::clamp(level.Star, 0, 3);
        txtStars->SetText(std::to_string(stars) + " / " + std::to_string(3 * CurrentMode->levels.size()));
    }
    // With several pages both arrows stay visible even on the first and last page, where a press
    // bounces the grid.
    if (btnPrev)
        btnPrev->GetObject().SetActive(maxPage > 1);
    if (btnNext)
        btnNext->GetObject().SetActive(maxPage > 1);
}

void UILevel::ShowStart() {
    ++showCount;
    if (btnModes)
        btnModes->GetObject().SetActive(static_cast<bool>(Seams(GetWorld()).garage.openWorldClass));
    TweenManager* tweens = TweenSystem::Of(GetWorld());
    if (btnRace) {
        // A tween still running would go on moving the button after it is placed here.
        if (tweens)
            tweens->Kill(btnRace->GetComponent<RectTransform>());
        RectTransform* rect = btnRace->GetComponent<RectTransform>();
        // The rest position is read from the button itself, which relies on HideStart having put
        // it back. From a rest at 200 the button starts at 804 - 4 = 800.
        btnRacePos = rect->anchoredPosition.x;
        rect->anchoredPosition.x = btnRacePos + 600.0f;
    }
    if (levelContent) {
        if (tweens)
            tweens->Kill(levelContent->GetComponent<RectTransform>());
        levelContent->GetComponent<RectTransform>()->anchoredPosition.x = 0.0f;
    }
    // Clears a turn cut short by the kill above; a flag left set would block later turns.
    isMoved = false;
    DataManager* dm = DataManager::Instance();
    if (dm && dm->dataLoaded) {
        currentPage = levelgrid::PageOfLevel(dm->_player.currentLevel);
        CurrentMode = dm->GetMode(dm->CurrentMode());
        if (!CurrentMode)
            Log::Warning("[UILevel] there is no mode " + std::to_string(dm->CurrentMode()));
        maxPage = levelgrid::PageCount(LevelCount(CurrentMode));
        // The current level may lie past the end of the mode: level 20 asks for page 4, but a mode
        // of 8 levels has 2, so page 2 is shown.
        currentPage = std::clamp(currentPage, 1, maxPage);
        LoadData();
        if (levelContent)
            for (Object* child : ChildrenOf(levelContent)) {
                if (tweens)
                    tweens->Kill(child);
                child->SetLocalScale(Vec3(0.1f, 0.0f, 1.0f));
            }
    }
    // Has to follow LoadData, because ItemFor finds only buttons filled for the shown page.
    FocusCurrent();
}

void UILevel::ShowCompleted() {
    if (!levelContent)
        return;
    // Starting at 1 makes the first button wait 0.2 s and the sixth 1.2 s. Change these times
    // together with EntranceLength.
    int k = 1;
    for (Object* child : ChildrenOf(levelContent)) {
        DOScale(*child, Vec3(1.0f), 0.25f)
            .SetEase(Ease::OutCubic)
            .SetDelay(0.2f * static_cast<float>(k))
            .SetUpdate(true);
        ++k;
    }
    if (btnRace)
        DOAnchorPosX(*btnRace->GetComponent<RectTransform>(), btnRacePos, 0.25f)
            .SetEase(Ease::OutBack)
            .SetDelay(0.2f * static_cast<float>(levelContent->ChildCount()) + 0.25f)
            .SetUpdate(true);
}

void UILevel::HideStart() {
    // The play button goes back to rest, so the next showing slides it in from the same place.
    if (btnRace) {
        if (TweenManager* tweens = TweenSystem::Of(GetWorld()))
            tweens->Kill(btnRace->GetComponent<RectTransform>());
        btnRace->GetComponent<RectTransform>()->anchoredPosition.x = btnRacePos;
    }
}

// Falls back to the play button when the current level is on another page or cannot be played.
void UILevel::FocusCurrent() {
    DataManager* dm = DataManager::Instance();
    LevelItem* current = dm ? ItemFor(dm->_player.currentLevel) : nullptr;
    if (current && current->button && current->Playable())
        FocusArea().defaultFocus = current->button;
    else
        FocusArea().defaultFocus = raceButton;
}

LevelItem* UILevel::ItemFor(int levelId) const {
    if (!levelContent)
        return nullptr;
    // Hidden buttons are passed over, since they can still carry the currentId of an earlier page.
    for (Object* child : ChildrenOf(levelContent))
        if (child->ActiveSelf())
            if (auto* item = child->GetComponent<LevelItem>(); item && item->currentId == levelId)
                return item;
    return nullptr;
}

void UILevel::NextPage(bool /*sound*/) {
    Turn(1);
}

void UILevel::PrevPage(bool /*sound*/) {
    Turn(-1);
}

void UILevel::Turn(int direction) {
    if (isMoved || !levelContent)
        return;
    // Set before any tween starts; each way out of the turn, bounce and tweenless change included,
    // has to clear it again.
    isMoved = true;
    // The page stays inside 1..maxPage whatever came before.
    if ((direction > 0 && currentPage >= maxPage) || (direction < 0 && currentPage <= 1)) {
        currentPage = std::clamp(currentPage, 1, std::max(maxPage, 1));
        Bounce(direction);
        return;
    }
    RectTransform* rect = levelContent->GetComponent<RectTransform>();
    // The grid leaves against the direction and returns from the other side: for +1 it slides to
    // -1100, jumps to +1100, then slides to 0.
    const float out = -static_cast<float>(direction) * deltaMoveX;
    TweenHandle slideOut = DOAnchorPosX(*rect, out, timeMove).SetUpdate(true);
    if (!slideOut) {
        // No tweens in this world: the page changes at once.
        currentPage += direction;
        LoadData();
        isMoved = false;
        return;
    }
    slideOut.OnComplete([this, rect, direction] {
        rect->anchoredPosition.x = static_cast<float>(direction) * deltaMoveX;
        currentPage = std::clamp(currentPage + direction, 1, maxPage);
        LoadData();
        DOAnchorPosX(*rect, 0.0f, timeMove).SetUpdate(true).OnComplete([this] { isMoved = false; });
    });
}

// Pushes the grid 100 units the way a turn would go and lets it spring back, with no page change.
// At the last page, +1 moves it to -100 and back to 0.
void UILevel::Bounce(int direction) {
    RectTransform* rect = levelContent->GetComponent<RectTransform>();
    TweenHandle push =
        DOAnchorPosX(*rect, -100.0f * static_cast<float>(direction), timeMoveStop).SetUpdate(true);
    if (!push) {
        isMoved = false;
        return;
    }
    push.OnComplete([this, rect] {
        DOAnchorPosX(*rect, 0.0f, timeMoveStop).SetEase(Ease::OutBack).SetUpdate(true).OnComplete([this] {
            isMoved = false;
        });
    });
}

void UILevel::OnSelectLevel() {
    DataManager* dm = DataManager::Instance();
    if (!dm)
        return;
    // Taken from the profile, not from the grid, so it works whichever page is shown.
    LevelModel* level = dm->GetLevel(dm->_player.currentLevel);
    if (!level || (!level->Unlock && !dm->DebugMode)) {
        // Only an open level starts (any level in debug mode).
        Log::Warning("[UILevel] level " + std::to_string(dm->_player.currentLevel) + " of mode " +
                     std::to_string(dm->CurrentMode()) + " is locked");
        UIToast::Toast(Tr(GetWorld(), "levelselect.locked"), UIToast::DefaultDuration);
        return;
    }
    StartCurrentLevel();
}

void UILevel::OnClose() {
    UIManager::ShowPopup<UIGarage>({}, {}, 0.0f, true);
}

} // namespace game
