/*
 * Drives the shared life of the start-up popups: OnEnable resets a showing, Update counts it down,
 * and MarkSelected stops or restarts the count and schedules the done button. Both the timeout and
 * a subclass's confirmation end in LoadGame, whose finished flag turns later calls, ticks and the
 * pending button delay into no-ops. The ad slot opens once the popup is shown and closes as it
 * starts to hide.
 */
#include "ui/startup/UISplash.h"

#include "analytics/FirebaseLogger.h"
#include "data/DataManager.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Strings.h"
#include "shell/RouteController.h"

#include <algorithm>
#include <cmath>

namespace game {

using namespace engine;

// Creates the slots on first use, so callers can test a slot without caring whether the ads code
// has filled it.
StartupAdSlots& StartupAds(World& world) {
    if (StartupAdSlots* slots = world.GetSystem<StartupAdSlots>())
        return *slots;
    return *world.AddSystem<StartupAdSlots>();
}

float UISplash::ClampAutoClose(float seconds) {
    // NaN compares false with both bounds, so the clamp cannot be relied on to catch it.
    if (!std::isfinite(seconds))
        return DefaultAutoClose;
    return std::clamp(seconds, MinAutoClose, MaxAutoClose);
}

float UISplash::ClampDelayDone(float seconds) {
    if (!std::isfinite(seconds))
        return DefaultDelayDone;
    return std::clamp(seconds, 0.0f, MaxDelayDone);
}

float UISplash::TimeAutoClose() const {
    DataManager* dm = DataManager::Instance();
    return ClampAutoClose(dm ? dm->Remote().TimeAutoCloseAge : 15.0f);
}

float UISplash::TimeDelayDone() const {
    DataManager* dm = DataManager::Instance();
    return ClampDelayDone(dm ? dm->Remote().TimeShowCloseAge : 5.0f);
}

void UISplash::OnEnable() {
    PopupBase::OnEnable();
    currentTime = 0.0f;
    isSelected = false;
    waitClose = true;
    finished = false;
    delayStarted = false;
    // No count on screen is ever -1, so this forces the next ShowCountdown to write the text.
    shownSeconds = -1;
    if (btnDone) {
        btnDone->GetObject().SetActive(false);
        btnDone->SetInteractable(true);
    }
    if (Object* countdown = Countdown())
        countdown->SetActive(true);
    PlaceDone(false);
    ShowCountdown();
}

Object* UISplash::Countdown() const {
    return autoCloseParent ? autoCloseParent : (txtAutoClose ? &txtAutoClose->GetObject() : nullptr);
}

void UISplash::PlaceDone(bool alone) {
    RectTransform* rect = btnDone ? btnDone->GetObject().GetComponent<RectTransform>() : nullptr;
    if (!rect)
        return;
    // The built layout is recorded once, before the button is ever centred; reading it again later
    // could take the centred values for the original.
    if (!besideKnown) {
        besideKnown = true;
        besideAnchorMin = rect->anchorMin;
        besideAnchorMax = rect->anchorMax;
        besidePosition = rect->anchoredPosition;
        besidePivot = rect->pivot;
    }
    // Restored in full first, so centring changes only the horizontal values and the button keeps
    // its height on the screen.
    rect->anchorMin = besideAnchorMin;
    rect->anchorMax = besideAnchorMax;
    rect->anchoredPosition = besidePosition;
    rect->pivot = besidePivot;
    if (alone) {
        rect->anchorMin.x = rect->anchorMax.x = rect->pivot.x = 0.5f;
        rect->anchoredPosition.x = 0.0f;
    }
}

void UISplash::ShowCompleted() {
    if (auto& slot = StartupAds(GetWorld()).openingAd)
        slot(true);
}

void UISplash::HideStart() {
    if (auto& slot = StartupAds(GetWorld()).openingAd)
        slot(false);
}

void UISplash::ShowCountdown() {
    if (!txtAutoClose)
        return;
    // Whole seconds, rounded down: a limit of 10 with 0.3 elapsed shows 9. The text is rewritten
    // only when that number changes, not every frame.
    const int seconds = static_cast<int>(std::floor(TimeAutoClose() - currentTime));
    if (seconds == shownSeconds)
        return;
    shownSeconds = seconds;
    txtAutoClose->SetTextKey("startup.autoclose", {{"seconds", std::to_string(std::max(0, seconds))}});
}

void UISplash::Update() {
    if (finished)
        return;
    const float limit = TimeAutoClose();
    if (currentTime <= limit) {
        ShowCountdown();
        // After a choice the time stands still, so the popup then waits for the done button,
        // unless ForceAutoClose keeps it running.
        if (!isSelected || ForceAutoClose)
            currentTime += GetWorld().Time().DeltaTime();
        return;
    }
    if (waitClose) {
        waitClose = false;
        FirebaseLogger::RegularEvent(GetWorld(), "On_wait_over_time");
        // Has to precede LoadGame, so that a subclass can undo its preview before the game goes
        // on.
        OnClosing(false);
        LoadGame();
    }
}

void UISplash::MarkSelected() {
    // Only the first choice starts the wait; further taps neither postpone the button nor start a
    // second routine.
    if (!delayStarted) {
        delayStarted = true;
        StartRoutine(DelayDone());
    }
    isSelected = true;
    if (ForceAutoClose) {
        currentTime = 0.0f;
        shownSeconds = -1;
    } else if (Object* countdown = Countdown()) {
        countdown->SetActive(false);
    }
}

Routine UISplash::DelayDone() {
    co_await WaitSeconds(TimeDelayDone());
    // The popup may have ended during the wait. The button is centred only if the countdown line
    // is hidden, which ForceAutoClose prevents.
    if (btnDone && !finished) {
        Object* countdown = Countdown();
        PlaceDone(!countdown || !countdown->ActiveSelf());
        btnDone->GetObject().SetActive(true);
    }
}

void UISplash::LoadGame() {
    if (finished)
        return;
    // Set before the callback runs, so a call back into LoadGame returns at once.
    finished = true;
    waitClose = false;
    if (btnDone)
        btnDone->SetInteractable(false);
    if (onDone) {
        // The slot's callback may open the garage, which hides this popup: take it first.
        std::function<void()> done = std::move(onDone);
        // A moved-from function has an unspecified state, so it is emptied explicitly. The
        // callback thus serves one showing; unless it is set again, the next one goes to InitGame.
        onDone = nullptr;
        done();
    } else if (RouteController* route = RouteController::Instance()) {
        route->InitGame();
    }
}

} // namespace game
