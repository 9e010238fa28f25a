/*
 * Decides for each interstitial request whether to show an ad, wait for one to load, or go
 * straight on. With preloading the request passes directly to the controller; on demand it is
 * parked in OnInterSuccess with pending set, under the UILoadingAds veil. A load, a failure or the
 * timer then calls ShowInterDelay, and the first to arrive takes the request.
 */
#include "ads/LoadingInter.h"

#include "ads/AdsController.h"
#include "data/DataManager.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Label.h"
#include "engine/ui/UIImage.h"
#include "shell/UIManager.h"

#include <cmath>

namespace game {

using namespace engine;

void LoadingInter::Awake() {
    ClaimInstance();
}

void LoadingInter::Start() {
    if (AdsController* ads = AdsController::Instance()) {
        Listen(ads->OnInterLoaded, [this] { ShowInterDelay(); });
        // A failed load hands the request on as well, so the player does not sit out the rest of
        // the countdown.
        Listen(ads->OnInterFailed, [this] { ShowInterDelay(); });
    }
}

void LoadingInter::OnDestroy() {
    ReleaseInstance();
}

void LoadingInter::ShowInter(const std::string& placement, std::function<void()> then, bool startLevel) {
    auto now = [then] {
        if (then)
            then();
    };
    AdsController* ads = AdsController::Instance();
    DataManager* dm = DataManager::Instance();
    // Without a data manager only the controller's presence counts, as there are no remote
    // switches to read.
    if (!ads || (dm && (dm->VipUser() || !dm->Remote().ShowInter || !dm->Remote().UseAdmobInter))) {
        now();
        return;
    }
    const bool interStart = dm && dm->IsInterStart();
    if (ads->PreloadInterDefault()) {
        if (startLevel && !interStart) {
            now();
            return;
        }
        ads->ShowInter(placement, std::move(then));
        return;
    }
    // On demand: a request already waiting is released first, never dropped.
    if (pending) {
        // A moved-from function has no specified content, so the member is cleared explicitly. The
        // earlier request continues without an ad.
        auto earlier = std::move(OnInterSuccess);
        OnInterSuccess = {};
        pending = false;
        if (timerRunning) {
            StopRoutine(timer);
            timerRunning = false;
        }
        if (earlier)
            earlier();
    }
    CurrentPlacement = placement;
    if (startLevel && !interStart) {
        now();
        return;
    }
    // Both must be set before ShowInterDelay, which returns at once when nothing is pending.
    OnInterSuccess = std::move(then);
    pending = true;
    if (ads->IsInterReady()) {
        ShowInterDelay();
        return;
    }
    UIManager::ShowPopup<UILoadingAds>(false);
    ads->LoadAdmobInter(InterName::Inter_Default);
    float wait = dm ? dm->Remote().TimeLoadInter : DefaultTimeWait;
    if (!std::isfinite(wait) || wait < 0.0f)
        wait = DefaultTimeWait;
    timerRunning = true;
    // The instance and the wait are parameters, not captures: the lambda object is gone after this
    // statement, while parameters are kept by the coroutine.
    timer = StartRoutine([](LoadingInter* self, float seconds) -> Routine {
        co_await WaitSeconds(seconds);
        // Cleared first, so ShowInterDelay does not stop the routine it is being called from.
        self->timerRunning = false;
        self->ShowInterDelay();
    }(this, wait));
}

void LoadingInter::ShowInterDelay() {
    AdsController* ads = AdsController::Instance();
    // Nothing waits unless a request asked: a load answered for someone else (the opening
    // interstitial at boot) hands nothing on.
    if (!ads || ads->PreloadInterDefault() || !pending)
        return;
    pending = false;
    if (timerRunning) {
        StopRoutine(timer);
        timerRunning = false;
    }
    // The countdown veil leaves as the wait ends, whatever the requester opens next.
    if (UILoadingAds* veil = UIManager::GetUI<UILoadingAds>(); veil && veil->IsShow())
        UIManager::HidePopup<UILoadingAds>();
    auto then = std::move(OnInterSuccess);
    OnInterSuccess = {};
    ads->ShowInter(CurrentPlacement, [then] {
        if (then)
            then();
    });
}

float UILoadingAds::TimeLoadInter() const {
    DataManager* dm = DataManager::Instance();
    float t = dm ? dm->Remote().TimeLoadInter : defaultTimeWait;
    if (!std::isfinite(t) || t <= 0.0f)
        return defaultTimeWait;
    return t;
}

void UILoadingAds::OnEnable() {
    PopupBase::OnEnable();
    currentTime = TimeLoadInter();
    if (txtTime)
        txtTime->SetText(std::to_string(static_cast<int>(std::floor(currentTime))));
    // Starts full; Update then sets the remaining share, for example 3 of 6 seconds gives 0.5.
    if (imgFill)
        imgFill->SetFillAmount(1.0f);
}

void UILoadingAds::Update() {
    currentTime -= GetWorld().Time().DeltaTime();
    if (currentTime < 0.0f) {
        // Held at 0; the display stays as it was.
        currentTime = 0.0f;
        return;
    }
    if (txtTime)
        txtTime->SetText(std::to_string(static_cast<int>(std::floor(currentTime))));
    if (imgFill)
        imgFill->SetFillAmount(currentTime / TimeLoadInter());
}

} // namespace game
