/*
 * Finds out whether ads may be requested and, if so, runs the callback that waits for it.
 * DOGatherConsent stores the callback and starts Gather, which asks the provider for an update,
 * lets it show a form if one is required, and polls the status each frame until it settles.
 * isChecking ties these together: the provider's callbacks clear it to end the poll, and it keeps
 * a second gathering from starting meanwhile.
 */
#include "ads/UMP.h"

#include "analytics/FirebaseLogger.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cctype>

namespace game {

using namespace engine;

void UMP::Awake() {
    ClaimInstance();
}
void UMP::OnDestroy() {
    ReleaseInstance();
}

consent::ConsentSdk& UMP::Sdk() const {
    return consent::ConsentSdk::Of(GetWorld());
}

std::string UMP::Status() const {
    std::string s = consent::StatusName(Sdk().GetConsentStatus());
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

bool UMP::CanRequestAds() const {
    return Sdk().CanRequestAds();
}

// True means only that a gathering has started. On false the callback is dropped; in particular, a
// call during a running gathering does not replace the callback already stored.
bool UMP::DOGatherConsent(std::function<void()> onCanRequestAd) {
    UMP* self = Instance();
    if (!self) {
        // Logged, never thrown: the game goes on without ads.
        Log::Error(std::string(LogPrefix) + "AdmobConsentController NULL");
        return false;
    }
    if (self->isChecking) {
        Log::Error(std::string(LogPrefix) + self->Status() + " CHECKING");
        return false;
    }
    self->OnCanRequestAd = std::move(onCanRequestAd);
    self->isChecking = true;
    self->StartRoutine(self->Gather());
    return true;
}

Routine UMP::Gather() {
    consent::RequestParameters params;
    params.tagForUnderAgeOfConsent = false;
    if (debugGeography != consent::DebugGeography::Disabled)
        params.debug = consent::DebugSettings{debugGeography, testDeviceIds};
    Log::Info(std::string(LogPrefix) + Status() + " --> UPDATE");
    World& world = GetWorld();
    Sdk().Update(params, [this, &world](std::optional<consent::FormError> error) {
        const std::string name = consent::StatusName(Sdk().GetConsentStatus());
        if (error) {
            Log::Error(std::string(LogPrefix) + Status() + " --> " + error->message);
            FirebaseLogger::RegularEvent(world, "ump_update_error_" + name);
            isChecking = false;
            HasUnknownError = true;
            return;
        }
        // No form is needed when consent is already settled, so the gathering ends here.
        if (Sdk().CanRequestAds()) {
            Log::Info(std::string(LogPrefix) + "Update " + Status() +
                      " -- Consent has already been gathered or not required");
            FirebaseLogger::RegularEvent(world, "ump_update_success_" + name);
            isChecking = false;
            return;
        }
        Log::Info(std::string(LogPrefix) + Status() + " --> LOAD AND SHOW ConsentForm If Required");
        FirebaseLogger::RegularEvent(world, "ump_loadshow");
        Sdk().LoadAndShowConsentFormIfRequired([this, &world](std::optional<consent::FormError> formError) {
            if (formError) {
                Log::Error(std::string(LogPrefix) + Status() + " --> " + formError->message);
                FirebaseLogger::RegularEvent(world, "ump_loadshow_error");
                HasUnknownError = true;
            } else {
                Log::Info(std::string(LogPrefix) + Status() + " --> LOAD AND SHOW SUCCESS");
                FirebaseLogger::RegularEvent(world, "ump_loadshow_success");
            }
            isChecking = false;
        });
    });
    Log::Info(std::string(LogPrefix) + Status() + " --> WAIT!");
    // Real time: the wait goes on while the game clock stands still. A form left open on screen
    // is the player's to answer; only an answer that never comes otherwise ends the wait.
    double waited = 0.0;
    for (;;) {
        consent::Status s = Sdk().GetConsentStatus();
        // Unknown and Required are the two statuses still waiting for an answer. If a stored
        // answer gives another one, the loop ends on its first pass without waiting a frame.
        if (!isChecking || (s != consent::Status::Unknown && s != consent::Status::Required))
            break;
        if (!Sdk().FormShowing()) {
            // Frames with the form on screen add nothing, so the limit measures only the time
            // spent waiting for the provider, before and after the form together.
            waited += GetWorld().Time().UnscaledDeltaTime();
            if (waited > MaxWait) {
                Log::Warning(std::string(LogPrefix) + Status() + " --> no answer in time");
                isChecking = false;
                HasUnknownError = true;
                break;
            }
        }
        co_await NextFrame();
    }
    FirebaseLogger::RegularEvent(world,
                                 std::string("ump_status_") + consent::StatusName(Sdk().GetConsentStatus()));
    Log::Info(std::string(LogPrefix) + Status());
    // The provider's permission decides, not HasUnknownError: after a failed update the callback
    // still runs if requests are allowed. Without permission it is not called.
    if (Sdk().CanRequestAds()) {
        // Taken out and cleared before the call, so it runs once and the member is free for a
        // callback stored during the run.
        auto run = std::move(OnCanRequestAd);
        OnCanRequestAd = {};
        if (run)
            run();
    }
    // The status may end the poll before the update's answer (a stored answer); a later
    // gathering must still wait for this one to finish.
}

void UMP::ShowPrivacyOptionsForm(std::function<void(const std::string& error)> onComplete) {
    Log::Info(std::string(LogPrefix) + "Showing privacy options form...");
    World& world = GetWorld();
    FirebaseLogger::RegularEvent(world, "ump_option_show");
    Sdk().ShowPrivacyOptionsForm(
        [&world, onComplete = std::move(onComplete)](std::optional<consent::FormError> error) {
            if (error) {
                Log::Error(std::string(LogPrefix) + "Showing privacy options form - ERROR " + error->message);
                if (onComplete)
                    onComplete(error->message);
                FirebaseLogger::RegularEvent(world, "ump_option_show_error");
                return;
            }
            Log::Info(std::string(LogPrefix) + "Showing privacy options form - SUCCESS");
            if (onComplete)
                onComplete({});
            FirebaseLogger::RegularEvent(world, "ump_option_show_success");
        });
}

void UMP::ResetConsentInformation() {
    FirebaseLogger::RegularEvent(GetWorld(), "ump_reset");
    Sdk().Reset();
}

void ATTHelper::Awake() {
    if (!checkAtAwake)
        return;
    // The flag is static, so the start is logged once per run of the program, however many helpers
    // are created.
    StartRoutine([](ATTHelper*) -> Routine {
        if (!isAppsFlyerAdRevenueStarted) {
            // The attribution service's revenue module is a log line here.
            Log::Info("[ATTHelper] AppsFlyerAdRevenue Start");
            isAppsFlyerAdRevenueStarted = true;
        }
        co_await WaitSeconds(0.1f);
    }(this));
}

} // namespace game
