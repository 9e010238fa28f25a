#pragma once

#include "data/Catalogues.h"
#include "data/DateTime.h"
#include "data/Model.h"
#include "engine/core/Routine.h"
#include "shell/PopupBase.h"
#include "ui/rewards/UILuckyWheel.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {
class Button;
class Label;
class Object;
class UIParticles;
} // namespace engine

namespace game {

class IGacha;
class RewardBadge;
class ScoreText;

// Rewarded-ad reasons of the reward popups.
namespace RewardReason {
inline constexpr const char* SPIN = "SPIN";
inline constexpr const char* SPIN_CAR = "SPIN_CAR";
inline constexpr const char* SPIN_CHAR = "SPIN_CHAR";
inline constexpr const char* SPIN_HELMET = "SPIN_HELMET";
inline constexpr const char* LUCKY_BOX = "LUCKY_BOX";
} // namespace RewardReason

// The lucky spin: hosts the wheel, decides whether a spin is free or costs a video, grants and
// presents what the wheel gives, and on closing sends the collected gold flying into the garage.
// Normal spin: one free spin a day, then a video per spin. Item spin (the data manager's
// isLuckySpinCustom): the first spin for each bike or item is free, later ones cost a video.
// Every grant is saved at once: gold goes onto the balance as it is won, and closing (by any
// route) only hands the collected sum to the garage's fly-in.
class UIGacha : public PopupBase {
public:
    engine::Button* TurnButton = nullptr;
    engine::Button* closeButton = nullptr;
    // The video badge on the spin button (the next spin costs a video).
    engine::Object* iconVideo = nullptr;
    ScoreText* scoreText = nullptr;
    engine::UIParticles* animReward = nullptr;
    IGacha* luckyGacha = nullptr;
    CustomData cardData;
    bool ShowTick = false;
    bool logDebug = false;
    float TimeTick = 30.0f;
    engine::Label* txtTick = nullptr;
    engine::Label* txtTitle = nullptr;
    // The panel that presents a won reward, and the card on it.
    engine::Object* RewardPanel = nullptr;
    engine::Object* Reward = nullptr;
    RewardBadge* imgThumb = nullptr;
    engine::Label* txtValue = nullptr;
    engine::Label* txtName = nullptr;

    // The garage's tab and shown item for an item spin, and what to tell the garage when an item
    // spin closes (its buttons show the new card counts). Filled by whoever builds the garage.
    std::function<ShownItem()> shownItem;
    std::function<void(const ShownItem&)> onItemSpinClosed;

    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

    void OnShowStart();
    void SetAdsImage();
    void OnSpinStart();
    void OnSpinComplete(const RewardModel& reward);
    void OnSpin();
    void OnSpinCustom();
    void OnRewardAds(const std::string& reason);
    void OnStartSpinAds();
    engine::Routine GiveAward(RewardModel reward);
    void OnClose();

    int TotalGoldCollect() const { return totalGoldCollect; }
    bool RunningAward() const { return runningAward; }
    bool SpinAvailable() const { return spinAvaiable; }
    const RewardModel& LastReward() const { return lastReward; }
    int Presented() const { return presented; }

protected:
    void ShowStart() override;
    void ShowCompleted() override;
    void HideStart() override;

private:
    bool ItemSpin() const;
    ShownItem Shown() const;
    bool* ShownFreeSpin() const;
    void RefreshButtons();
    void PayOut();
    void ResetCard();

    int totalGoldCollect = 0;
    bool spinAvaiable = true;
    std::int64_t timeRemain = 0;
    DateTime timeSpin;
    bool runningAward = false;
    bool spinning = false;
    // The reward card's pop (scale) and its turn about y (degrees, -180 face away .. 0 facing).
    float cardScale = 0.0f;
    float cardTurn = -180.0f;
    RewardModel lastReward;
    int presented = 0;
    bool hooked = false;
    engine::Subscription spinStartSub, spinCompleteSub;
    // Cleared when the popup goes, so a video's reward arriving later finds it gone.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

} // namespace game
