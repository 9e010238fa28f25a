#pragma once

#include "engine/core/Clock.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/System.h"

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

using SceneBuilder = std::function<void(Scene&)>;

// The running game: scenes and their objects, the clocks, routines and systems.
// Step() runs exactly one frame; a test or a headless run steps it with a fixed duration.
//
// Frame order:
//   1. clocks advance
//   2. main-thread dispatcher actions start (each as a routine)
//   3. pending Start() calls
//   4. fixed steps (0.02 s of game time each): FixedUpdate, then systems' OnFixedStep
//   5. Update
//   6. routines waiting on frames, game or real seconds, or conditions resume
//   7. systems' OnFrame (tweens, physics interpolation, audio)
//   8. LateUpdate, then systems' OnLateFrame
//   9. systems' OnRender
//  10. end-of-frame routines resume
//  11. deferred destroys run, scene loads and unloads advance
//  12. systems' OnEndFrame
class World {
public:
    explicit World(std::string bootSceneName = "Boot");
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The live world (the most recently constructed one still alive).
    static World* Current() { return current; }

    void Step(double realSeconds);
    Clock& Time() { return clock; }
    const Clock& Time() const { return clock; }

    // Objects
    // A new root object in the active scene, or a child of parent.
    Object* CreateObject(std::string name, Object* parent = nullptr);
    // Destroys an object with its children, or one behaviour, at the end of the frame.
    static void Destroy(Object* object);
    static void Destroy(Behaviour* behaviour);
    // Moves a root object to the scene that survives scene changes.
    void DontDestroyOnLoad(Object* object);
    // First active object with this name in the loaded scenes.
    Object* FindObject(std::string_view name) const;
    template <class T> T* FindObjectOfType(bool includeInactive = false) const {
        T* found = nullptr;
        ForEachRoot([&](Object& root) {
            if (!found)
                found = root.GetComponentInChildren<T>(includeInactive);
        });
        return found;
    }
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        ForEachRoot([&](Object& root) {
            auto more = root.GetComponentsInChildren<T>(includeInactive);
            out.insert(out.end(), more.begin(), more.end());
        });
        return out;
    }

    // Routines not owned by a behaviour (dispatcher actions, engine flows).
    RoutineHandle StartRoutine(Routine routine, Behaviour* owner = nullptr,
                               std::shared_ptr<void> keepAlive = {});
    void StopRoutine(RoutineHandle handle);
    bool IsRunning(RoutineHandle handle) const;
    void StopRoutinesOf(const Behaviour* owner);
    size_t RoutineCount() const;

    // Systems
    template <class T, class... Args> T* AddSystem(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        raw->world = this;
        systemIndex[std::type_index(typeid(T))] = raw;
        systems.push_back(std::move(owned));
        return raw;
    }
    template <class T> T* GetSystem() const {
        auto it = systemIndex.find(std::type_index(typeid(T)));
        return it == systemIndex.end() ? nullptr : static_cast<T*>(it->second);
    }

    // Scenes
    void RegisterScene(const std::string& name, SceneBuilder builder);
    bool HasScene(const std::string& name) const { return builders.count(name) != 0; }
    // Starts loading over the next frames. Returns null and logs when the scene cannot start
    // (unknown name, already loaded or loading).
    std::shared_ptr<SceneOperation> LoadSceneAsync(const std::string& name,
                                                   LoadSceneMode mode = LoadSceneMode::Additive);
    std::shared_ptr<SceneOperation> UnloadSceneAsync(const std::string& name);
    // Loaded scenes by index; 0 is the boot scene.
    int SceneCount() const { return static_cast<int>(scenes.size()); }
    Scene* GetSceneAt(int index) const;
    Scene* GetSceneByName(const std::string& name) const;
    Scene* BootScene() const { return scenes.front().get(); }
    Scene* ActiveScene() const { return activeScene; }
    bool SetActiveScene(Scene* scene);
    Event<const std::string&> SceneLoaded;
    Event<const std::string&> SceneUnloaded;

    Resources& GetResources() { return resources; }

    // Ends the game loop of the executable (a headless run, a closed window).
    void RequestQuit() { quitRequested = true; }
    bool QuitRequested() const { return quitRequested; }

private:
    friend class Object;
    friend class Behaviour;
    friend class Scene;
    friend struct WaitAwaiter;

    void ForEachRoot(const std::function<void(Object&)>& fn) const;
    void Register(Behaviour* b);
    void ActivateBehaviour(Behaviour* b);
    void DeactivateBehaviour(Behaviour* b);
    void QueueStart(Behaviour* b);
    void RunPendingStarts();
    void ResumeRoutines(bool endOfFramePhase);
    void Resume(RoutineState& state);
    void SweepRoutines();
    void ProcessDestroys();
    void DestroyNow(Object* object);
    void DestroyBehaviourNow(Behaviour* b);
    void AdvanceSceneOperations();
    bool BuildScene(const std::string& name);
    void UnloadNow(Scene* scene);
    void DrainDispatcher();
    template <class F> void ForEachLive(F&& fn);

    inline static World* current = nullptr;
    World* previous = nullptr;
    Clock clock;
    std::vector<std::unique_ptr<Scene>> scenes;
    std::unique_ptr<Scene> persistent; // survives scene changes, not in the scene list
    Scene* activeScene = nullptr;
    std::unordered_map<std::string, SceneBuilder> builders;
    std::vector<std::shared_ptr<SceneOperation>> operations;

    std::vector<Behaviour*> live;          // every behaviour, in creation order
    std::vector<Behaviour*> pendingStarts; // enabled, awaiting Start
    std::vector<Object*> destroyQueue;
    std::vector<Behaviour*> behaviourDestroyQueue;
    bool liveDirty = false;

    std::vector<std::unique_ptr<RoutineState>> routines;
    uint64_t nextRoutineId = 1;
    long endOfFrameCounter = 0;

    std::vector<std::unique_ptr<System>> systems;
    // By index: a system's step may add another system (a screen's lazily made helper), which
    // moves the list; the new one takes its part from the same step on.
    template <class F> void ForEachSystem(F&& step) {
        for (std::size_t i = 0; i < systems.size(); ++i)
            step(*systems[i]);
    }
    std::unordered_map<std::type_index, System*> systemIndex;
    Resources resources;
    bool quitRequested = false;
    bool tearingDown = false;
};

template <class T> bool Singleton<T>::ClaimInstance(SingletonRule rule) {
    T* self = static_cast<T*>(this);
    if (instance && instance != self && rule == SingletonRule::FirstWins) {
        World::Destroy(&self->GetObject());
        return false;
    }
    instance = self;
    return true;
}

} // namespace engine
