/*
 * Deals the lucky box's cards, turns them over on a tap and adds up what they gave. InitGacha
 * fills lstReward and resets the totals, Deal creates the cards from it, and a tap leads through
 * OnClickCard and ShowCard to Turn, which grants the reward and then reports back to the dealer.
 * Cards write into the dealer's totals, and OnClose announces those totals once and clears them.
 * Tweens change just the numbers flip and dealScale; LateUpdate turns these into scale and visible
 * side.
 */
#include "ui/rewards/UILuckyCard.h"

#include "data/DataManager.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/tween/ObjectTweens.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "level/LevelRules.h"
#include "shell/AudioController.h"
#include "shell/RouteController.h"
#include "shell/UIInit.h"
#include "shell/UIToast.h"
#include "ui/level/LevelScreens.h"
#include "ui/rewards/RewardRules.h"
#include "ui/rewards/RewardWidgets.h"
#include "ui/rewards/UIGacha.h"

#include <cmath>

namespace game {

using namespace engine;

// ---- One card.

void UICardItem::Awake() {
    Hook();
}

void UICardItem::Hook() {
    // While the button is still missing hooked stays false, so a later call can try again; once
    // hooked, a second call cannot add a second listener.
    if (hooked || !button)
        return;
    hooked = true;
    Listen(button->onClick, [this] { OnClickCard(); });
}

// Video callbacks hold their own share of this flag, so they can still read it after the card
// itself is gone.
void UICardItem::OnDestroy() {
    *alive = false;
}

void UICardItem::Start() {
    // The random part keeps cards dealt close together from bobbing in step; a Value of 0.5 gives
    // a wait of 2.25 seconds.
    StartRoutine(IdleAfter(1.5f + 1.5f * Random::Shared().Value()));
}

Routine UICardItem::IdleAfter(float seconds) {
    co_await WaitRealSeconds(seconds);
    idle = true;
    // Measuring from this moment starts the sine in Update at 0, so the card does not jump when it
    // begins to bob.
    idleSince = GetWorld().Time().RealTimeSinceStart();
}

void UICardItem::Update() {
    // The face-down card breathes while it waits to be picked.
    if (CardShow && idle && !turning && !cardShow) {
        const double t = GetWorld().Time().RealTimeSinceStart() - idleSince;
        // Swings 6 units either way, one full swing in about 2.6 seconds.
        const float bob = static_cast<float>(std::sin(t * 2.4)) * 6.0f;
        CardShow->SetLocalPosition(Vec3(0.0f, bob, 0.0f));
    }
}

void UICardItem::LateUpdate() {
    // The cosine fakes a turn by width: flip 0 gives 1, 0.25 about 0.71, 0.5 gives 0 and 1 gives 1
    // again. The sides swap at 0.5, where the card is thinnest and the change does not show.
    const float edge = std::fabs(std::cos(flip * 3.14159265f));
    const bool faceUp = flip >= 0.5f;
    if (CardShow)
        CardShow->SetActive(!faceUp);
    if (CardHide)
        CardHide->SetActive(faceUp);
    // The floor of 0.02 keeps the width from reaching zero at the edge.
    GetObject().SetLocalScale(Vec3(dealScale * std::max(0.02f, edge), dealScale, 1.0f));
}

void UICardItem::SetCardItem(const RewardModel& reward, UILuckyCard* dealer) {
    // Cards are dealt into a live scene, where they wake before their parts are set.
    Hook();
    currentReward = reward;
    uiLuckyCard = dealer;
    cardShow = false;
    cardShowing = false;
    turning = false;
    flip = 0.0f;
    if (AdsButton)
        AdsButton->SetActive(false);
    if (Thumb)
        Thumb->Show(reward);
    if (txtName) {
        if (reward.Type == REWARD_TYPE::GOLD)
            txtName->SetTextKey("rewards.gacha.gold");
        else
            txtName->SetText(reward.Name);
    }
    if (txtNumber) {
        if (reward.Type == REWARD_TYPE::CARD)
            txtNumber->SetText("X" + std::to_string(reward.Value));
        else if (reward.Type == REWARD_TYPE::GOLD)
            txtNumber->SetText(std::to_string(reward.Value));
    }
}

void UICardItem::OnClickCard() {
    if (cardShowing || turning || cardShow || !uiLuckyCard)
        return;
    // Set before the video is requested, so further taps are ignored while the answer is pending.
    cardShowing = true;
    UILuckyCard* dealer = uiLuckyCard;
    if (dealer->freeSpin > 0) {
        ShowCard([dealer] { dealer->OnShowCardComplete(); });
        return;
    }
    // Turned only when the video was watched to the end; until the box is dealt again a card whose
    // video did not finish stays as it is.
    RequestReward(GetWorld(), RewardReason::LUCKY_BOX, [this, dealer, alive = alive] {
        // The flag must be tested first: GetObject may not be touched once the card is destroyed.
        if (*alive && GetObject().ActiveInHierarchy())
            ShowCard([dealer] { dealer->OnShowCardComplete(); });
    });
}

void UICardItem::ShowCard(std::function<void()> callback) {
    if (turning || cardShow)
        return;
    if (AdsButton)
        AdsButton->SetActive(false);
    OnCardShowComplete = std::move(callback);
    turning = true;
    StartRoutine(Turn());
}

Routine UICardItem::Turn() {
    if (AudioController* audio = AudioController::Instance())
        audio->ClaimReward();
    DataManager* dm = DataManager::Instance();
    // The reward is granted and saved before the animation, so leaving the box in mid-turn does
    // not lose it.
    if (uiLuckyCard && dm) {
        if (currentReward.Type == REWARD_TYPE::CARD) {
            rewards::CountLuckyCard(*dm, currentReward);
            uiLuckyCard->totalBlueprint = AddGold(uiLuckyCard->totalBlueprint, currentReward.Value);
        } else if (currentReward.Type == REWARD_TYPE::GOLD && currentReward.Value > 0) {
            // Gold reaches the balance here; totalGold only remembers the sum for the closing
            // message and the garage.
            uiLuckyCard->totalGold = AddGold(uiLuckyCard->totalGold, currentReward.Value);
            dm->_player.currentGold = AddGold(dm->_player.currentGold, currentReward.Value);
        }
        dm->Save();
    }
    if (TweenManager* tweens = TweenSystem::Of(GetWorld())) {
        TweenLink::Ensure(GetObject(), *tweens, this);
        // The card is the tweens' target so that InitGacha can kill them by card. The small settle
        // from 1.12 to 1 waits 0.45 seconds, just as long as the turn lasts.
        tweens->FromTo(0.0f, 1.0f, 0.45f, [this](float v) { flip = v; })
            .SetEase(Ease::InOutSine)
            .SetUpdate(true)
            .SetTarget(this);
        tweens->FromTo(1.12f, 1.0f, 0.1f, [this](float v) { dealScale = v; })
            .SetDelay(0.45f)
            .SetUpdate(true)
            .SetTarget(this);
    } else {
        flip = 1.0f;
    }
    co_await WaitRealSeconds(0.2f);
    if (AudioController* audio = AudioController::Instance())
        audio->Play("sfx/flip");
    // Together with the 0.2 seconds before the sound the turn takes timeShowCard in all: 0.2 + 1.3
    // = 1.5 by default.
    co_await WaitRealSeconds(timeShowCard - 0.2f);
    flip = 1.0f;
    // The state must be final before the callback runs, because the dealer then calls
    // ShowAdsButton on its cards and this one has to count as shown.
    cardShow = true;
    cardShowing = false;
    turning = false;
    if (OnCardShowComplete) {
        // Moved to a local first, so the member is already free if the callback sets a new one.
        std::function<void()> done = std::move(OnCardShowComplete);
        OnCardShowComplete = {};
        done();
    }
}

void UICardItem::ShowAdsButton() {
    if (AdsButton)
        AdsButton->SetActive(!cardShow);
}

// ---- The dealer.

void UILuckyCard::InitGacha() {
    // The tweens hold bare card pointers, so they have to be killed before the cards are
    // destroyed.
    if (TweenManager* tweens = TweenSystem::Of(GetWorld()))
        for (UICardItem* card : cards)
            tweens->Kill(card);
    for (UICardItem* card : cards)
        World::Destroy(&card->GetObject());
    cards.clear();
    lstBlueprint.clear();
    freeSpin = maxFreeSpin;
    totalGold = 0;
    totalBlueprint = 0;
    closed = false;
    if (btnClose)
        btnClose->GetObject().SetActive(false);
    if (btnClaim)
        btnClaim->GetObject().SetActive(false);
    DataManager* dm = DataManager::Instance();
    if (!dm) {
        // An empty list makes Deal take its branch for nothing to deal, which still offers the
        // close button.
        lstReward.clear();
        return;
    }
    rewards::LuckyCardFill fill = rewards::FillLuckyCards(
        *dm, cardData, rewards.listItems, dm->_player.gachaCount, checkEnoughBlueprint, random);
    countBlueprint = fill.owned;
    // Copied before the next line moves the list away; swapping the two would leave lstBlueprint
    // without its entries.
    lstBlueprint = fill.offered;
    lstReward = std::move(fill.offered);
}

void UILuckyCard::StartSpin() {
    StartRoutine(Deal());
}

Routine UILuckyCard::Deal() {
    const int count = std::min(numCard, static_cast<int>(lstReward.size()));
    if (count == 0) {
        // Nothing to deal: the box can only be closed.
        if (btnClose)
            btnClose->GetObject().SetActive(true);
        co_return;
    }
    for (int i = 0; i < count; ++i) {
        if (!CardTemplate || !content)
            co_return;
        UICardItem* card = CardTemplate(content);
        card->SetCardItem(lstReward[static_cast<std::size_t>(i)], this);
        // Centres the row on the content: with a spacing of 330, three cards stand at -330, 0 and
        // 330, two at -165 and 165.
        if (auto* rect = card->GetObject().GetComponent<RectTransform>())
            rect->anchoredPosition = {
                (static_cast<float>(i) - 0.5f * static_cast<float>(count - 1)) * spacing, 0.0f};
        cards.push_back(card);
        if (TweenManager* tweens = TweenSystem::Of(GetWorld())) {
            TweenLink::Ensure(card->GetObject(), *tweens, card);
            tweens->FromTo(0.0f, 1.0f, 0.25f, [card](float v) { card->SetDealScale(v); })
                .SetEase(Ease::OutBack)
                .SetUpdate(true)
                .SetTarget(card);
        }
        if (AudioController* audio = AudioController::Instance())
            audio->Play("sfx/flip");
        co_await WaitRealSeconds(0.15f);
    }
}

void UILuckyCard::OnShowCardComplete() {
    // Turns that finish with no free spin left skip this, so they do not schedule the buttons
    // again.
    if (freeSpin > 0) {
        --freeSpin;
        StartRoutine(ShowButtons());
    }
    for (UICardItem* card : cards)
        card->ShowAdsButton();
}

Routine UILuckyCard::ShowButtons() {
    co_await WaitRealSeconds(1.0f);
    if (btnClaim)
        btnClaim->GetObject().SetActive(true);
    if (btnClose)
        btnClose->GetObject().SetActive(true);
}

bool UILuckyCard::ButtonsShown() const {
    return btnClaim && btnClaim->GetObject().ActiveSelf();
}

void UILuckyCard::OnClose() {
    if (closed)
        return;
    closed = true;
    // This is only the amount passed to the garage; Turn has already added the gold to the
    // balance.
    if (totalGold > 0)
        if (RouteController* route = RouteController::Instance())
            route->goldWinLevel = AddGold(route->goldWinLevel, totalGold);
    if (UIInit* init = UIInit::Instance())
        init->OnClaimRewardLuckyBox(totalGold, totalBlueprint);
    else if (std::string text = UIInit::LuckyBoxText(totalGold, totalBlueprint); !text.empty())
        UIToast::Toast(text, UIToast::DefaultDuration);
    totalGold = 0;
    totalBlueprint = 0;
    if (DataManager* dm = DataManager::Instance())
        dm->Save();
}

} // namespace game
