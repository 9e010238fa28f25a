/*
 * Fills a wheel with rewards, turns it to a slot chosen in advance and raises OnSpinComplete with
 * that slot's reward. InitGacha must run before StartSpin, because it builds lstReward and
 * _sectorsAngles, which share one index: the slot. StartSpin draws the slot and works out the
 * final angle, then Update moves the wheel there frame by frame and ticks the arrow as sectors
 * change. The end angle of one spin becomes the start of the next. The current car or custom item
 * decides the slots and the draw when the item spin is on.
 */
#include "ui/rewards/UILuckyWheel.h"

#include "data/DataManager.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/tween/ObjectTweens.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Label.h"
#include "engine/ui/UIImage.h"
#include "shell/AudioController.h"
#include "ui/rewards/RewardWidgets.h"

namespace game {

using namespace engine;

namespace {

// Stands in when the host has set no shownItem, and then just the current car is known.
ShownItem DefaultShown() {
    ShownItem shown;
    if (DataManager* dm = DataManager::Instance())
        shown.car = dm->CurrentCar();
    return shown;
}

// Read afresh both when the wheel is filled and when the slot is drawn, so the flag should not
// change between InitGacha and StartSpin: the draw would follow one rule on slots filled by the
// other.
bool ItemSpin() {
    DataManager* dm = DataManager::Instance();
    return dm && dm->isLuckySpinCustom;
}

} // namespace

void UILuckyWheel::Update() {
    if (!_isStarted)
        return;
    _currentLerpRotationTime += GetWorld().Time().DeltaTime();
    bool done = false;
    if (_currentLerpRotationTime >= maxLerpRotationTime || rotation == _finalAngle) {
        // Pinning the time to its maximum makes the last step use the end of the curve, even when
        // a long frame overshoots it.
        _currentLerpRotationTime = maxLerpRotationTime;
        done = true;
    }
    SetRotation(rewards::SpinAngle(_startAngle, _finalAngle, _currentLerpRotationTime, maxLerpRotationTime));
    // Without a sector for this angle the old one is kept and nothing ticks.
    if (std::optional<int> sector = rewards::TickIndex(rotation, _sectorsAngles);
        sector && *sector != currentSector) {
        currentSector = *sector;
        RotateArrow();
    }
    if (done) {
        // Cleared before the event, so a listener may call StartSpin again at once.
        _isStarted = false;
        _startAngle = rewards::NextStartAngle(_finalAngle);
        if (gachaAward >= 0 && gachaAward < static_cast<int>(lstReward.size())) {
            // A copy, so a listener may refill the wheel while the reward is still being handed
            // round.
            const RewardModel won = lstReward[static_cast<std::size_t>(gachaAward)];
            OnSpinComplete.Raise(won);
        }
    }
}

// All turning goes through here, which keeps the stored angle, the circle object and the drawn
// disc in agreement.
void UILuckyWheel::SetRotation(float angle) {
    rotation = angle;
    if (Circle)
        Circle->SetLocalEulerAngles(Vec3(0.0f, 0.0f, angle));
    if (disc)
        disc->angle = angle;
}

void UILuckyWheel::ClearSlots() {
    for (Object* slot : slots)
        World::Destroy(slot);
    slots.clear();
}

void UILuckyWheel::InitGacha() {
    // Emptied first because both fills can return early, and the wheel must then have no slots
    // rather than the previous ones.
    lstReward.clear();
    shuffledList.clear();
    if (ItemSpin())
        InitCustomReward();
    else
        InitNormalReward();
    _sectorsAngles.clear();
    ClearSlots();
    const int n = static_cast<int>(lstReward.size());
    std::vector<WheelDisc::Sector> sectors;
    for (int i = 0; i < n; ++i) {
        const RewardModel& reward = lstReward[static_cast<std::size_t>(i)];
        const float angle = rewards::SlotAngle(i, n, angleOffset);
        _sectorsAngles.push_back(angle);
        sectors.push_back(
            {reward.Type, Vec4(reward.Color.r, reward.Color.g, reward.Color.b, reward.Color.a)});
        // The angle and the sector are already stored, so the disc can be drawn and the wheel spun
        // without slot objects.
        if (!GachaItem || !GachaContent)
            continue;
        Object* slot = GachaItem(GachaContent);
        slot->SetLocalEulerAngles(Vec3(0.0f, 0.0f, angle));
        slots.push_back(slot);
        // The slot template's child order matters: the icon comes first, the text second.
        Object* icon = slot->Child(0);
        Object* text = slot->Child(1);
        if (reward.Type == REWARD_TYPE::GOLD) {
            if (Label* label = text ? text->GetComponentInChildren<Label>() : nullptr) {
                label->SetText(std::to_string(reward.Value));
                label->color = Vec4(reward.Color.r, reward.Color.g, reward.Color.b, reward.Color.a);
            }
            if (text)
                text->SetActive(true);
            if (icon)
                icon->SetActive(false);
        } else if (reward.Type == REWARD_TYPE::CARD) {
            if (icon) {
                if (ItemSpin())
                    icon->SetLocalEulerAngles(Vec3(0.0f));
                if (auto* badge = icon->GetComponent<RewardBadge>())
                    badge->Show(reward);
                icon->SetLocalScale(Vec3(0.7f, 0.7f, 1.0f));
                icon->SetActive(true);
            }
            if (text)
                text->SetActive(false);
        }
    }
    if (disc) {
        disc->sectors = std::move(sectors);
        disc->offset = angleOffset;
    }
    // A refilled wheel keeps resting at the angle from which the next spin will start.
    SetRotation(_startAngle);
}

void UILuckyWheel::InitNormalReward() {
    DataManager* dm = DataManager::Instance();
    if (!dm)
        return;
    lstReward = rewards::FillNormalWheel(*dm, rewards.listItems, random, fullCircles);
}

void UILuckyWheel::InitCustomReward() {
    const ShownItem shown = shownItem ? shownItem() : DefaultShown();
    RewardModel card;
    // A car counts only on the car tab, a helmet or character only on the others.
    if (shown.tab == CUSTOMIZE_SELECT::Car && shown.car) {
        card =
            rewards::ItemCard(REWARD_TYPE::CAR, shown.car->ID, shown.car->Name, shown.car->Thumb, iconBike);
    } else if (shown.tab != CUSTOMIZE_SELECT::Car && shown.custom &&
               (shown.custom->Type == CUSTOM_TYPE::HELMET || shown.custom->Type == CUSTOM_TYPE::CHARACTER)) {
        const bool helmet = shown.custom->Type == CUSTOM_TYPE::HELMET;
        card = rewards::ItemCard(helmet ? REWARD_TYPE::HELMET : REWARD_TYPE::CHARACTER, shown.custom->ID,
                                 shown.custom->Name, shown.custom->Thumb, helmet ? iconHelmet : iconChar);
    } else {
        // A wheel (or nothing) on show: it has no blueprints, so the wheel stays empty.
        return;
    }
    lstReward = rewards::FillItemWheel(card, rewardsGachaCustom.listItems, fullCircles);
    shuffledList = lstReward;
}

// Drawing has a side effect: it can use up the shown item's free spin, so it is not a way to peek
// at the result.
int UILuckyWheel::FixedReward() {
    if (ItemSpin()) {
        const ShownItem shown = shownItem ? shownItem() : DefaultShown();
        // Points into the item's own record, so clearing it through the pointer marks that very
        // car or custom item as used.
        bool* freeSpin = nullptr;
        if (shown.tab == CUSTOMIZE_SELECT::Car && shown.car)
            freeSpin = &shown.car->FreeSpinCustom;
        else if ((shown.tab == CUSTOMIZE_SELECT::Char || shown.tab == CUSTOMIZE_SELECT::Helmet) &&
                 shown.custom)
            freeSpin = &shown.custom->FreeSpinCustom;
        const int card = rewards::FirstCardSlot(lstReward);
        // The free spin guarantees a card. It is spent only if the wheel has one; otherwise the
        // flag stays set and any slot may be drawn.
        if (freeSpin && *freeSpin && card >= 0) {
            *freeSpin = false;
            return card;
        }
        return rewards::DrawAnySlot(lstReward, random);
    }
    if (RandomReward)
        return rewards::DrawAnySlot(lstReward, random);
    return rewards::DrawGoldSlot(lstReward, random);
}

void UILuckyWheel::StartSpin() {
    if (_isStarted)
        return;
    if (lstReward.empty()) {
        // Nothing to land on: a spin would never complete and the host would wait for ever.
        Log::Warning("[UILuckyWheel] no slots on the wheel: the spin is refused");
        return;
    }
    currentSector = 0;
    _currentLerpRotationTime = 0.0f;
    // The draw comes before the angle, since the wheel is steered to the chosen slot and not read
    // off where it happens to stop.
    gachaAward = FixedReward();
    const float target = gachaAward >= 0 && gachaAward < static_cast<int>(_sectorsAngles.size())
                             ? _sectorsAngles[static_cast<std::size_t>(gachaAward)]
                             : 0.0f;
    _finalAngle = rewards::FinalAngle(target, fullCircles);
    // Starting from the sector under the resting wheel avoids a false tick in the first frame.
    if (std::optional<int> sector = rewards::TickIndex(_startAngle, _sectorsAngles))
        currentSector = *sector;
    // Set before the event, so a listener that calls StartSpin again is turned away by the check
    // at the top.
    _isStarted = true;
    OnSpinStart.Raise();
    StartRoutine(PlaySpinSound());
}

Routine UILuckyWheel::PlaySpinSound() {
    co_await WaitSeconds(0.25f);
    if (AudioController* audio = AudioController::Instance())
        audio->Spin();
}

// Breaks a spin off without raising OnSpinComplete, so no reward is handed out; the wheel stays
// about where it was and the next spin starts from there.
void UILuckyWheel::ResetSpin() {
    if (!_isStarted)
        return;
    _isStarted = false;
    _startAngle = rewards::NextStartAngle(rotation);
    SetRotation(_startAngle);
}

void UILuckyWheel::RotateArrow() {
    ++ticks;
    if (tickSound)
        tickSound->Play();
    if (!Arrow)
        return;
    TweenManager* tweens = TweenSystem::Of(GetWorld());
    if (!tweens)
        return;
    // A flick lasts 0.3 seconds and ticks can come faster, so the old one is stopped and the arrow
    // set upright before the next begins.
    tweens->Kill(Arrow);
    Arrow->SetLocalEulerAngles(Vec3(0.0f));
    Sequence seq = tweens->CreateSequence();
    seq.Append(DOLocalRotate(*Arrow, Vec3(0.0f, 0.0f, 30.0f), 0.25f));
    seq.Append(DOLocalRotate(*Arrow, Vec3(0.0f), 0.05f));
    // The target is what lets the Kill above find this sequence at the next tick.
    seq.SetTarget(Arrow);
}

} // namespace game
