/*
 * Fills a popup with one button per promoted game and animates them in. Awake filters the
 * catalogue and keeps the buttons that were made; at each showing ShowStart shrinks them and
 * ShowCompleted scales them up in turn. A tap hands the package id held in the button's model to
 * the store links.
 */
#include "ui/startup/UIMoreGame.h"

#include "data/DataManager.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/tween/ObjectTweens.h"
#include "engine/ui/Focus.h"
#include "engine/ui/Label.h"
#include "engine/ui/Selectable.h"
#include "shell/UIManager.h"
#include "ui/startup/StoreLinks.h"

namespace game {

using namespace engine;

void MoreGameButton::Awake() {
    if (!_button)
        _button = GetObject().GetComponent<Button>();
    // The flag keeps a repeated Awake from adding a second listener, which would open the store
    // page twice per tap.
    if (_button && !hooked) {
        hooked = true;
        Listen(_button->onClick, [this] { OnMoreGame(); });
    }
}

void MoreGameButton::SetData(const CustomModel& model) {
    gameModel = model;
    if (gameName)
        gameName->SetText(model.Name);
}

void MoreGameButton::OnMoreGame() {
    if (!gameModel.Description.empty())
        StoreLinks::Of(GetWorld()).OpenStorePage(gameModel.Description);
}

void UIMoreGame::Awake() {
    PopupBase::Awake();
    DataManager* dm = DataManager::Instance();
    const Catalogues* catalogues = dm ? dm->AuthoredCatalogues() : nullptr;
    if (catalogues && makeButton && content) {
        for (const CustomModel& game : catalogues->moreGames.listItems) {
            // An entry without an id is skipped silently, while a malformed id is logged.
            if (game.Description.empty())
                continue;
            if (!ValidPackageId(game.Description)) {
                Log::Warning("[MoreGame] \"" + EscapeForLog(game.Name) +
                             "\" has no valid package id; left out");
                continue;
            }
            // The index counts buttons kept so far, not catalogue entries, so skipped games leave
            // no gap in the row.
            if (MoreGameButton* button = makeButton(content, game, static_cast<int>(buttons.size()))) {
                button->SetData(game);
                buttons.push_back(button);
            }
        }
    }
    if (btnClose)
        Listen(btnClose->onClick, [this] { OnClose(); });
    FocusArea().backButton = btnClose;
    FocusArea().defaultFocus =
        buttons.empty() ? static_cast<Selectable*>(btnClose) : buttons.front()->_button;
}

void UIMoreGame::OnClose() {
    Hide();
}

void UIMoreGame::ShowStart() {
    for (MoreGameButton* button : buttons) {
        // A scale tween left over from an earlier showing would otherwise go on working against
        // the reset below.
        DOKill(button->GetObject());
        button->GetObject().SetLocalScale({0.1f, 0.0f, 1.0f});
    }
}

void UIMoreGame::ShowCompleted() {
    // The third button (i = 2) waits 0.45 s and is full size at 0.65 s; the fourth starts at 0.6
    // s, so neighbours overlap slightly.
    for (size_t i = 0; i < buttons.size(); ++i)
        DOScale(buttons[i]->GetObject(), 1.0f, PopTime)
            .SetEase(Ease::OutCubic)
            .SetDelay(Stagger * static_cast<float>(i + 1));
}

} // namespace game
