#pragma once

// The front door of interstitials for the level screens and interstitial buttons, and its
// countdown veil while an on-demand interstitial loads.

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "shell/PopupBase.h"

#include <functional>
#include <string>

namespace engine {
class Label;
class UIImage;
} // namespace engine

namespace game {

class LoadingInter : public engine::Behaviour, public engine::Singleton<LoadingInter> {
public:
    static constexpr float DefaultTimeWait = 6.0f;

    std::string CurrentPlacement;
    std::function<void()> OnInterSuccess;
    // An interstitial is waiting to be handed on (only ever between a request and its hand-on).
    bool pending = false;

    // Runs then exactly once: after the ad, or at once when none is to be shown.
    void ShowInter(const std::string& placement, std::function<void()> then, bool startLevel);
    // Hands the waiting interstitial on (load answered or the wait is over).
    void ShowInterDelay();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::RoutineHandle timer{};
    bool timerRunning = false;
};

// The countdown shown while an on-demand interstitial loads.
class UILoadingAds : public PopupBase {
public:
    engine::Label* txtTime = nullptr;
    engine::UIImage* imgFill = nullptr;
    float currentTime = 0.0f;
    float defaultTimeWait = 6.0f;

    void OnEnable() override;
    void Update() override;
    // The wait, from the remote settings; a zero or broken value falls back to the default.
    float TimeLoadInter() const;
};

} // namespace game
