#pragma once

#include "engine/core/World.h"

#include <functional>
#include <string>

namespace game {

// Swaps the play scene beside the boot scene: unloads index 1, loads the requested scene
// additively, makes it active and reports the result. Loads are served one at a time.
class SceneHelper : public engine::Behaviour, public engine::Singleton<SceneHelper> {
public:
    using Callback = std::function<void(bool)>;

    // Loads and unloads that stall for longer than this on the real-time clock count as failed.
    static constexpr float StallTimeout = 30.0f;
    static constexpr float ActivationTimeout = 3.0f;
    static constexpr float Pause = 0.25f;

    static SceneHelper* instance() { return Instance(); }
    // False from any scene notification until one frame after the latest scene-loaded one.
    static bool isLoaded() { return loadedFlag; }

    // Starts DOLoadScene on the live loader. Without one, the callback hears false at once.
    static void LoadScene(const std::string& sceneName, Callback callback);
    // Replaces the play scene; a caller may run it to its end inside its own routine.
    static engine::Routine DOLoadScene(std::string sceneName, Callback callback);
    static void Unload(int index);
    static engine::Routine DOUnload(int index);

    void Awake() override;
    void OnDestroy() override;

    // The loaded flag back as at start-up (ResetGameStatics).
    static void ResetStatics() { loadedFlag = true; }

private:
    static engine::Routine WaitForOperation(std::shared_ptr<engine::SceneOperation> op, bool& stalled);
    engine::Routine MarkLoadedNextFrame();

    inline static bool loadedFlag = true;
    bool busy = false;
    engine::RoutineHandle markRoutine;
};

} // namespace game
