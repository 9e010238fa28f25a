#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

#include <cstdint>

namespace engine {
class Dropdown;
class Label;
class Object;
} // namespace engine

namespace game {

struct PlayerModel;

// The hidden admin panel for testing on a machine: free gold, a jump to any classic level and
// unlock-all. It only exists in debug builds or when the debug keys are switched on
// (DebugKeysAllowed), and its panel shows exactly while the data manager's DebugMode is on.
class DebugManager : public engine::Behaviour, public engine::Singleton<DebugManager> {
public:
    static constexpr std::int32_t GoldGift = 10000;

    // The level list (option i is level i + 1 of the classic mode) and the panel.
    engine::Dropdown* ddLevel = nullptr;
    engine::Object* GameAdmin = nullptr;
    // The balance shown on the panel (optional).
    engine::Label* goldText = nullptr;

    // The gold was changed (the garage's counter refreshes), and a level was chosen (it starts in
    // CLASSIC).
    engine::Event<> OnAddCurrency;
    engine::Event<int> OnSelectLevel;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    // Shows GameAdmin exactly while DebugMode is on.
    void SetDebugMode();
    void ChangeDebugMode();
    // +10000 gold, never past the largest balance; not saved (the next save writes it).
    void OnCurrency();
    // The chosen level, kept within the classic mode's levels.
    void OnLevel();
    // Every bike, rider, helmet, wheel and level unlocked, told and saved; nothing without a data
    // manager.
    void UnlockAll();

private:
    void ShowGold();
    // One option per classic level, once the catalogue is loaded.
    void FillLevels();
    PlayerModel* _player = nullptr;
};

} // namespace game
