#pragma once

#include "engine/core/Math.h"
#include "shell/PopupBase.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Label;
class Object;
class UIImage;
} // namespace engine

namespace game {

// The loading screen. At boot it fills its bar over 30 s of game time, fifty times faster once
// the opening ads are ready (or at once offline), and when the bar is full and the boot is done
// it hands over to the game exactly once. Later it is the veil over scene changes.
class UILoading : public PopupBase {
public:
    static constexpr float TimeLoad = 30.0f;
    static constexpr float FastFactor = 50.0f;
    static constexpr float TipPeriod = 2.5f;
    // If the opening interstitial never reports back, the game goes on after this much real time
    // of running game (time under a full-screen ad, with the game clock stopped, does not count).
    static constexpr float HandOverSafety = 10.0f;

    // The tips, as keys of the string table.
    std::vector<std::string> lstTip = {"shell.tip.lean_back", "shell.tip.land",  "shell.tip.checkpoints",
                                       "shell.tip.loops",     "shell.tip.stars", "shell.tip.garage"};
    float moveSpeed = 50.0f;

    // Set by the scene builder.
    engine::UIImage* fill = nullptr;
    engine::Object* barParent = nullptr;
    engine::Label* tipText = nullptr;
    engine::Object* background = nullptr;
    engine::Object* adIndicator = nullptr;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

    // The opening ads are ready: the bar speeds up.
    void OnFirstAdsLoaded();
    // App-open wait veil: give up waiting for the ad.
    void CancelLoadAd();

    float CurrentTimeLoad() const { return currentTimeLoad; }
    float FillAmount() const;
    float TargetLoad() const { return targetLoad; }
    bool TimerLoad() const { return timerLoad; }
    bool HandedOver() const { return handedOver; }
    int TipIndex() const { return tipIndex; }
    bool loadOpenAd = false;

protected:
    void ShowCompleted() override;

private:
    void HandOver();
    engine::Routine CancelLoadAdLater(float seconds);

    float currentTimeLoad = 0.0f;
    float targetLoad = 0.0f;
    bool timerLoad = true;
    bool handedOver = false;
    float tipTime = 0.0f;
    int tipIndex = 0;
    engine::Vec2 backgroundRest{0.0f};
    engine::Subscription firstAds;
};

} // namespace game
