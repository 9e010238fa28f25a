#pragma once

// Buttons that carry an ad, and the opening offer to play this launch without ads.

#include "ads/AdsTypes.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "shell/PopupBase.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Button;
class Label;
class Object;
} // namespace engine

namespace game {

// An interstitial (through LoadingInter) before the button's own action.
class ButtonInter : public engine::Behaviour {
public:
    engine::Button* _button = nullptr;
    bool startLevel = false;
    std::function<void()> OnInterSuccess;

    void OnEnable() override;
    void OnDisable() override;
    void ShowInter();

private:
    engine::Subscription click;
};

// A rewarded ad; the button's action runs only when the reward for this button's reason is earned.
class ButtonReward : public engine::Behaviour {
public:
    // An on-demand load that has not answered by then is given up (no ad pops up long after the tap).
    static constexpr float MaxWait = 10.0f;

    engine::Button* _button = nullptr;
    engine::Object* Loading = nullptr;
    engine::Object* Content = nullptr;
    ADTYPE adType = ADTYPE::NONE;
    std::function<void()> OnRewardSuccess;
    bool rewardLoading = false;

    void OnEnable() override;
    void OnDisable() override;
    void ShowReward();
    void OnRewardAds(ADTYPE type);
    void OnRewardLoaded();
    void OnRewardLoadFail();

private:
    void SetWaiting(bool waiting);
    std::vector<engine::Subscription> subs;
    engine::RoutineHandle waitTimer{};
    bool waitTimerRunning = false;
};

// The opening offer: one rewarded ad and this launch has no other ads; otherwise on to the game.
class UIRemoveAds : public PopupBase {
public:
    static constexpr float MaxWait = 10.0f;

    engine::Button* btnWatch = nullptr;
    engine::Button* btnDone = nullptr;
    engine::Label* txtCountdown = nullptr;
    bool rewardWait = false;
    bool waitClose = true;
    // Where it goes when done: the start-up continuation (or back to the garage when opened there).
    std::function<void()> onDone;

    void Awake() override;
    void OnClickAds();
    void OnClose();
    void OnRewardLoaded();
    void OnRewardComplete(ADTYPE type);
    // On to the game, once.
    void LoadGame();
    bool Done() const { return done; }

protected:
    void ShowStart() override;
    void ShowCompleted() override;
    void HideStart() override;

private:
    engine::Routine Countdown();
    std::vector<engine::Subscription> subs;
    bool done = false;
    double rewardWaitSince = 0.0;
};

} // namespace game
