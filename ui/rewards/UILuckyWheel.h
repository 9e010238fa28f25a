#pragma once

#include "data/Model.h"
#include "engine/core/Routine.h"
#include "ui/rewards/IGacha.h"
#include "ui/rewards/RewardRules.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Object;
}

namespace game {

class SoundFx;
class WheelDisc;

// What the garage shows while an item spin runs: its tab, and the bike or item on it.
struct ShownItem {
    CUSTOMIZE_SELECT tab = CUSTOMIZE_SELECT::Car;
    CarModel* car = nullptr;
    CustomModel* custom = nullptr;
};

// The lucky wheel: up to fullCircles reward slots, a spin of fullCircles turns plus the winner's
// angle over four seconds on the quintic smoother-step, and a pointer that ticks at each slot
// boundary. A normal spin lands on a gold slot; an item spin's first spin for an item lands on
// its blueprint. States: idle <-> turning.
class UILuckyWheel : public IGacha {
public:
    // The rotating wheel (its z rotation is the wheel's angle) and the pointer that ticks.
    engine::Object* Circle = nullptr;
    engine::Object* Arrow = nullptr;
    WheelDisc* disc = nullptr;
    // Builds one slot under the content: child 0 the card icon, child 1 the gold amount.
    std::function<engine::Object*(engine::Object* content)> GachaItem;
    engine::Object* GachaContent = nullptr;
    std::string iconHelmet = "icon/helmet";
    std::string iconChar = "icon/character";
    std::string iconBike = "icon/bike";
    // The tick's sound (on the pointer's own voice, so it never cuts the spin's).
    SoundFx* tickSound = nullptr;

    float angleOffset = 0.0f;
    int gachaAward = -1;
    int fullCircles = rewards::FullCircles;
    float maxLerpRotationTime = rewards::SpinSeconds;
    std::vector<RewardModel> shuffledList;

    // Item spin (the data manager's isLuckySpinCustom): the garage's tab and shown item, asked each
    // time the wheel fills or draws.
    std::function<ShownItem()> shownItem;

    void Update() override;

    void InitGacha() override;
    void StartSpin() override;
    int FixedReward() override;
    void ResetSpin() override;
    void InitNormalReward();
    void InitCustomReward();
    void RotateArrow();

    bool IsSpinning() const { return _isStarted; }
    // The wheel's logical angle (degrees, not wrapped).
    float Angle() const { return rotation; }
    float StartAngle() const { return _startAngle; }
    float FinalAngleOfSpin() const { return _finalAngle; }
    const std::vector<float>& SectorAngles() const { return _sectorsAngles; }
    int Ticks() const { return ticks; }
    // Spawned slots, in slot order.
    const std::vector<engine::Object*>& Slots() const { return slots; }

private:
    engine::Routine PlaySpinSound();
    void SetRotation(float angle);
    void ClearSlots();

    bool _isStarted = false;
    std::vector<float> _sectorsAngles;
    float _currentLerpRotationTime = 0.0f;
    float _finalAngle = 0.0f;
    float _startAngle = 0.0f;
    float rotation = 0.0f;
    int currentSector = 0;
    int ticks = 0;
    std::vector<engine::Object*> slots;
};

} // namespace game
