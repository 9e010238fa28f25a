/*
 * Runs the loading screen frame by frame: Update advances a capped timer, draws it as the bar,
 * rotates the tips and shifts the background with the device's tilt. Once the bar is full and
 * RouteController reports its init done, HandOver asks for the opening interstitial and then
 * queues GetUserInfo. With loadOpenAd set, the same popup is a veil that hides itself after a
 * timeout.
 */
#include "shell/UILoading.h"

#include "analytics/FirebaseLogger.h"
#include "data/DataManager.h"
#include "engine/core/Dispatcher.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Reachability.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "sdk/Services.h"
#include "shell/RouteController.h"
#include "shell/UIManager.h"

#include <algorithm>
#include <memory>

namespace game {

using namespace engine;

void UILoading::Awake() {
    PopupBase::Awake();
    // Update places the background relative to this resting position; adding to the current
    // position instead would make it drift.
    if (background)
        if (auto* r = background->GetComponent<RectTransform>())
            backgroundRest = r->anchoredPosition;
}

void UILoading::Start() {
    // Offline, the fast rate is chosen at once rather than waiting for the ads event.
    if (Reachability::Now() == NetworkReachability::NotReachable)
        targetLoad = 1.0f;
    firstAds = sdk::Services::Of(GetWorld()).GetBannerAds().OnFirstAdsLoaded.Subscribe([this] {
        OnFirstAdsLoaded();
    });
}

void UILoading::OnDestroy() {
    // Dropped so that the ads service cannot call into a destroyed popup.
    firstAds.Reset();
    PopupBase::OnDestroy();
}

void UILoading::OnEnable() {
    PopupBase::OnEnable();
    if (fill)
        fill->SetFillAmount(0.0f);
    if (adIndicator)
        adIndicator->SetActive(loadOpenAd);
}

void UILoading::OnFirstAdsLoaded() {
    targetLoad = 1.0f;
    FirebaseLogger::RegularEvent(GetWorld(), "First_ads_ready");
}

float UILoading::FillAmount() const {
    return std::clamp(currentTimeLoad / TimeLoad, 0.0f, 1.0f);
}

void UILoading::ShowCompleted() {
    if (loadOpenAd) {
        DataManager* dm = DataManager::Instance();
        // Without a DataManager the veil waits 4 seconds.
        StartRoutine(CancelLoadAdLater(dm ? dm->Remote().TimeLoadOpenAds : 4.0f));
    }
}

Routine UILoading::CancelLoadAdLater(float seconds) {
    co_await WaitSeconds(seconds);
    CancelLoadAd();
}

void UILoading::CancelLoadAd() {
    // OnEnable and ShowCompleted both read this flag, so clearing it makes the next show an
    // ordinary one, with no ad indicator or countdown.
    loadOpenAd = false;
    Hide();
}

void UILoading::Update() {
    const float dt = GetWorld().Time().DeltaTime();
    // A frame of 0.02 s adds 0.02 at the normal rate and 1.0 at the fast one, so a fast fill from
    // zero takes about 0.6 s. The cap stops the timer exactly at TimeLoad.
    if (currentTimeLoad < TimeLoad)
        currentTimeLoad = std::min(TimeLoad, currentTimeLoad + dt * (targetLoad >= 1.0f ? FastFactor : 1.0f));

    if (timerLoad) {
        if (fill)
            fill->SetFillAmount(FillAmount());
        RouteController* route = RouteController::Instance();
        // Tested again each frame, so a full bar waits for as long as the boot takes.
        if (FillAmount() >= 1.0f && route && route->InitDone())
            HandOver();
    }

    tipTime += dt;
    if (tipTime >= TipPeriod && !lstTip.empty()) {
        tipTime -= TipPeriod; // keep the remainder, so the tips keep their beat
        tipIndex = (tipIndex + 1) % static_cast<int>(lstTip.size());
    }
    if (tipText && !lstTip.empty()) {
        // The index is wrapped again here because lstTip is public and may have become shorter
        // since the last tip change.
        const std::string& tip = lstTip[static_cast<size_t>(tipIndex) % lstTip.size()];
        if (tipText->TextKey() != tip)
            tipText->SetTextKey(tip);
    }

    if (background) {
        Vec3 a(0.0f);
        if (auto* input = GetWorld().GetSystem<InputSystem>())
            a = input->Get().Acceleration();
        // With moveSpeed 50, an acceleration of 0.4 shifts the background by 20, and anything
        // beyond 1 stops at 50.
        if (auto* r = background->GetComponent<RectTransform>())
            r->anchoredPosition = backgroundRest + Vec2(std::clamp(a.x * moveSpeed, -moveSpeed, moveSpeed),
                                                        std::clamp(a.y * moveSpeed, -moveSpeed, moveSpeed));
    }
}

void UILoading::HandOver() {
    // Lowered first, since this flag is what keeps Update from handing over again.
    timerLoad = false;
    handedOver = true;
    if (barParent)
        barParent->SetActive(false);
    FirebaseLogger::RegularEvent(GetWorld(), "Finish_loading");

    // However the opening interstitial ends (closed, not ready, failed to show, never heard of
    // again), the game goes on exactly once.
    auto fired = std::make_shared<bool>(false);
    // The flag is shared because the ad callback and the routine below both outlive this call;
    // whichever comes first sets it, and the other does nothing. Neither captures the popup.
    std::function<void()> loadGame = [fired] {
        if (*fired)
            return;
        *fired = true;
        MainThreadDispatcher::Enqueue([] {
            if (RouteController* route = RouteController::Instance())
                route->GetUserInfo();
        });
    };
    // Started on the world, so it does not depend on this popup staying alive. The lambda takes
    // its state as parameters because a coroutine copies those into its frame, while captures
    // would be gone with the temporary lambda.
    GetWorld().StartRoutine(
        [](std::shared_ptr<bool> done, std::function<void()> go, World* world) -> Routine {
            // Real time, but only while the game runs: a full-screen ad stops the game clock, and a
            // long ad on screen must not count as one that never came.
            float waited = 0.0f;
            while (waited < HandOverSafety && !*done) {
                co_await NextFrame();
                if (world->Time().TimeScale() > 0.0f)
                    waited += world->Time().UnscaledDeltaTime();
            }
            if (!*done) {
                Log::Warning("[UILoading] The opening ad never reported back; going on without it");
                go();
            }
        }(fired, loadGame, &GetWorld()));
    sdk::Services::Of(GetWorld()).GetBannerAds().ShowInterSplash(loadGame);
}

} // namespace game
