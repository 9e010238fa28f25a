/*
 * Puts ads in front of button actions and runs the start-up offer to play without ads. The
 * interstitial button passes its action to LoadingInter; the reward button runs its action when
 * AdsController reports a completed reward with the matching reason. A tap with no reward ready
 * starts a load whose answer comes back through the controller's events, so the button subscribes
 * on enable and lets go on disable. The popup adds a countdown beside its watch and done buttons,
 * and its ways out meet in LoadGame behind one flag.
 */
#include "ads/AdButtons.h"

#include "ads/AdsController.h"
#include "ads/LoadingInter.h"
#include "analytics/FirebaseLogger.h"
#include "data/DataManager.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/Label.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Strings.h"
#include "shell/UIToast.h"

#include <cmath>

namespace game {

using namespace engine;

namespace {
void NotAvailableToast(World& world) {
    UIToast::Toast(Tr(world, "ads.video_not_available"), UIToast::DefaultDuration);
}
} // namespace

// ---- ButtonInter.

void ButtonInter::OnEnable() {
    if (!_button)
        _button = GetObject().GetComponent<Button>();
    if (_button)
        click = _button->onClick.Subscribe([this] { ShowInter(); });
}

void ButtonInter::OnDisable() {
    click.Reset();
}

void ButtonInter::ShowInter() {
    // OnInterSuccess is read when this callback runs, not when the button is tapped, so a handler
    // set in between is the one called.
    auto then = [this] {
        if (OnInterSuccess)
            OnInterSuccess();
    };
    if (LoadingInter* gate = LoadingInter::Instance())
        gate->ShowInter(GetObject().Name(), then, startLevel);
    else
        then();
}

// ---- ButtonReward.

void ButtonReward::OnEnable() {
    if (!_button)
        _button = GetObject().GetComponent<Button>();
    // A disable during a wait leaves rewardLoading true, so the state is reset here and the button
    // comes back usable.
    SetWaiting(false);
    AdsController* ads = AdsController::Instance();
    if (ads) {
        subs.push_back(ads->OnRewardComplete.Subscribe([this](ADTYPE t) { OnRewardAds(t); }));
        // With preloading on, ShowReward does not enter the waiting state, so the loaded event
        // matters just for the on-demand case.
        if (!ads->PreloadRewardDefault())
            subs.push_back(ads->OnRewardLoaded.Subscribe([this] { OnRewardLoaded(); }));
        // A load that fails gives the button back (and says why).
        subs.push_back(ads->OnRewardLoadFail.Subscribe([this] { OnRewardLoadFail(); }));
    }
    if (_button)
        subs.push_back(_button->onClick.Subscribe([this] { ShowReward(); }));
}

void ButtonReward::OnDisable() {
    subs.clear();
    // The timer holds a pointer to this component, so it is stopped with it. The flag says whether
    // waitTimer still names a running routine.
    if (waitTimerRunning) {
        StopRoutine(waitTimer);
        waitTimerRunning = false;
    }
}

void ButtonReward::SetWaiting(bool waiting) {
    rewardLoading = waiting;
    if (Loading)
        Loading->SetActive(waiting);
    if (Content)
        Content->SetActive(!waiting);
    if (_button)
        _button->SetInteractable(!waiting);
}

void ButtonReward::ShowReward() {
    if (rewardLoading)
        return;
    FirebaseLogger::ClickButton(GetWorld(), GetObject().Name(), 0);
    AdsController* ads = AdsController::Instance();
    if (!ads) {
        NotAvailableToast(GetWorld());
        return;
    }
    if (ads->IsRewardReady()) {
        ads->ShowReward(adType);
        return;
    }
    if (ads->PreloadRewardDefault()) {
        // The unit is reloading already; asking it again would restart its list.
        NotAvailableToast(GetWorld());
        return;
    }
    // The waiting state comes before the request because OnRewardLoaded and OnRewardLoadFail
    // ignore an answer while rewardLoading is false.
    SetWaiting(true);
    ads->LoadAdmobReward(RewardName::Reward_Default);
    waitTimerRunning = true;
    waitTimer = StartRoutine([](ButtonReward* self) -> Routine {
        co_await WaitRealSeconds(MaxWait);
        self->waitTimerRunning = false;
        if (self->rewardLoading)
            self->OnRewardLoadFail();
    }(this));
}

void ButtonReward::OnRewardLoaded() {
    AdsController* ads = AdsController::Instance();
    // The event is broadcast to all listeners; the rewardLoading test keeps a button that was not
    // tapped from showing the ad.
    if (!ads || ads->PreloadRewardDefault() || !rewardLoading)
        return;
    if (waitTimerRunning) {
        StopRoutine(waitTimer);
        waitTimerRunning = false;
    }
    SetWaiting(false);
    ads->ShowReward(adType);
}

void ButtonReward::OnRewardLoadFail() {
    if (!rewardLoading)
        return;
    SetWaiting(false);
    NotAvailableToast(GetWorld());
}

void ButtonReward::OnRewardAds(ADTYPE type) {
    if (type == adType && OnRewardSuccess)
        OnRewardSuccess();
}

// ---- UIRemoveAds.

void UIRemoveAds::Awake() {
    PopupBase::Awake();
    if (btnWatch)
        Listen(btnWatch->onClick, [this] { OnClickAds(); });
    if (btnDone)
        Listen(btnDone->onClick, [this] { OnClose(); });
}

void UIRemoveAds::ShowStart() {
    done = false;
    rewardWait = false;
    waitClose = true;
    if (btnDone)
        btnDone->GetObject().SetActive(false);
}

void UIRemoveAds::ShowCompleted() {
    rewardWait = false;
    if (AdsController* ads = AdsController::Instance()) {
        ads->ShowMrec(MrecName::Mrec_Open, false);
        subs.push_back(ads->OnRewardLoaded.Subscribe([this] { OnRewardLoaded(); }));
        subs.push_back(ads->OnRewardComplete.Subscribe([this](ADTYPE t) { OnRewardComplete(t); }));
    }
    StartRoutine(Countdown());
}

void UIRemoveAds::HideStart() {
    if (AdsController* ads = AdsController::Instance())
        ads->HideMrec(MrecName::Mrec_Open);
    subs.clear();
}

// Two clocks run here: left falls only while waitClose is true, shownFor rises each frame. With
// the fallback values the done button appears after 0.5 seconds and the game is entered after 10.
Routine UIRemoveAds::Countdown() {
    DataManager* dm = DataManager::Instance();
    float showDone = dm ? dm->Remote().TimeShowCloseAge : 0.5f;
    float total = dm ? dm->Remote().TimeAutoCloseAge : 10.0f;
    // An infinite value would keep the loop running for good, and zero, a negative or a NaN would
    // end it at once, so these become 10 seconds.
    if (!std::isfinite(total) || total <= 0.0f)
        total = 10.0f;
    float left = total;
    // The done button comes after its delay whatever the player does: a tap on the watch button
    // stops the countdown, and an ad that then closes without its reward must leave a way on.
    float shownFor = 0.0f;
    bool doneShown = false;
    while (left > 0.0f) {
        if (txtCountdown) {
            // Neither counting down nor waiting for the video (it has been and gone): no line.
            txtCountdown->GetObject().SetActive(waitClose || rewardWait);
            txtCountdown->SetTextKey(waitClose ? "ads.removeads.countdown" : "ads.removeads.waiting",
                                     {{"seconds", std::to_string(static_cast<int>(std::ceil(left)))}});
        }
        if (!doneShown && shownFor >= showDone && btnDone) {
            btnDone->GetObject().SetActive(true);
            doneShown = true;
        }
        co_await NextFrame();
        shownFor += GetWorld().Time().DeltaTime();
        if (waitClose)
            left -= GetWorld().Time().DeltaTime();
        // Giving up resumes the countdown where it stopped: a tap with 6.4 seconds left goes on
        // from 6.4.
        if (rewardWait && GetWorld().Time().RealTimeSinceStart() - rewardWaitSince > MaxWait) {
            // The ad never came: no ad pops up long after the tap.
            rewardWait = false;
            waitClose = true;
            UIToast::Toast(Tr(GetWorld(), "ads.video_not_available"), UIToast::DefaultDuration);
        }
    }
    if (btnDone)
        btnDone->GetObject().SetActive(true);
    if (waitClose)
        LoadGame();
}

void UIRemoveAds::OnClickAds() {
    if (done)
        return;
    waitClose = false;
    AdsController* ads = AdsController::Instance();
    if (!ads) {
        UIToast::Toast(Tr(GetWorld(), "ads.video_not_available"), UIToast::DefaultDuration);
        waitClose = true;
        return;
    }
    // A second tap during the wait takes neither branch, so the first tap's start time keeps
    // counting towards MaxWait.
    if (ads->IsRewardReady()) {
        ads->ShowReward(ADTYPE::REMOVE_ADS);
    } else if (!rewardWait) {
        rewardWait = true;
        rewardWaitSince = GetWorld().Time().RealTimeSinceStart();
        ads->LoadAdmobReward(RewardName::Reward_Default);
    }
}

void UIRemoveAds::OnRewardLoaded() {
    if (!rewardWait || done)
        return;
    rewardWait = false;
    if (AdsController* ads = AdsController::Instance())
        ads->ShowReward(ADTYPE::REMOVE_ADS);
}

void UIRemoveAds::OnRewardComplete(ADTYPE type) {
    if (type != ADTYPE::REMOVE_ADS || done)
        return;
    if (DataManager* dm = DataManager::Instance())
        dm->sessionVip = true;
    if (AdsController* ads = AdsController::Instance()) {
        ads->HideSmallBanner();
        ads->HideMrec();
    }
    UIToast::Toast(Tr(GetWorld(), "ads.removeads.thanks"), UIToast::DefaultDuration);
    // On the game clock: it runs once the ad has closed.
    StartRoutine([](UIRemoveAds* self) -> Routine {
        co_await WaitSeconds(1.5f);
        self->LoadGame();
    }(this));
}

void UIRemoveAds::OnClose() {
    LoadGame();
}

void UIRemoveAds::LoadGame() {
    // The close button, the countdown and the reward's delay can all end here: only the first
    // goes on, so the game is entered once.
    if (done)
        return;
    done = true;
    // The continuation is moved to a local before Hide and called last, so it runs after the popup
    // has been told to close, and onDone is already empty if it opens the popup again.
    auto next = std::move(onDone);
    onDone = {};
    Hide();
    if (next)
        next();
}

} // namespace game
