/*
 * Replaces the play scene that sits beside the main one, as a chain of waits that ends in a single
 * callback with success or failure. DOLoadScene queues on the busy flag, unloads the scene at
 * index 1, loads the new one and activates it, with WaitForOperation putting a limit on each
 * engine operation. Separately, the world's scene notifications drive loadedFlag, which outside
 * code can poll. A live instance is needed for loading, and its object persists across scene
 * changes.
 */
#include "shell/SceneHelper.h"

#include "engine/core/Log.h"

namespace game {

using namespace engine;

void SceneHelper::Awake() {
    if (!ClaimInstance())
        return;
    GetWorld().DontDestroyOnLoad(&GetObject());
    Listen(GetWorld().SceneLoaded, [this](const std::string& name) {
        Log::Info("OnSceneLoaded: " + name);
        loadedFlag = false;
        // Cancels the mark still pending from an earlier load; otherwise it could set the flag
        // before this scene has had its frame.
        StopRoutine(markRoutine);
        markRoutine = StartRoutine(MarkLoadedNextFrame());
    });
    Listen(GetWorld().SceneUnloaded, [](const std::string& name) {
        Log::Info("OnSceneUnloaded: " + name);
        loadedFlag = false;
    });
}

void SceneHelper::OnDestroy() {
    ReleaseInstance();
}

Routine SceneHelper::MarkLoadedNextFrame() {
    co_await NextFrame();
    loadedFlag = true;
}

void SceneHelper::LoadScene(const std::string& sceneName, Callback callback) {
    SceneHelper* self = Instance();
    if (!self) {
        // Nobody would ever answer otherwise, and the caller would wait for ever.
        Log::Error("[SceneHelper] No scene loader: \"" + sceneName + "\" not loaded");
        if (callback)
            callback(false);
        return;
    }
    // Runs on the persistent loader, so the swap does not end with a caller that lives in the
    // scene being unloaded.
    self->StartRoutine(DOLoadScene(sceneName, std::move(callback)));
}

void SceneHelper::Unload(int index) {
    if (SceneHelper* self = Instance())
        self->StartRoutine(DOUnload(index));
}

Routine SceneHelper::WaitForOperation(std::shared_ptr<SceneOperation> op, bool& stalled) {
    const Clock* clock = &World::Current()->Time();
    // One deadline covers both waits: if progress reaches 0.9 after 20 seconds, 10 remain for
    // completion. The verdict comes from the operation itself, so one that is done by the final
    // check succeeds even when the time is up.
    const double deadline = clock->RealTimeSinceStart() + StallTimeout;
    SceneOperation* raw = op.get(); // op keeps it alive; conditions capture plain pointers
    co_await WaitUntil(
        [raw, clock, deadline] { return raw->Progress() >= 0.9f || clock->RealTimeSinceStart() > deadline; });
    co_await WaitUntil(
        [raw, clock, deadline] { return raw->IsDone() || clock->RealTimeSinceStart() > deadline; });
    stalled = !raw->IsDone();
}

Routine SceneHelper::DOLoadScene(std::string sceneName, Callback callback) {
    // Each ending below reports exactly once. Capturing the callback by reference works because it
    // is a parameter kept in this routine's frame.
    auto report = [&callback](bool ok) {
        if (callback)
            callback(ok);
    };
    SceneHelper* self = Instance();
    if (!self) {
        report(false);
        co_return;
    }
    // One replacement at a time: a second request waits for the first to finish.
    co_await WaitUntil([] { return !Instance() || !Instance()->busy; });
    // The loader may have been destroyed during the wait, which also ends when no instance is
    // left.
    self = Instance();
    if (!self) {
        report(false);
        co_return;
    }
    self->busy = true;
    // Releases the queue on every co_return, and also if the routine is destroyed while suspended.
    // It looks the loader up again because the object may be gone by then.
    struct BusyGuard {
        ~BusyGuard() {
            if (SceneHelper* s = Instance())
                s->busy = false;
        }
    } guard;
    World& world = self->GetWorld();

    co_await WaitSeconds(Pause);
    // The old scene goes before the new one is requested, so a later failure leaves neither loaded
    // and the caller must recover. A normal swap spends four pauses of 0.25 seconds, one second in
    // all, on top of the operations; with no scene to unload it is three.
    if (world.SceneCount() >= 2) {
        auto unload = world.UnloadSceneAsync(world.GetSceneAt(1)->Name());
        if (!unload) {
            report(false);
            co_return;
        }
        bool unloadStalled = false;
        co_await WaitForOperation(unload, unloadStalled);
        if (unloadStalled) {
            Log::Error("[SceneHelper] Unloading stalled before \"" + sceneName + "\"");
            report(false);
            co_return;
        }
        co_await WaitSeconds(Pause);
    }

    // Additive, so the main scene and its controllers stay loaded.
    auto load = world.LoadSceneAsync(sceneName, LoadSceneMode::Additive);
    if (!load) {
        report(false);
        co_return;
    }
    bool loadStalled = false;
    co_await WaitForOperation(load, loadStalled);
    if (loadStalled) {
        Log::Error("[SceneHelper] Loading \"" + sceneName + "\" stalled");
        report(false);
        co_return;
    }
    co_await WaitSeconds(Pause);

    Scene* scene = world.GetSceneByName(sceneName);
    if (world.SceneCount() < 2 || !scene) {
        // The requested scene is not there: that is a failure, not a success.
        co_await WaitSeconds(Pause);
        Log::Error("[SceneHelper] \"" + sceneName + "\" is not loaded after its load");
        report(false);
        co_return;
    }
    co_await EndOfFrame();
    // Counted down by frame time, unlike the stall limit: at 0.02 seconds a frame, about 150
    // tries. The scene is looked up afresh on each pass, as it may disappear between frames.
    float timeout = ActivationTimeout;
    for (;;) {
        scene = world.GetSceneByName(sceneName);
        if (scene && scene->IsLoaded()) {
            if (world.SetActiveScene(scene)) {
                co_await WaitSeconds(Pause);
                report(true);
            } else {
                Log::Error("[SceneHelper] Could not make \"" + sceneName + "\" the active scene");
                report(false);
            }
            co_return;
        }
        timeout -= world.Time().DeltaTime();
        if (timeout <= 0) {
            report(false);
            co_return;
        }
        co_await NextFrame();
    }
}

Routine SceneHelper::DOUnload(int index) {
    World* world = World::Current();
    if (!world)
        co_return;
    // With two scenes loaded, index 1 unloads the play scene and index 2 unloads nothing; both end
    // with scene 0 active. If the unload cannot start, the active scene is left alone.
    if (index < world->SceneCount()) {
        Scene* scene = world->GetSceneAt(index);
        auto op = scene ? world->UnloadSceneAsync(scene->Name()) : nullptr;
        if (!op)
            co_return;
        bool stalled = false;
        co_await WaitForOperation(op, stalled);
        co_await WaitSeconds(Pause);
        world->SetActiveScene(world->GetSceneAt(0));
        co_await WaitSeconds(Pause);
    } else {
        world->SetActiveScene(world->GetSceneAt(0));
        co_await WaitSeconds(Pause);
    }
}

} // namespace game
