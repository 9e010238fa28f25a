/*
 * Each frame takes the first table row that names a button and clicks it once it has been the
 * candidate for thinkTime. It pauses while a route transition runs.
 */
#include "shell/MenuAutopilot.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/Selectable.h"
#include "shell/RouteController.h"

namespace game {

using namespace engine;

namespace {

bool Visible(Button* button) {
    return button && button->GetObject().ActiveInHierarchy() && button->IsInteractable();
}

} // namespace

AutopilotTable& Autopilot(World& world) {
    if (AutopilotTable* table = world.GetSystem<AutopilotTable>())
        return *table;
    return *world.AddSystem<AutopilotTable>();
}

bool MenuAutopilot::Tap(Button* button, const std::string& what) {
    if (!Visible(button))
        return false;
    // Real time: a full-screen ad stops the game clock, and its close is tapped all the same.
    const double now = GetWorld().Time().UnscaledTimeSinceStart();
    // The button's address stands for its screen, and a new one restarts the wait: first seen at
    // 10.0 s, it is clicked from 10.6 s on.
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
    // Forgotten after the click, so the same button has to wait again instead of being clicked
    // every frame.
    screen = nullptr;
    Log::Info("[Autopilot] " + what);
    return true;
}

void MenuAutopilot::Update() {
    if (RouteController* route = RouteController::Instance(); route && route->TransitionRunning())
        return;
    for (const AutopilotRow& row : Autopilot(GetWorld()).Rows()) {
        if (Button* button = row.button ? row.button() : nullptr) {
            Tap(button, row.what);
            // Leaves even when Tap declined, so a waiting row holds back those after it.
            return;
        }
    }
}

} // namespace game
