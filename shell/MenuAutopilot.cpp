#include "ui/level/MenuAutopilot.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/Selectable.h"
#include "shell/RouteController.h"
#include "shell/UIGarage.h"
#include "shell/UIManager.h"
#include "ui/level/UIComplete.h"
#include "ui/level/UIFail.h"
#include "ui/level/UIPause.h"
#include "ui/level/UISkipLevel.h"
#include "ui/level/UITimeUp.h"

namespace game {

using namespace engine;

namespace {

template <class T> T* Settled() {
    T* popup = UIManager::GetUI<T>();
    return popup && popup->IsShow() && !popup->Animating() && popup->GetObject().ActiveInHierarchy()
               ? popup
               : nullptr;
}

bool Visible(Button* button) {
    return button && button->GetObject().ActiveInHierarchy() && button->IsInteractable();
}

} // namespace

bool MenuAutopilot::Tap(Button* button, const char* what) {
    if (!Visible(button))
        return false;
    const double now = GetWorld().Time().TimeSinceStart();
    if (screen != button) {
        screen = button;
        screenSince = now;
        return false;
    }
    if (now - screenSince < thinkTime)
        return false;
    button->Click();
    ++taps;
    lastTap = what;
    screen = nullptr;
    Log::Info(std::string("[Autopilot] ") + what);
    return true;
}

void MenuAutopilot::Update() {
    if (RouteController* route = RouteController::Instance(); route && route->TransitionRunning())
        return;
    if (auto* complete = Settled<UIComplete>()) {
        Tap(complete->nextButton, "complete next");
        return;
    }
    if (auto* skip = Settled<UISkipLevel>()) {
        Tap(skip->btnClose, "skip close");
        return;
    }
    if (auto* fail = Settled<UIFail>()) {
        Tap(fail->TimeUpVariant() ? fail->btnReplayTimeUp : fail->btnReplay, "fail replay");
        return;
    }
    if (auto* timeUp = Settled<UITimeUp>()) {
        Tap(timeUp->btnReplay, "time-up replay");
        return;
    }
    if (auto* pause = Settled<UIPause>()) {
        Tap(pause->btnContinue, "pause continue");
        return;
    }
    if (auto* garage = Settled<UIGarage>()) {
        Tap(garage->driveButton, "garage drive");
        return;
    }
}

} // namespace game
