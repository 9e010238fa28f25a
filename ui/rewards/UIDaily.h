#pragma once

#include "data/Catalogues.h"
#include "data/Model.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "shell/PopupBase.h"
#include "ui/rewards/RewardRules.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Button;
class Label;
class Object;
class UIImage;
} // namespace engine

namespace game {

class RewardBadge;

// The look of a day's background: a colour with a gradient and an edge.
struct DayLook {
    engine::Vec4 top{1.0f};
    engine::Vec4 bottom{1.0f};
    engine::Vec4 edge{0.0f};
    float edgeWidth = 0.0f;
};

// One day of the calendar: past days wear a tick, today glows, later days are locked.
class UIDailyItem : public engine::Behaviour {
public:
    engine::UIImage* imgBg = nullptr;
    RewardBadge* imgThumb = nullptr;
    engine::UIImage* imgTick = nullptr;
    engine::Label* txtDay = nullptr;
    engine::Label* txtNumber = nullptr;
    // A lock shown on days still ahead.
    engine::Object* lockMark = nullptr;
    engine::Button* button = nullptr;
    DayLook bgNormal, bgActive, bgLock;
    RewardModel currentReward;
    float timeAnim = 0.75f;

    void SetData(const RewardModel& reward);
    void SetRewardGold(const RewardModel& reward);
    void SetRewardCar(const RewardModel& reward);
    void SetDataReward(const RewardModel& reward);
    // Today's entry after a claim: the tick draws itself in.
    void OnClaim();
    rewards::DailyLook Look() const { return look; }
    bool TickShown() const;

private:
    void Apply(const DayLook& bg);
    rewards::DailyLook look = rewards::DailyLook::Locked;
};

// The seven-day login calendar: today's reward (gold, or a bike) is claimed once a day, from the
// claim button or today's entry; then the garage comes back.
class UIDaily : public PopupBase {
public:
    RewardData dailyData;
    // Builds one day entry under the holder.
    std::function<UIDailyItem*(engine::Object* content)> DailyItem;
    engine::Object* DailyContent = nullptr;
    engine::Button* btnClaim = nullptr;
    bool ShowTick = true;
    bool logDebug = false;
    engine::Label* txtTick = nullptr;
    std::int64_t timeRemain = 0;

    void Awake() override;
    void Update() override;

    void InitDaily();
    void OnClaim();
    engine::Routine ClaimDaily(int multiple);

    const std::vector<UIDailyItem*>& Items() const { return items; }
    int Claims() const { return claims; }

protected:
    void ShowStart() override;
    void ShowCompleted() override;
    void HideStart() override;

private:
    std::vector<UIDailyItem*> items;
    // Today's entry's tap, held so a new show never adds it twice.
    engine::Subscription todayTap;
    bool hooked = false;
    int claims = 0;
};

} // namespace game
