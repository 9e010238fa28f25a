/*
 * Runs the lucky spin from tap to payout. OnSpin starts the wheel directly or asks for a rewarded
 * video whose callback starts it. The wheel's events then come back through OnSpinStart and
 * OnSpinComplete, and GiveAward grants the reward, saves and plays the card. The flags
 * spinAvaiable, spinning and runningAward together decide which buttons work, so RefreshButtons
 * has to follow a change to them. Gold won is added to the balance at once and also summed in
 * totalGoldCollect, which PayOut hands to the route when the popup leaves.
 */
#include "ui/rewards/UIGacha.h"

#include "data/DataManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Focus.h"
#include "engine/ui/Label.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Strings.h"
#include "engine/ui/UIParticles.h"
#include "level/LevelRules.h"
#include "level/ScoreText.h"
#include "shell/AudioController.h"
#include "shell/RouteController.h"
#include "shell/UIGarage.h"
#include "shell/UIManager.h"
#include "ui/level/LevelScreens.h"
#include "ui/rewards/IGacha.h"
#include "ui/rewards/RewardRules.h"
#include "ui/rewards/RewardWidgets.h"

#include <cmath>

namespace game {

using namespace engine;

namespace {

// Clears a flag however the routine that set it ends: done, cut short, or stopped with its popup.
struct FlagGuard {
    // Must outlive the guard, which writes through it on destruction; GiveAward points it at a
    // member of the popup that runs the routine.
    bool* flag;
    ~FlagGuard() { *flag = false; }
};

} // namespace

void UIGacha::Awake() {
    PopupBase::Awake();
    if (hooked)
        return;
    hooked = true;
    if (TurnButton)
        Listen(TurnButton->onClick, [this] { OnSpin(); });
    if (closeButton) {
        Listen(closeButton->onClick, [this] { OnClose(); });
        FocusArea().backButton = closeButton;
    }
    FocusArea().defaultFocus = TurnButton;
}

void UIGacha::OnDestroy() {
    *alive = false;
    // The shared flag is cleared first, so a video callback that arrives from here on does not
    // touch the popup.
    PopupBase::OnDestroy();
}

bool UIGacha::ItemSpin() const {
    DataManager* dm = DataManager::Instance();
    return dm && dm->isLuckySpinCustom;
}

// Asks the garage's callback when there is one. Otherwise it offers the player's current bike, on
// whatever tab a fresh ShownItem starts with.
ShownItem UIGacha::Shown() const {
    if (shownItem)
        return shownItem();
    ShownItem shown;
    if (DataManager* dm = DataManager::Instance())
        shown.car = dm->CurrentCar();
    return shown;
}

// Points at the flag inside the shown bike's or item's own record, not at a copy. Null means that
// nothing is shown or that the tab has no such flag.
bool* UIGacha::ShownFreeSpin() const {
    const ShownItem shown = Shown();
    if (shown.tab == CUSTOMIZE_SELECT::Car)
        return shown.car ? &shown.car->FreeSpinCustom : nullptr;
    if (shown.tab == CUSTOMIZE_SELECT::Char || shown.tab == CUSTOMIZE_SELECT::Helmet)
        return shown.custom ? &shown.custom->FreeSpinCustom : nullptr;
    return nullptr;
}

void UIGacha::ShowStart() {
    PopupBase::ShowStart();
    // A spin or a presentation cut short by the last closing never resumes.
    runningAward = false;
    // Both flags are cleared before the buttons are refreshed below, or a spin cut short would
    // leave the spin and close buttons locked.
    spinning = false;
    StopAllRoutines();
    if (luckyGacha)
        luckyGacha->ResetSpin();
    ResetCard();
    spinAvaiable = true;
    totalGoldCollect = 0;
    if (scoreText)
        scoreText->SetValue(0);
    if (txtTitle)
        txtTitle->SetTextKey(ItemSpin() ? "rewards.gacha.itemTitle" : "rewards.gacha.title");
    OnShowStart();
    SetAdsImage();
    RefreshButtons();
}

void UIGacha::OnShowStart() {
    // A wheel marked InitAtStart is left alone here; the others are filled at each show.
    if (luckyGacha && !luckyGacha->InitAtStart)
        luckyGacha->InitGacha();
}

void UIGacha::ResetCard() {
    if (RewardPanel)
        RewardPanel->SetActive(false);
    cardScale = 0.0f;
    cardTurn = -180.0f;
    // The card's tweens carry this popup as their target, so this stops them all and none writes
    // cardScale or cardTurn after the reset.
    if (TweenManager* tweens = TweenSystem::Of(GetWorld()))
        tweens->Kill(this);
}

void UIGacha::SetAdsImage() {
    if (!iconVideo)
        return;
    if (ItemSpin()) {
        const CUSTOMIZE_SELECT tab = Shown().tab;
        if (tab == CUSTOMIZE_SELECT::Car || tab == CUSTOMIZE_SELECT::Char ||
            tab == CUSTOMIZE_SELECT::Helmet) {
            bool* freeSpin = ShownFreeSpin();
            // A free spin still open on the shown item hides the video badge; a used one shows it.
            iconVideo->SetActive(!(freeSpin && *freeSpin));
        }
        return;
    }
    iconVideo->SetActive(!_player || _player->dailyGacha <= 0);
}

void UIGacha::ShowCompleted() {
    PopupBase::ShowCompleted();
    CoverNativeBanner(GetWorld(), true);
    if (luckyGacha) {
        // The wheel is listened to only from here until HideStart. Assigning over the members
        // replaces any earlier subscription, so a result is not handled twice.
        spinStartSub = luckyGacha->OnSpinStart.Subscribe([this] { OnSpinStart(); });
        spinCompleteSub =
            luckyGacha->OnSpinComplete.Subscribe([this](const RewardModel& r) { OnSpinComplete(r); });
    }
}

void UIGacha::HideStart() {
    PopupBase::HideStart();
    spinStartSub = {};
    spinCompleteSub = {};
    CoverNativeBanner(GetWorld(), false);
    // Whatever sends this popup away (its close button or another screen taking over), the gold
    // won here reaches the garage's fly-in and every grant is on disk.
    PayOut();
}

void UIGacha::PayOut() {
    // OnClose pays out and HideStart does so again. The first call zeroes the sum, so the second
    // skips this block and leaves goldWinLevel as it was: 50 gold won stays 50.
    if (totalGoldCollect > 0) {
        if (RouteController* route = RouteController::Instance())
            route->goldWinLevel = totalGoldCollect;
    }
    totalGoldCollect = 0;
    if (scoreText)
        scoreText->SetValue(0);
    if (DataManager* dm = DataManager::Instance())
        dm->Save();
}

void UIGacha::Update() {
    if (!ShowTick || !IsShow())
        return;
    DataManager* dm = DataManager::Instance();
    if (!dm)
        return;
    // The cooldown runs TimeTick seconds from the last spin: with the default 30, a look 12
    // seconds later finds 18 seconds left.
    const std::int64_t end = timeSpin.ticks + static_cast<std::int64_t>(TimeTick * DateTime::TicksPerSecond);
    timeRemain = end - dm->Now().ticks;
    if (timeRemain <= 0) {
        timeRemain = 0;
        // Only the step from waiting to available refreshes the buttons, not every frame after it.
        if (!spinAvaiable) {
            spinAvaiable = true;
            RefreshButtons();
        }
    } else if (logDebug) {
        const std::int64_t s = timeRemain / DateTime::TicksPerSecond;
        Log::Info("[UIGache] Time spin remain: " + std::to_string(s / 3600) + " hours, " +
                  std::to_string(s / 60 % 60) + " minutes, " + std::to_string(s % 60) + " seconds.");
    }
    if (txtTick)
        txtTick->SetText(TimeSpanText(timeRemain));
}

void UIGacha::LateUpdate() {
    if (!Reward)
        return;
    // The canvas lays boxes out flat, so the card's turn about y shows as its width narrowing
    // to an edge and widening again.
    const float turn = std::cos(cardTurn * 3.14159265f / 180.0f);
    Reward->SetLocalEulerAngles(Vec3(0.0f, cardTurn, 0.0f));
    // At -180 and 0 degrees the cosine's size is 1 and the card has its full width; at -90 it is
    // near 0 and the floor keeps 2 percent of the width, so the scale does not collapse to zero.
    Reward->SetLocalScale(Vec3(cardScale * std::max(0.02f, std::fabs(turn)), cardScale, 1.0f));
}

void UIGacha::RefreshButtons() {
    if (TurnButton)
        TurnButton->SetInteractable(spinAvaiable && !spinning && !runningAward);
    if (closeButton)
        closeButton->SetInteractable(!spinning && !runningAward);
}

// Picks how the spin is paid for. A normal spin uses up dailyGacha first and then asks for a
// video; an item spin goes by the shown item's free-spin flag. The wheel's own start event, not
// this method, sets spinning.
void UIGacha::OnSpin() {
    if (!spinAvaiable || spinning || runningAward)
        return;
    DataManager* dm = DataManager::Instance();
    // Only the timed mode closes the spin here, since Update reopens it only when ShowTick is on.
    if (ShowTick)
        spinAvaiable = false;
    if (dm)
        timeSpin = dm->Now();
    if (!ItemSpin()) {
        if (_player && _player->dailyGacha > 0) {
            --_player->dailyGacha;
            CountOne(_player->spinCount);
            if (dm)
                dm->Save();
            if (luckyGacha)
                luckyGacha->StartSpin();
        } else {
            // The callback holds its own copy of the shared pointer, so the flag can still be read
            // after the popup is destroyed. It must be tested before any member is used.
            RequestReward(GetWorld(), RewardReason::SPIN, [this, alive = alive] {
                if (*alive)
                    OnRewardAds(RewardReason::SPIN);
            });
        }
        RefreshButtons();
        return;
    }
    const CUSTOMIZE_SELECT tab = Shown().tab;
    bool* freeSpin = ShownFreeSpin();
    const char* reason = nullptr;
    // A flag that is false means the free spin is gone, and the tab then picks the video's reason.
    // With no reason set, the wheel starts at once.
    if (freeSpin && !*freeSpin) {
        if (tab == CUSTOMIZE_SELECT::Car)
            reason = RewardReason::SPIN_CAR;
        else if (tab == CUSTOMIZE_SELECT::Char)
            reason = RewardReason::SPIN_CHAR;
        else if (tab == CUSTOMIZE_SELECT::Helmet)
            reason = RewardReason::SPIN_HELMET;
    }
    if (reason) {
        const std::string why = reason;
        RequestReward(GetWorld(), why, [this, why, alive = alive] {
            if (*alive)
                OnRewardAds(why);
        });
    } else if (luckyGacha) {
        luckyGacha->StartSpin();
    }
    RefreshButtons();
}

void UIGacha::OnSpinCustom() {
    if (luckyGacha)
        luckyGacha->StartSpin();
}

void UIGacha::OnRewardAds(const std::string& reason) {
    // A reward that lands after the popup has gone is not this popup's any more.
    if (!IsShow() || IsLeaving())
        return;
    if (reason == RewardReason::SPIN_CAR || reason == RewardReason::SPIN_CHAR ||
        reason == RewardReason::SPIN_HELMET)
        OnSpinCustom();
    else if (reason == RewardReason::SPIN)
        OnStartSpinAds();
}

void UIGacha::OnStartSpinAds() {
    // A spin paid by video is counted when the reward arrives, not when the video is asked for.
    if (_player)
        CountOne(_player->spinCount);
    if (luckyGacha)
        luckyGacha->StartSpin();
}

void UIGacha::OnSpinStart() {
    spinning = true;
    RefreshButtons();
}

void UIGacha::OnSpinComplete(const RewardModel& reward) {
    spinning = false;
    RefreshButtons();
    StartRoutine(GiveAward(reward));
}

// Takes the reward by value because the routine outlives the event call that passed it in, and a
// reference could dangle after the first wait.
Routine UIGacha::GiveAward(RewardModel reward) {
    // A second award during a running one ends without granting. It returns before the guard is
    // made, so it cannot clear the flag that belongs to the first.
    if (runningAward) {
        co_await NextFrame();
        co_return;
    }
    runningAward = true;
    FlagGuard guard{&runningAward};
    RefreshButtons();
    if (AudioController* audio = AudioController::Instance()) {
        if (audio->SoundSource())
            audio->SoundSource()->Stop();
        audio->ClaimReward();
    }
    DataManager* dm = DataManager::Instance();
    lastReward = reward;
    if (reward.Type == REWARD_TYPE::CARD) {
        // The grant and its save come before the first wait, so closing the popup during the
        // presentation does not lose the reward.
        if (dm && rewards::GrantGachaCard(*dm, &cardData, reward))
            dm->Save();
    } else if (reward.Type == REWARD_TYPE::GOLD && reward.Value > 0) {
        totalGoldCollect = AddGold(totalGoldCollect, reward.Value);
        if (_player)
            _player->currentGold = AddGold(_player->currentGold, reward.Value);
        if (dm)
            dm->Save();
    }
    // The spin was used up back in OnSpin, so the badge is redone here to show what the next one
    // costs.
    SetAdsImage();
    co_await WaitSeconds(0.25f);
    if (!Reward || !RewardPanel) {
        RefreshButtons();
        co_return;
    }
    ++presented;
    if (imgThumb) {
        imgThumb->Show(reward);
        // Characters come out at 2.3 / 2.3 = 1, gold at about 0.87 and the rest at about 0.43 of
        // the badge's built size.
        const float scale = reward.TargetType == REWARD_TYPE::CHARACTER ? 2.3f
                            : reward.Type == REWARD_TYPE::GOLD          ? 2.0f
                                                                        : 1.0f;
        // The badge is sized for the largest case; the kinds keep their relative sizes.
        imgThumb->GetObject().SetLocalScale(Vec3(scale / 2.3f, scale / 2.3f, 1.0f));
    }
    if (txtValue)
        txtValue->SetText(reward.Type == REWARD_TYPE::CARD ? "X" + std::to_string(reward.Value)
                                                           : std::to_string(reward.Value));
    if (txtName) {
        std::string name;
        if (reward.Type == REWARD_TYPE::CARD && dm)
            name = Tr(GetWorld(), "rewards.gacha.blueprint",
                      {{"name", rewards::FindCardTarget(*dm, reward.TargetType, reward.TargetID).Name()}});
        else if (reward.Type == REWARD_TYPE::GOLD)
            name = Tr(GetWorld(), "rewards.gacha.gold");
        txtName->SetText(name);
    }
    RewardPanel->SetActive(true);
    if (TweenManager* tweens = TweenSystem::Of(GetWorld())) {
        TweenLink::Ensure(GetObject(), *tweens, this);
        // Clears what an earlier card left behind, so two tweens do not write the same scale.
        tweens->Kill(this);
        tweens->FromTo(0.0f, 1.0f, 0.8f, [this](float v) { cardScale = v; })
            .SetEase(Ease::OutBack)
            .SetTarget(this);
        // The pop lasts 0.8 seconds. The turn waits 0.25 and takes 0.25, so the card faces the
        // player at 0.5 seconds, when the burst and the sound go off.
        tweens->FromTo(-180.0f, 0.0f, 0.25f, [this](float v) { cardTurn = v; })
            .SetDelay(0.25f)
            .SetTarget(this)
            .OnComplete([this] {
                if (animReward)
                    animReward->emitter.Burst(40);
                if (AudioController* audio = AudioController::Instance())
                    audio->Play("sfx/win");
            });
    } else {
        // With no tweens the card is simply put at full size, facing the player.
        cardScale = 1.0f;
        cardTurn = 0.0f;
    }
    co_await WaitSeconds(2.5f);
    if (TweenManager* tweens = TweenSystem::Of(GetWorld())) {
        // Shrinks from the scale the card has now, so it does not jump if the pop has not ended at
        // exactly 1.
        const float from = cardScale;
        tweens->FromTo(from, 0.0f, 0.25f, [this](float v) { cardScale = v; }).SetTarget(this);
    }
    co_await WaitSeconds(0.25f);
    ResetCard();
    if (scoreText) {
        // The total for the whole visit, not just this reward: after wins of 100 and 50 the
        // counter runs to 150.
        const int total = totalGoldCollect;
        co_await scoreText->StartAnim(total, false);
    }
    // Cleared by hand because the guard acts only when the routine ends, which is after the
    // refresh below needs the flag to be down.
    runningAward = false;
    RefreshButtons();
    if (luckyGacha)
        luckyGacha->InitGacha();
}

void UIGacha::OnClose() {
    // The close button is disabled in these states too; the test also covers calls that do not
    // come through it.
    if (spinning || runningAward)
        return;
    PayOut();
    // Told before hiding, while Shown still describes the item that was spun for.
    if (ItemSpin() && onItemSpinClosed)
        onItemSpinClosed(Shown());
    Hide([] { UIManager::ShowPopup<UIGarage>(true); });
}

} // namespace game
