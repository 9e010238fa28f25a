/*
 * Loads the main scene behind a bar that runs on its own timer and does not reflect real progress.
 * Start launches the tween and the Load routine side by side; Load holds back activation until
 * progress reaches 0.9, then allows the swap.
 */
#include "shell/UILoadingSplash.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UITweens.h"
#include "shell/SceneNames.h"

namespace game {

using namespace engine;

void UILoadingSplash::Start() {
    if (fill) {
        fill->SetFillAmount(0.0f);
        // Stops at 0.9, so the bar does not look finished while the scene is still loading.
        DOFillAmount(*fill, 0.9f, timeWait).SetEase(Ease::OutQuad);
    }
    StartRoutine(Load());
}

void UILoadingSplash::OnDestroy() {
    // The tween is keyed by the image and has to be killed here, or it could go on writing to a
    // destroyed object.
    if (fill)
        if (TweenSystem* tweens = GetWorld().GetSystem<TweenSystem>())
            tweens->Manager().Kill(fill);
}

Routine UILoadingSplash::Load() {
    co_await WaitSeconds(0.1f);
    World& world = GetWorld();
    auto op = world.LoadSceneAsync(scenes::Main, LoadSceneMode::Single);
    if (!op) {
        Log::Error("[UILoadingSplash] \"" + std::string(scenes::Main) + "\" could not start loading");
        co_return;
    }
    op->SetAllowSceneActivation(false);
    // Measured on the real-time clock, so a stopped or slowed game clock does not stretch the
    // limit.
    const double deadline = world.Time().RealTimeSinceStart() + StallTimeout;
    while (op->Progress() < 0.9f) {
        if (world.Time().RealTimeSinceStart() > deadline) {
            Log::Error("[UILoadingSplash] \"" + std::string(scenes::Main) + "\" stalled while loading");
            co_return;
        }
        co_await WaitSeconds(0.25f);
    }
    op->SetAllowSceneActivation(true);
    // The swap destroys this screen with its scene; the main scene becomes the active one.
    while (!op->IsDone())
        co_await WaitSeconds(0.25f);
}

} // namespace game
