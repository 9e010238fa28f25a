/*
 * Runs the login calendar. Showing the popup fills the day entries from dailyData, reusing those
 * built earlier, and leaves only the claimable day open to taps. The claim button and today's
 * entry both lead to UIDaily::OnClaim, which sets the player's claim flags and starts ClaimDaily.
 * That routine grants the reward, saves, lets today's entry play its tick, waits a second and
 * opens the garage. The entries and the claim both work on the data manager's player, whose
 * dayLogin decides which entry counts as today.
 */
#include "ui/rewards/UIDaily.h"

#include "data/DataManager.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/TextFormat.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Focus.h"
#include "engine/ui/Label.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Strings.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UITweens.h"
#include "level/LevelRules.h"
#include "shell/AudioController.h"
#include "shell/RouteController.h"
#include "shell/UIGarage.h"
#include "shell/UIManager.h"
#include "shell/UIToast.h"
#include "ui/rewards/RewardWidgets.h"

namespace game {

using namespace engine;

// ---- One day.

void UIDailyItem::SetData(const RewardModel& reward) {
    // Kept for OnClaim, which compares its ID with the login day. A type other than bike or gold
    // is stored but leaves the entry's picture and texts as they were.
    currentReward = reward;
    if (reward.Type == REWARD_TYPE::CAR)
        SetRewardCar(reward);
    else if (reward.Type == REWARD_TYPE::GOLD)
        SetRewardGold(reward);
}

void UIDailyItem::Apply(const DayLook& bg) {
    if (!imgBg)
        return;
    imgBg->color = bg.top;
    imgBg->style.gradientBottom = bg.bottom;
    imgBg->style.outlineColor = bg.edge;
    imgBg->style.outlineWidth = bg.edgeWidth;
}

// The part gold and bike days share: background, tick, lock, picture and day label. Without a data
// manager or a background the look keeps its last value, while the picture and the label are still
// filled.
void UIDailyItem::SetDataReward(const RewardModel& reward) {
    DataManager* dm = DataManager::Instance();
    if (dm && imgBg) {
        look = rewards::LookOf(reward, dm->_player);
        if (imgTick) {
            imgTick->GetObject().SetActive(look == rewards::DailyLook::Claimed);
            // Entries are reused, and OnClaim starts its animation from an empty, transparent
            // tick, so both values are put back to full here.
            imgTick->SetFillAmount(1.0f);
            imgTick->color = Vec4(1.0f);
        }
        Apply(look == rewards::DailyLook::Claimed ? bgNormal
              : look == rewards::DailyLook::Today ? bgActive
                                                  : bgLock);
        if (lockMark)
            lockMark->SetActive(look == rewards::DailyLook::Locked);
    }
    if (imgThumb) {
        imgThumb->Show(reward);
        imgThumb->GetObject().SetLocalScale(Vec3(1.0f));
    }
    if (txtDay)
        txtDay->SetTextKey("rewards.daily.day", {{"day", std::to_string(reward.ID)}});
}

void UIDailyItem::SetRewardGold(const RewardModel& reward) {
    SetDataReward(reward);
    if (txtNumber)
        txtNumber->SetTextKey("rewards.daily.coins", {{"amount", std::to_string(reward.Value)}});
}

void UIDailyItem::SetRewardCar(const RewardModel& reward) {
    SetDataReward(reward);
    if (txtNumber)
        txtNumber->SetText(reward.Name);
}

// Reads the tick object's own active flag, so it is already true when OnClaim begins, before any
// of the tick is drawn.
bool UIDailyItem::TickShown() const {
    return imgTick && imgTick->GetObject().ActiveSelf();
}

// ClaimDaily calls this on every entry; the ID test lets only the one for the login day react. It
// relies on dayLogin still being the day that was claimed.
void UIDailyItem::OnClaim() {
    DataManager* dm = DataManager::Instance();
    if (!dm || currentReward.ID != dm->_player.dayLogin)
        return;
    look = rewards::DailyLook::Claimed;
    Apply(bgNormal);
    if (lockMark)
        lockMark->SetActive(false);
    if (!imgTick)
        return;
    imgTick->GetObject().SetActive(true);
    // Starts clear and unfilled, then fades and fills together over timeAnim, 0.75 seconds by
    // default.
    imgTick->color = Vec4(1.0f, 1.0f, 1.0f, 0.0f);
    imgTick->SetFillAmount(0.0f);
    DOColor(*imgTick, Vec4(1.0f), timeAnim);
    DOFillAmount(*imgTick, 1.0f, timeAnim);
}

// ---- The calendar.

void UIDaily::Awake() {
    PopupBase::Awake();
    // A repeated Awake must not add a second listener, or one tap would call OnClaim twice.
    if (hooked)
        return;
    hooked = true;
    if (btnClaim) {
        Listen(btnClaim->onClick, [this] { OnClaim(); });
        FocusArea().defaultFocus = btnClaim;
    }
}

void UIDaily::ShowStart() {
    PopupBase::ShowStart();
    InitDaily();
}

void UIDaily::InitDaily() {
    DataManager* dm = DataManager::Instance();
    // Dropped before the loop, so no old tap survives when no day matches dayLogin.
    todayTap = {};
    std::size_t i = 0;
    for (const RewardModel& day : dailyData.listItems) {
        if (i >= items.size()) {
            // Without a builder or a holder the calendar stops at the entries it already has. The
            // builder must return a real entry, as the result is used unchecked.
            if (!DailyItem || !DailyContent)
                break;
            items.push_back(DailyItem(DailyContent));
        }
        UIDailyItem* item = items[i++];
        item->GetObject().SetActive(true);
        item->SetData(day);
        if (dm && day.ID == dm->_player.dayLogin && item->button)
            todayTap = item->button->onClick.Subscribe([this] { OnClaim(); });
        // With dayLogin 3, only the entry whose ID is 3 can be tapped, and only while ShowDaily
        // holds.
        if (item->button)
            item->button->SetInteractable(dm && day.ID == dm->_player.dayLogin && dm->ShowDaily());
    }
    // A calendar shorter than the last one leaves no stale days behind.
    for (; i < items.size(); ++i)
        items[i]->GetObject().SetActive(false);
    if (btnClaim)
        btnClaim->SetInteractable(dm && dm->ShowDaily());
}

void UIDaily::ShowCompleted() {
    PopupBase::ShowCompleted();
    CoverNativeBanner(GetWorld(), true);
}

void UIDaily::HideStart() {
    PopupBase::HideStart();
    // Today's entry stops answering as soon as the popup starts to leave; the next InitDaily
    // subscribes it again.
    todayTap = {};
    CoverNativeBanner(GetWorld(), false);
}

void UIDaily::Update() {
    if (!ShowTick || !IsShow())
        return;
    DataManager* dm = DataManager::Instance();
    if (!dm)
        return;
    const DateTime now = dm->Now();
    timeRemain = (now.Day() + 1) * DateTime::TicksPerDay - now.ticks;
    if (logDebug) {
        // For the log only: 3725 seconds reads as 1 hours, 2 minutes, 5 seconds.
        const std::int64_t s = timeRemain / DateTime::TicksPerSecond;
        Log::Info("[UIDaily] Time span remain: " + std::to_string(s / 3600) + " hours, " +
                  std::to_string(s / 60 % 60) + " minutes, " + std::to_string(s % 60) + " seconds.");
    }
    if (txtTick)
        txtTick->SetText(TimeSpanText(timeRemain));
}

void UIDaily::OnClaim() {
    DataManager* dm = DataManager::Instance();
    if (!dm || dm->_player.dailyReward)
        return;
    // The flags are set in the tap itself, so a second tap in the same frame finds them set.
    PlayerModel& p = dm->_player;
    p.dailyReward = true;
    p.dailyRewardShow = true;
    p.lastClaim = dm->Now();
    StartRoutine(ClaimDaily(1));
}

Routine UIDaily::ClaimDaily(int multiple) {
    DataManager* dm = DataManager::Instance();
    if (!dm)
        co_return;
    PlayerModel& p = dm->_player;
    // Set again here because the routine is public and may be started without going through
    // OnClaim.
    p.dailyReward = true;
    p.dailyRewardShow = true;
    p.lastClaim = dm->Now();
    ++claims;
    const RewardModel* today = rewards::TodaysReward(dailyData.listItems, p.dayLogin);
    std::string message;
    if (!today) {
        Log::Warning("[UIDaily] no reward for day " + std::to_string(p.dayLogin) +
                     ": the day passes without one");
    } else if (today->Type == REWARD_TYPE::CAR) {
        // A bike is unlocked and made current only if the catalogue has it. Otherwise the day
        // still counts as claimed and no message is shown.
        if (dm->cars.Get(today->Value)) {
            dm->UnlockCar(today->Value);
            p.currentCar = today->Value;
            message = Tr(GetWorld(), "rewards.daily.gotBike");
        } else {
            Log::Warning("[UIDaily] day " + std::to_string(p.dayLogin) + " gives bike " +
                         std::to_string(today->Value) +
                         ", which the catalogue does not have: nothing granted");
        }
    } else if (today->Type == REWARD_TYPE::GOLD) {
        // Widened before multiplying, so the product is worked out in 64 bits; a multiple of 2 on
        // 500 gold gives 1000.
        const std::int64_t amount = static_cast<std::int64_t>(multiple) * today->Value;
        p.currentGold = AddGold(p.currentGold, amount);
        if (RouteController* route = RouteController::Instance())
            route->goldWinLevel = AddGold(route->goldWinLevel, amount);
        message = Tr(GetWorld(), "rewards.daily.gotGold", {{"amount", std::to_string(amount)}});
    }
    if (today && btnClaim)
        btnClaim->SetInteractable(false);
    for (UIDailyItem* item : items)
        if (item->button)
            item->button->SetInteractable(false);
    // Saved before the wait, so the grant does not depend on the routine reaching its end.
    dm->Save();
    if (AudioController* audio = AudioController::Instance())
        audio->ClaimReward();
    for (UIDailyItem* item : items)
        item->OnClaim();
    // Leaves time for the tick, which takes 0.75 seconds by default, before the garage is asked
    // for.
    co_await WaitSeconds(1.0f);
    if (!message.empty())
        UIToast::Toast(message, UIToast::DefaultDuration);
    UIManager::ShowPopup<UIGarage>(UIManager::DefaultDelay, true);
}

} // namespace game
