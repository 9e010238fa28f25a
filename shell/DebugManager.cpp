/*
 * Backs a test panel that edits the data manager's live profile and raises events for whoever must
 * react. Enabling the panel or flipping DebugMode leads to SetDebugMode, which shows or hides the
 * panel object, fills the level list and refreshes the gold text. The data manager is fetched anew
 * on each call, and without one the profile is left alone and no event is raised.
 */
#include "shell/DebugManager.h"

#include "data/DataManager.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/TextFormat.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Label.h"
#include "engine/ui/Strings.h"
#include "shell/UIToast.h"

#include <algorithm>

namespace game {

void DebugManager::Awake() {
    // The newest panel takes over; it lets go when it is destroyed, so the pointer never dangles.
    ClaimInstance(engine::SingletonRule::LastWins);
}

void DebugManager::OnEnable() {
    if (DataManager* dm = DataManager::Instance())
        _player = &dm->_player;
    SetDebugMode();
}

void DebugManager::OnDestroy() {
    ReleaseInstance();
}

void DebugManager::SetDebugMode() {
    DataManager* dm = DataManager::Instance();
    if (!dm)
        return;
    if (GameAdmin)
        GameAdmin->SetActive(dm->DebugMode);
    FillLevels();
    ShowGold();
}

void DebugManager::FillLevels() {
    DataManager* dm = DataManager::Instance();
    LevelMode* classic = dm ? dm->GetMode(static_cast<std::int32_t>(LEVEL_MODE::CLASSIC)) : nullptr;
    // An equal count means the list is already filled, so later refreshes keep the entry picked in
    // it; a different count rebuilds it.
    if (!ddLevel || !classic || ddLevel->Options().size() == classic->levels.size())
        return;
    std::vector<std::string> options;
    for (std::size_t i = 1; i <= classic->levels.size(); ++i)
        options.push_back(engine::Tr(GetWorld(), "debug.level", {{"level", std::to_string(i)}}));
    ddLevel->SetOptions(std::move(options));
    // Levels count from 1 and options from 0: currentLevel 5 selects option 4, and in a mode of 20
    // levels a currentLevel of 25 is held to option 19.
    ddLevel->SetValue(
        std::clamp(dm->_player.currentLevel - 1, 0, static_cast<int>(classic->levels.size()) - 1), false);
}

void DebugManager::ChangeDebugMode() {
    if (DataManager* dm = DataManager::Instance())
        dm->DebugMode = !dm->DebugMode;
    SetDebugMode();
}

void DebugManager::OnCurrency() {
    DataManager* dm = DataManager::Instance();
    if (!dm)
        return;
    // Repeated gifts stop at the largest balance instead of wrapping into debt.
    dm->_player.currentGold = AddGold(dm->_player.currentGold, GoldGift);
    ShowGold();
    OnAddCurrency.Raise();
}

void DebugManager::OnLevel() {
    DataManager* dm = DataManager::Instance();
    if (!dm)
        return;
    LevelMode* classic = dm->GetMode(static_cast<std::int32_t>(LEVEL_MODE::CLASSIC));
    const int count = classic ? static_cast<int>(classic->levels.size()) : 0;
    if (count <= 0)
        return;
    // Without a list the index is 0, which means level 1. The clamp also turns an index of -1 into
    // level 1.
    const int index = ddLevel ? ddLevel->Value() : 0;
    const int id = std::clamp(index + 1, 1, count);
    // Set before the event is raised, so listeners that read the profile already find the new
    // level there.
    dm->_player.currentLevel = id;
    OnSelectLevel.Raise(id);
}

void DebugManager::UnlockAll() {
    DataManager* dm = DataManager::Instance();
    if (!dm)
        return;
    dm->UnlockAllCar();
    dm->UnlockAllChar();
    dm->UnlockAllHelmet();
    dm->UnlockAllWheel();
    dm->UnlockAllLevel();
    UIToast::Toast(engine::Tr(GetWorld(), "debug.unlock_all_done"), UIToast::DefaultDuration);
    // Comes after the five unlocks, so that what is written includes them all.
    dm->Save();
}

void DebugManager::ShowGold() {
    DataManager* dm = DataManager::Instance();
    if (goldText && dm)
        goldText->SetText(
            engine::Tr(GetWorld(), "debug.gold", {{"gold", engine::FormatN0(dm->_player.currentGold)}}));
}

} // namespace game
