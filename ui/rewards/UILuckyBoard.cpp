/*
 * Builds a ring of reward tiles, runs a highlight round it and hands the reward of the tile it
 * stops on to the subscribers. InitGacha has to come first, because StartSpin needs both tiles and
 * rewards. StartSpin settles the winner before the Spin routine moves anything, so the run only
 * displays a result already known. The popup rebuilds the board and subscribes when it opens, lets
 * go when it hides, and grants the reward in OnWon.
 */
#include "ui/rewards/UILuckyBoard.h"

#include "data/DataManager.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/TextFormat.h"
#include "engine/ui/Focus.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIImage.h"
#include "level/LevelRules.h"
#include "shell/AudioController.h"
#include "shell/UIGarage.h"
#include "shell/UIManager.h"
#include "ui/rewards/RewardRules.h"
#include "ui/rewards/RewardWidgets.h"

#include <algorithm>

namespace game {

using namespace engine;

void UILuckyBoard::InitGacha() {
    // A copy: the board's offer must not change when the working table does.
    lstReward = rewards.listItems;
    for (BoardTile& tile : tiles)
        World::Destroy(tile.object);
    tiles.clear();
    lit = -1;
    if (!BoardItem || !BoardContent)
        return;
    const int count = rewards::BoardTileCount(NumInRow);
    for (int k = 0; k < count; ++k) {
        BoardTile tile = BoardItem(BoardContent);
        if (!tile.object)
            continue;
        auto* rect = tile.object->GetComponent<RectTransform>();
        // The first tile's size serves the whole ring, so the positions fit only tiles of equal
        // size.
        if (k == 0 && rect) {
            itemWidth = rect->sizeDelta.x;
            itemHeight = rect->sizeDelta.y;
        }
        if (rect)
            rect->anchoredPosition =
                rewards::BoardTilePosition(k, NumInRow, {itemWidth, itemHeight}, ItemSpace);
        if (k < static_cast<int>(lstReward.size()))
            SetBoardItem(lstReward[static_cast<std::size_t>(k)], tile);
        SetFocus(false, tile);
        tiles.push_back(tile);
    }
}

void UILuckyBoard::SetBoardItem(const RewardModel& reward, BoardTile& tile) {
    if (tile.amount)
        tile.amount->SetText(reward.Type == REWARD_TYPE::CARD ? "X" + std::to_string(reward.Value)
                                                              : FormatN0(reward.Value));
    if (tile.picture)
        tile.picture->Show(reward);
}

void UILuckyBoard::SetFocus(bool focus, BoardTile& tile) {
    if (tile.highlight)
        tile.highlight->color = focus ? focusColor : normalColor;
}

int UILuckyBoard::FixedReward() {
    Log::Warning("[UILuckyBoard] the board has no fixed reward; tile 1 stands for it");
    return 1;
}

void UILuckyBoard::StartSpin() {
    if (spinning || tiles.empty() || lstReward.empty())
        return;
    const int tileCount = static_cast<int>(tiles.size());
    int result = randomReward ? random.Range(0, tileCount) : 1;
    // The tile the highlight stops on must hold a reward.
    const int last = std::min(tileCount, static_cast<int>(lstReward.size())) - 1;
    // With 10 tiles and 6 rewards last is 5, so a draw of 8 is pulled back to 5; with a single
    // tile the fixed 1 becomes 0. Spin relies on this as well, since a result outside the ring
    // would keep its loop running for ever.
    gachaAward = std::clamp(result, 0, last);
    StartRoutine(Spin(laps, gachaAward));
}

Routine UILuckyBoard::Spin(int rounds, int result) {
    spinning = true;
    steps = 0;
    const int count = static_cast<int>(tiles.size());
    int p = 0, lap = 0;
    // A lap is counted when tile 0 lights. With 10 tiles, 4 rounds and result 1, tile 0 lights for
    // the fourth time at step 31, p becomes 1 and the loop ends. Result 0 takes 40 steps, because
    // the fourth lap must run out before p is 0 again.
    while (lap < rounds || p != result) {
        if (p == 0)
            ++lap;
        for (int i = 0; i < count; ++i)
            SetFocus(i == p, tiles[static_cast<std::size_t>(i)]);
        lit = p;
        ++steps;
        if (AudioController* audio = AudioController::Instance())
            audio->Play("sfx/tick");
        p = (p + 1) % count;
        co_await WaitRealSeconds(0.05f);
    }
    // The loop ends before it lights the result, so the highlight still sits one tile short here.
    for (int i = 0; i < count; ++i)
        SetFocus(i == result, tiles[static_cast<std::size_t>(i)]);
    lit = result;
    // Cleared before the event is raised, so a listener finds the board idle and may start another
    // spin.
    spinning = false;
    // A copy, so a listener that refills lstReward does not pull the reward from under the others.
    const RewardModel won = lstReward[static_cast<std::size_t>(gachaAward)];
    OnSpinComplete.Raise(won);
}

// ---- Its popup.

void UILuckyBoardPopup::Awake() {
    PopupBase::Awake();
    if (hooked)
        return;
    hooked = true;
    if (btnGo)
        Listen(btnGo->onClick, [this] {
            if (board && !board->Spinning()) {
                // Locked until OnWon unlocks it when the spin has paid out.
                btnGo->SetInteractable(false);
                board->StartSpin();
            }
        });
    if (btnClose) {
        Listen(btnClose->onClick, [this] {
            if (!board || !board->Spinning())
                Hide([] { UIManager::ShowPopup<UIGarage>(true); });
        });
        FocusArea().backButton = btnClose;
    }
    FocusArea().defaultFocus = btnGo;
}

void UILuckyBoardPopup::ShowStart() {
    PopupBase::ShowStart();
    if (board) {
        board->InitGacha();
        // Paired with the reset in HideStart, so one opening of the popup leads to one grant per
        // spin.
        won = board->OnSpinComplete.Subscribe([this](const RewardModel& r) { OnWon(r); });
    }
    if (btnGo)
        btnGo->SetInteractable(true);
    if (txtResult)
        txtResult->SetText("");
}

void UILuckyBoardPopup::HideStart() {
    PopupBase::HideStart();
    won = {};
}

void UILuckyBoardPopup::OnWon(const RewardModel& reward) {
    DataManager* dm = DataManager::Instance();
    if (dm) {
        if (reward.Type == REWARD_TYPE::GOLD)
            dm->_player.currentGold = AddGold(dm->_player.currentGold, reward.Value);
        else
            rewards::GrantGachaCard(*dm, nullptr, reward);
        // Saved before the sound and the text, so the reward is stored by the time the player sees
        // it.
        dm->Save();
    }
    if (AudioController* audio = AudioController::Instance())
        audio->Play("sfx/win");
    if (txtResult)
        txtResult->SetText(reward.Type == REWARD_TYPE::GOLD ? "+" + FormatN0(reward.Value) : reward.Name);
    if (btnGo)
        btnGo->SetInteractable(true);
}

} // namespace game
