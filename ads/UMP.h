#pragma once

// Brings the player's ad consent up to date before any ad is asked for, then starts the ads (the
// routine the boot controller hands over) when ads may be requested. One gathering at a time.

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "sdk/consent/ConsentSdk.h"

#include <functional>
#include <string>
#include <vector>

namespace game {

class UMP : public engine::Behaviour, public engine::Singleton<UMP> {
public:
    static constexpr const char* LogPrefix = "UMP ";
    // A consent answer that never comes ends the wait after this long.
    static constexpr float MaxWait = 10.0f;

    bool HasUnknownError = false;
    consent::DebugGeography debugGeography = consent::DebugGeography::Disabled;
    std::vector<std::string> testDeviceIds;
    std::function<void()> OnCanRequestAd;
    bool isChecking = false;

    bool CanRequestAds() const;
    // False (logged) when a gathering is already running; onCanRequestAd then never runs.
    static bool DOGatherConsent(std::function<void()> onCanRequestAd);
    void ShowPrivacyOptionsForm(std::function<void(const std::string& error)> onComplete);
    void ResetConsentInformation();

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine Gather();
    consent::ConsentSdk& Sdk() const;
    std::string Status() const;
};

// Starts the attribution service's ad-revenue module once per launch.
class ATTHelper : public engine::Behaviour {
public:
    bool checkAtAwake = true;
    static inline bool isAppsFlyerAdRevenueStarted = false;
    void Awake() override;
};

} // namespace game
