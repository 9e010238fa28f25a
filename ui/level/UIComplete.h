#pragma once

#include "engine/core/Routine.h"
#include "level/LevelRules.h"
#include "shell/PopupBase.h"

#include <cstdint>

namespace engine {
class Button;
class Label;
class Object;
} // namespace engine

namespace game {

class ScoreText;
class SoundFx;
struct LevelModel;

// After a finished run: the stars and the gold counted up, the multiplied reward, and Next.
// States: counting (Next hidden) -> waiting (Next shown 1 s after the count) -> left.
class UIComplete : public PopupBase {
public:
    float levelReward = 150;
    float timeReward = 150;
    int multiplyAds = 3;
    int star = 0;
    float totalReward = 0;
    bool adsFree = false;
    float goldInLevel = 0;
    LevelModel* CurrentLevel = nullptr;
    float timeWaitStar = 0.5f;
    float timeAnim = 0.4f;
    float timeWaitNext = 1.0f;
    int levelRate = 5;

    engine::Label* txtRewardAds = nullptr;
    engine::Label* txtRewardTitle = nullptr;
    engine::Label* txtRewardAdsFree = nullptr;
    // The run's finish time and the slowest finishes for three and two stars.
    engine::Label* txtFinishTime = nullptr;
    engine::Label* txtTime3Star = nullptr;
    engine::Label* txtTime2Star = nullptr;
    // What the player receives in all with the multiplied reward (it comes on top of Next's).
    engine::Label* txtInAll = nullptr;
    // One child per star slot, each slot's first child the lit star.
    engine::Object* Stars = nullptr;
    // Four counters: coins and flips, level gold, time bonus, total.
    engine::Object* Golds = nullptr;
    engine::Object* btnNext = nullptr;
    engine::Button* nextButton = nullptr;
    engine::Button* AdsButton = nullptr;
    engine::Button* AdsFree = nullptr;
    engine::Object* winParticle = nullptr;
    SoundFx* completeSound = nullptr;
    SoundFx* starSound = nullptr;

    void Awake() override;
    void OnDisable() override;

    void OnClickX3();
    void OnClickFree();
    void OnX3Reward();
    void OnNext();

    ScoreText* Counter(int index) const;
    // What Next and the reward have credited on this showing.
    std::int32_t CreditedOnNext() const { return creditedNext; }
    std::int32_t CreditedByReward() const { return creditedReward; }
    bool RewardTaken() const { return rewardTaken; }
    bool NextTaken() const { return nextTaken; }
    bool Counting() const { return counting; }
    // Everything this showing pays with the multiplied reward taken: the reward plus Next's gold.
    std::int32_t InAllWithReward() const;
    // Where the last Next was headed: "rate", "luckybox" or "garage" (the garage stands in for
    // the first two while they do not exist).
    const char* LastRoute() const { return lastRoute; }

protected:
    void ShowStart() override;
    void ShowCompleted() override;
    void HideStart() override;

private:
    void SetData();
    void ShowInAll();
    engine::Routine StarRoutine();
    engine::Routine GoldRoutine();
    engine::Object* LitStar(int slot) const;

    bool rewardTaken = false;
    bool nextTaken = false;
    bool counting = false;
    std::int32_t creditedNext = 0;
    std::int32_t creditedReward = 0;
    const char* lastRoute = "";
    engine::RoutineHandle starRoutine;
};

} // namespace game
