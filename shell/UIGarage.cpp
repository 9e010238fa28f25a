/*
 * Connects the garage's buttons to their actions and fills its labels from DataManager. Awake
 * hooks the clicks, and each enabling runs Refresh, which pulls the current values rather than
 * listening for changes. Labels and buttons left null are skipped.
 */
#include "shell/UIGarage.h"

#include "data/DataManager.h"
#include "engine/core/Log.h"
#include "engine/render/TextFormat.h"
#include "engine/ui/Focus.h"
#include "engine/ui/Label.h"
#include "engine/ui/Selectable.h"
#include "shell/RouteController.h"
#include "shell/ShellSeams.h"

namespace game {

using namespace engine;

void UIGarage::Awake() {
    PopupBase::Awake();
    // The flag keeps a repeated Awake from adding a second listener, which would run the action
    // twice per click.
    if (driveButton && !hooked) {
        hooked = true;
        // The slot is looked up at click time, so a level select registered after Awake is still
        // found.
        Listen(driveButton->onClick, [this] {
            // Drive opens the level select of the classic mode where there is one.
            if (auto& openLevelSelect = Seams(GetWorld()).garage.openLevelSelect)
                openLevelSelect(static_cast<int>(LEVEL_MODE::CLASSIC));
            else if (RouteController* route = RouteController::Instance())
                route->StartLevel();
        });
    }
    if (settingsButton && !settingsHooked) {
        settingsHooked = true;
        Listen(settingsButton->onClick, [this] {
            if (onSettings)
                onSettings();
            else
                engine::Log::Warning("[UIGarage] no settings panel to open");
        });
    }
    FocusArea().defaultFocus = driveButton;
}

void UIGarage::OnEnable() {
    PopupBase::OnEnable();
    Refresh();
}

void UIGarage::Refresh() {
    DataManager* dm = DataManager::Instance();
    // Without a DataManager the labels keep the text they had.
    if (!dm)
        return;
    if (goldText)
        goldText->SetText(FormatN0(dm->_player.currentGold));
    if (modeText) {
        LevelMode* mode = dm->GetMode(dm->CurrentMode());
        // A mode with no entry is shown by its number: mode 7 passes "7" to the string table.
        if (mode)
            modeText->SetText(mode->Name);
        else
            modeText->SetTextKey("shell.garage.mode", {{"mode", std::to_string(dm->CurrentMode())}});
    }
    if (levelText) {
        LevelModel* level = dm->CurrentLevel();
        // With no current level model, the level number in the player's data is shown instead.
        levelText->SetTextKey("shell.garage.level",
                              {{"level", std::to_string(level ? level->ID : dm->_player.currentLevel)}});
    }
}

} // namespace game
