/*
 * Runs one lucky box from opening to garage: it fills the cards, counts the box, deals, and on
 * closing pays out and leaves after a second. Payment may be asked for twice, by OnClose and again
 * by HideStart, and relies on the dealer ignoring the second call.
 */
#include "ui/rewards/UILuckyBox.h"

#include "data/DataManager.h"
#include "engine/core/World.h"
#include "engine/ui/Focus.h"
#include "engine/ui/Selectable.h"
#include "ui/level/LevelScreens.h"
#include "ui/rewards/RewardWidgets.h"
#include "ui/rewards/UILuckyCard.h"

namespace game {

using namespace engine;

void UILuckyBox::Awake() {
    PopupBase::Awake();
    if (hooked || !luckyGacha)
        return;
    hooked = true;
    // Claim and close end the box the same way.
    for (Button* button : {luckyGacha->btnClaim, luckyGacha->btnClose})
        if (button)
            Listen(button->onClick, [this] { OnClose(); });
    FocusArea().backButton = luckyGacha->btnClose;
}

void UILuckyBox::ShowStart() {
    PopupBase::ShowStart();
    OnShowStart();
}

void UILuckyBox::OnShowStart() {
    closing = false;
    // The fill reads gachaCount before ShowCard counts this box, so it sees the boxes opened
    // earlier.
    if (luckyGacha && !luckyGacha->InitAtStart)
        luckyGacha->InitGacha();
    StartRoutine(DealLater());
}

Routine UILuckyBox::DealLater() {
    co_await WaitSeconds(0.5f);
    ShowCard();
}

void UILuckyBox::ShowCard() {
    if (DataManager* dm = DataManager::Instance()) {
        CountOne(dm->_player.gachaCount);
        dm->Save();
    }
    if (luckyGacha)
        luckyGacha->StartSpin();
}

void UILuckyBox::ShowCompleted() {
    PopupBase::ShowCompleted();
    // Undone in HideStart; the two calls have to stay paired.
    CoverNativeBanner(GetWorld(), true);
}

void UILuckyBox::HideStart() {
    PopupBase::HideStart();
    CoverNativeBanner(GetWorld(), false);
    // Sent away by another screen: the box still pays out (once).
    if (luckyGacha)
        luckyGacha->OnClose();
}

void UILuckyBox::OnClose() {
    // Claim, close and repeated presses all arrive here; the flag lets one garage routine start
    // per opening.
    if (closing)
        return;
    closing = true;
    if (luckyGacha)
        luckyGacha->OnClose();
    StartRoutine(ShowGarage());
}

Routine UILuckyBox::ShowGarage() {
    co_await WaitSeconds(1.0f);
    Hide([] { BackToGarage(); });
}

} // namespace game
