/*
 * Runs the game world: a frame loop that drives behaviours, systems, routines, destruction and
 * scene changes in a fixed order. Scenes own root objects, and objects own their children and
 * behaviours, while the live list, the pending starts and the destroy queues hold plain pointers
 * that must be cleared before the memory goes. For that reason Destroy and the scene requests only
 * queue work, and Step carries it out near the end of the frame, once the update passes are over.
 * Routines likewise stay in their list until a sweep.
 */
#include "engine/core/World.h"

#include "engine/core/Dispatcher.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

// The boot scene becomes entry 0 of scenes and the active one. The persistent scene is held apart
// from that list, so lookups by name and a Single load don't touch it. The world that was current
// is remembered and put back by the destructor.
World::World(std::string bootSceneName) : resources(*this) {
    previous = current;
    current = this;
    auto boot = std::make_unique<Scene>(*this, std::move(bootSceneName));
    boot->loaded = true;
    activeScene = boot.get();
    scenes.push_back(std::move(boot));
    persistent = std::make_unique<Scene>(*this, "DontDestroyOnLoad");
    persistent->loaded = true;
}

World::~World() {
    // Makes StartRoutine refuse new routines from OnDestroy hooks, and makes UnloadNow leave the
    // scenes list alone, which the reverse loop below is still iterating over.
    tearingDown = true;
    for (auto& r : routines)
        r->cancelled = true;
    for (auto& r : routines)
        if (r->root)
            r->root.destroy();
    routines.clear();
    // Objects go before systems: their OnDestroy may still talk to physics or audio.
    for (auto it = scenes.rbegin(); it != scenes.rend(); ++it)
        UnloadNow(it->get());
    UnloadNow(persistent.get());
    scenes.clear();
    persistent.reset();
    systems.clear();
    systemIndex.clear();
    if (current == this)
        current = previous;
}

// ---------------------------------------------------------------- frame

void World::Step(double realSeconds) {
    int fixedSteps = clock.Advance(realSeconds);

    MainThreadDispatcher::Drain(*this);
    // ForEachLive skips a behaviour whose Start has not run, so the queued starts run first to let
    // those behaviours take part in this frame.
    RunPendingStarts();

    for (int s = 0; s < fixedSteps; ++s) {
        clock.inFixedStep = true;
        clock.fixedTime += clock.fixedDeltaTime;
        ForEachLive([](Behaviour* b) { b->FixedUpdate(); });
        ForEachSystem([this](System& sys) { sys.OnFixedStep(clock.fixedDeltaTime); });
        clock.inFixedStep = false;
        // Behaviours created during a fixed step are started here, in time for the next fixed step
        // or this frame's Update.
        RunPendingStarts();
    }

    ForEachLive([](Behaviour* b) { b->Update(); });
    // Frame, timed and conditional waits resume here, between Update and LateUpdate. The call with
    // true, after rendering, resumes only EndOfFrame waits.
    ResumeRoutines(false);
    ForEachSystem([this](System& sys) { sys.OnFrame(clock.deltaTime, clock.unscaledDeltaTime); });
    ForEachLive([](Behaviour* b) { b->LateUpdate(); });
    ForEachSystem([](System& sys) { sys.OnLateFrame(); });
    ForEachSystem([](System& sys) { sys.OnRender(); });
    ResumeRoutines(true);
    ++endOfFrameCounter;
    SweepRoutines();
    ProcessDestroys();
    AdvanceSceneOperations();
    // Scene callbacks and the hooks of newly built objects may queue more destroys, so the queues
    // are drained again before the frame ends.
    ProcessDestroys();
    ForEachSystem([](System& sys) { sys.OnEndFrame(); });
    // Destroyed behaviours leave null slots so that positions hold during the frame. Closing the
    // gaps means renumbering: with {A, null, C}, C moves from index 2 to 1, and a stale liveIndex
    // would later clear the wrong slot.
    if (liveDirty) {
        std::erase(live, nullptr);
        for (size_t i = 0; i < live.size(); ++i)
            live[i]->liveIndex = i;
        liveDirty = false;
    }
}

template <class F> void World::ForEachLive(F&& fn) {
    // Behaviours added during the pass get their first call next frame.
    const size_t count = live.size();
    // Walks by index because a callback may add behaviours and make the vector reallocate, which
    // would invalidate iterators.
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = live[i];
        if (b && b->started && b->enabled && !b->destroyed && b->object->activeInHierarchy)
            fn(b);
    }
}

// ---------------------------------------------------------------- behaviours

void World::Register(Behaviour* b) {
    b->liveIndex = live.size();
    live.push_back(b);
}

// Awake runs once in a behaviour's life, OnEnable once per activation. Both flags are set before
// their hook is called, so a hook that leads back here does not run twice.
void World::ActivateBehaviour(Behaviour* b) {
    if (b->destroyed)
        return;
    if (!b->awoken) {
        b->awoken = true;
        b->Awake();
        // Awake may have destroyed the behaviour or switched its object off; OnEnable must not
        // follow then.
        if (b->destroyed || !b->object->activeInHierarchy)
            return;
    }
    if (b->enabled && !b->enabledCalled) {
        b->enabledCalled = true;
        b->OnEnable();
        QueueStart(b);
    }
}

// Stops the behaviour's routines even when OnEnable never ran, but calls OnDisable only to match
// an earlier OnEnable.
void World::DeactivateBehaviour(Behaviour* b) {
    StopRoutinesOf(b);
    if (b->enabledCalled) {
        b->enabledCalled = false;
        b->OnDisable();
    }
}

void World::QueueStart(Behaviour* b) {
    if (!b->started && !b->startQueued) {
        b->startQueued = true;
        pendingStarts.push_back(b);
    }
}

// Start may create behaviours that need a Start of their own, so the queue is swapped out and the
// loop repeats until nothing new arrives.
void World::RunPendingStarts() {
    while (!pendingStarts.empty()) {
        std::vector<Behaviour*> batch;
        batch.swap(pendingStarts);
        for (Behaviour* b : batch) {
            if (b->destroyed)
                continue;
            // Cleared even if the behaviour is inactive and its Start is skipped, so that the next
            // activation can queue it again.
            b->startQueued = false;
            if (!b->started && b->IsActiveAndEnabled()) {
                b->started = true;
                b->Start();
            }
        }
    }
}

// ---------------------------------------------------------------- objects

Object* World::CreateObject(std::string name, Object* parent) {
    auto owned = std::make_unique<Object>(*this, std::move(name));
    Object* obj = owned.get();
    if (parent) {
        obj->parent = parent;
        obj->activeInHierarchy = parent->activeInHierarchy;
        parent->children.push_back(std::move(owned));
    } else {
        Scene* target = activeScene ? activeScene : scenes.front().get();
        obj->scene = target;
        // Roots made while a scene is being built stay inactive; BuildScene activates and wakes
        // them together afterwards. Children copy the state of their parent instead.
        obj->activeInHierarchy = !target->building;
        target->roots.push_back(std::move(owned));
    }
    return obj;
}

Object* Scene::CreateObject(std::string objectName) {
    auto owned = std::make_unique<Object>(*world, std::move(objectName));
    Object* obj = owned.get();
    obj->scene = this;
    obj->activeInHierarchy = !building;
    roots.push_back(std::move(owned));
    return obj;
}

Object* Scene::FindRoot(const std::string& rootName) const {
    for (auto& r : roots)
        if (r->Name() == rootName && !r->IsDestroyed())
            return r.get();
    return nullptr;
}

// Only marks and queues: the object stays allocated until ProcessDestroys. The mark turns repeated
// calls into no-ops.
void World::Destroy(Object* object) {
    if (!object || object->pendingDestroy)
        return;
    object->pendingDestroy = true;
    object->world->destroyQueue.push_back(object);
}

void World::Destroy(Behaviour* behaviour) {
    if (!behaviour || behaviour->destroyed)
        return;
    auto& queue = behaviour->world->behaviourDestroyQueue;
    // Behaviours carry no pending mark, so the queue itself is searched to keep out duplicates.
    if (std::find(queue.begin(), queue.end(), behaviour) == queue.end())
        queue.push_back(behaviour);
}

// Moves the whole tree that holds the object, not just the object, by passing ownership of its
// root from its present owner to the persistent scene.
void World::DontDestroyOnLoad(Object* object) {
    if (!object)
        return;
    Object* root = object->Root();
    if (root->scene == persistent.get())
        return;
    std::unique_ptr<Object> owned = root->DetachFromOwner();
    if (!owned)
        return;
    root->scene = persistent.get();
    persistent->roots.push_back(std::move(owned));
}

void World::ProcessDestroys() {
    // OnDestroy hooks may queue further objects or behaviours, so this repeats until both queues
    // are empty.
    while (!destroyQueue.empty() || !behaviourDestroyQueue.empty()) {
        std::vector<Behaviour*> behaviours;
        behaviours.swap(behaviourDestroyQueue);
        for (Behaviour* b : behaviours)
            DestroyBehaviourNow(b);
        // One at a time: destroying a parent removes its queued children from the queue.
        while (!destroyQueue.empty()) {
            Object* o = destroyQueue.front();
            destroyQueue.erase(destroyQueue.begin());
            DestroyNow(o);
        }
    }
}

namespace {
// Lists parents before their children, which is also the order in which DestroyNow calls
// OnDestroy.
void CollectSubtree(Object* o, std::vector<Object*>& out) {
    out.push_back(o);
    for (size_t i = 0; i < o->ChildCount(); ++i)
        CollectSubtree(o->Child(i), out);
}
} // namespace

// Runs the hooks of the whole subtree before freeing any of it, so an OnDestroy can still reach
// the other objects and behaviours in the tree.
void World::DestroyNow(Object* object) {
    // An ancestor already destroyed this one, or this one is queued twice: find it still owned.
    object->pendingDestroy = true;
    object->RefreshActive(object->parent ? object->parent->activeInHierarchy : true);
    std::vector<Object*> subtree;
    CollectSubtree(object, subtree);
    for (Object* o : subtree)
        for (auto& b : o->behaviours)
            if (!b->destroyed) {
                StopRoutinesOf(b.get());
                b->destroyed = true;
                // A behaviour that never woke has nothing to undo, so it gets no OnDestroy.
                if (b->awoken)
                    b->OnDestroy();
                b->subscriptions.clear();
                live[b->liveIndex] = nullptr;
                liveDirty = true;
            }
    // Children and behaviours queued on their own must not be freed twice, and a behaviour still
    // waiting for its Start must not be started once it is freed.
    for (Object* o : subtree) {
        if (o != object)
            std::erase(destroyQueue, o);
        std::erase_if(behaviourDestroyQueue, [o](Behaviour* b) { return b->object == o; });
        std::erase_if(pendingStarts, [o](Behaviour* b) { return b->object == o; });
    }
    // Taking the object from its owner and dropping the pointer frees the children and behaviours
    // with it; no queue or live slot may still name them by now.
    std::unique_ptr<Object> owned = object->DetachFromOwner();
    owned.reset();
}

void World::DestroyBehaviourNow(Behaviour* b) {
    if (b->destroyed)
        return;
    // Comes first so that routines stop and OnDisable runs before OnDestroy. The last statement of
    // the method frees b, so nothing may use it after that.
    DeactivateBehaviour(b);
    b->destroyed = true;
    if (b->awoken)
        b->OnDestroy();
    b->subscriptions.clear();
    live[b->liveIndex] = nullptr;
    liveDirty = true;
    std::erase(pendingStarts, b);
    auto& list = b->object->behaviours;
    std::erase_if(list, [b](const auto& p) { return p.get() == b; });
}

void World::ForEachRoot(const std::function<void(Object&)>& fn) const {
    for (auto& s : scenes)
        for (size_t i = 0; i < s->roots.size(); ++i)
            if (!s->roots[i]->pendingDestroy)
                fn(*s->roots[i]);
    for (size_t i = 0; i < persistent->roots.size(); ++i)
        if (!persistent->roots[i]->pendingDestroy)
            fn(*persistent->roots[i]);
}

// Searches depth first, parents before children, and keeps the first match. An inactive or pending
// object hides its whole subtree.
Object* World::FindObject(std::string_view name) const {
    Object* found = nullptr;
    std::function<void(Object&)> search = [&](Object& o) {
        if (found || !o.activeInHierarchy || o.pendingDestroy)
            return;
        if (o.name == name) {
            found = &o;
            return;
        }
        for (auto& c : o.children)
            search(*c);
    };
    ForEachRoot(search);
    return found;
}

// ---------------------------------------------------------------- routines

RoutineHandle World::StartRoutine(Routine routine, Behaviour* owner, std::shared_ptr<void> keepAlive) {
    // Ownership of the coroutine moves from the Routine into the state, and the first stretch runs
    // before this returns. A short routine may thus already be finished; its state remains until
    // the sweep, so the id can still be read.
    if (!routine.Valid() || tearingDown)
        return {};
    auto state = std::make_unique<RoutineState>();
    state->id = nextRoutineId++;
    state->world = this;
    state->owner = owner;
    state->root = routine.Release();
    state->root.promise().state = state.get();
    state->leaf = state->root;
    state->keepAlive = std::move(keepAlive);
    RoutineState* raw = state.get();
    routines.push_back(std::move(state));
    Resume(*raw);
    return RoutineHandle(raw->id);
}

void World::Resume(RoutineState& state) {
    // Cleared before resuming because the coroutine records its next wait while it runs; clearing
    // afterwards would erase that.
    state.wait = WaitKind::None;
    state.predicate = nullptr;
    // A coroutine can't be destroyed while it executes. If it stops itself, StopRoutine sees this
    // flag and only marks it cancelled, and the cleanup happens below after control returns.
    state.running = true;
    state.leaf.resume();
    state.running = false;
    if (state.root.done() || state.cancelled) {
        state.finished = true;
        state.root.destroy();
        state.root = {};
        state.keepAlive.reset();
    }
}

void World::ResumeRoutines(bool endOfFramePhase) {
    // Routines started during this pass have already run their first stretch and are left for a
    // later pass. The list may grow meanwhile, but each state sits behind its own pointer, so s
    // stays valid.
    const size_t count = routines.size();
    const long frame = clock.FrameCount();
    for (size_t i = 0; i < count; ++i) {
        RoutineState& s = *routines[i];
        if (s.finished || s.cancelled)
            continue;
        bool due = false;
        if (endOfFramePhase) {
            due = s.wait == WaitKind::EndOfFrame && s.endOfFrameMark <= endOfFrameCounter;
        } else if (frame > s.frame) {
            switch (s.wait) {
            case WaitKind::NextFrame:
                due = true;
                break;
            case WaitKind::GameSeconds:
                // A 0.5 second wait begun at 10.0 has until = 10.5: a frame at 10.48 leaves it
                // waiting and one at 10.52 resumes it.
                due = clock.TimeSinceStart() >= s.until;
                break;
            case WaitKind::RealSeconds:
                due = clock.RealTimeSinceStart() >= s.until;
                break;
            case WaitKind::Until:
                due = !s.predicate || s.predicate();
                break;
            default:
                break;
            }
        }
        if (due)
            Resume(s);
    }
}

void World::SweepRoutines() {
    std::erase_if(routines, [](const std::unique_ptr<RoutineState>& s) { return s->finished; });
}

// A suspended routine is destroyed at once. Destroying the root also destroys the routines it
// awaits, since those Routine objects live in its frame. The entry stays in the list, so callers
// such as StopRoutinesOf can keep iterating.
void World::StopRoutine(RoutineHandle handle) {
    if (!handle.Valid())
        return;
    for (auto& s : routines)
        if (s->id == handle.Id() && !s->finished) {
            s->cancelled = true;
            if (!s->running) {
                s->finished = true;
                s->root.destroy();
                s->root = {};
                s->keepAlive.reset();
            }
            return;
        }
}

bool World::IsRunning(RoutineHandle handle) const {
    for (auto& s : routines)
        if (s->id == handle.Id())
            return !s->finished && !s->cancelled;
    // Ended routines are swept from the list, so an id that is no longer found counts as not
    // running.
    return false;
}

void World::StopRoutinesOf(const Behaviour* owner) {
    for (auto& s : routines)
        if (s->owner == owner && !s->finished)
            StopRoutine(RoutineHandle(s->id));
}

size_t World::RoutineCount() const {
    return static_cast<size_t>(std::count_if(routines.begin(), routines.end(),
                                             [](auto& s) { return !s->finished && !s->cancelled; }));
}

// ---------------------------------------------------------------- scenes

void World::RegisterScene(const std::string& name, SceneBuilder builder) {
    builders[name] = std::move(builder);
}

Scene* World::GetSceneAt(int index) const {
    return index >= 0 && index < SceneCount() ? scenes[static_cast<size_t>(index)].get() : nullptr;
}

Scene* World::GetSceneByName(const std::string& name) const {
    for (auto& s : scenes)
        if (s->name == name)
            return s.get();
    return nullptr;
}

bool World::SetActiveScene(Scene* scene) {
    // Compares pointers without following them, and refuses null, a scene that is not in the list
    // or one still being built.
    for (auto& s : scenes)
        if (s.get() == scene && s->loaded) {
            activeScene = scene;
            return true;
        }
    return false;
}

std::shared_ptr<SceneOperation> World::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    if (!HasScene(name)) {
        Log::Error("[SceneLoader] Scene \"" + name + "\" could not start: no such scene");
        return nullptr;
    }
    // Scenes are looked up by name, so a name may be loaded or queued for loading only once.
    bool busy =
        GetSceneByName(name) != nullptr || std::any_of(operations.begin(), operations.end(), [&](auto& op) {
            return op->kind == SceneOperation::Kind::Load && op->sceneName == name;
        });
    if (busy) {
        Log::Error("[SceneLoader] Scene \"" + name + "\" could not start: already loaded or loading");
        return nullptr;
    }
    auto op = std::make_shared<SceneOperation>();
    op->kind = SceneOperation::Kind::Load;
    op->mode = mode;
    op->sceneName = name;
    operations.push_back(op);
    return op;
}

std::shared_ptr<SceneOperation> World::UnloadSceneAsync(const std::string& name) {
    Scene* scene = GetSceneByName(name);
    // The last remaining scene can't be unloaded this way, and the unloading mark set below turns
    // away a second request.
    if (!scene || scene->unloading || SceneCount() <= 1) {
        Log::Error("[SceneLoader] Scene \"" + name + "\" could not be unloaded");
        return nullptr;
    }
    scene->unloading = true;
    auto op = std::make_shared<SceneOperation>();
    op->kind = SceneOperation::Kind::Unload;
    op->sceneName = name;
    operations.push_back(op);
    return op;
}

bool World::BuildScene(const std::string& name) {
    auto scene = std::make_unique<Scene>(*this, name);
    Scene* raw = scene.get();
    raw->building = true;
    scenes.push_back(std::move(scene));
    Scene* previousActive = activeScene;
    activeScene = raw; // objects the builder creates without a parent land here
    builders[name](*raw);
    activeScene = previousActive;
    raw->building = false;
    raw->loaded = true;
    // An Awake may move its root out of the scene (DontDestroyOnLoad): wake what was built.
    std::vector<Object*> built;
    built.reserve(raw->roots.size());
    for (auto& root : raw->roots)
        built.push_back(root.get());
    // All roots are marked active before any tree wakes, so an Awake in the first root doesn't
    // find later roots still inactive from the build.
    for (Object* root : built)
        root->MarkActive(true);
    for (Object* root : built)
        root->WakeTree();
    return true;
}

void World::UnloadNow(Scene* scene) {
    if (!scene)
        return;
    for (auto it = scene->roots.rbegin(); it != scene->roots.rend(); ++it)
        (*it)->pendingDestroy = false; // let DestroyNow run its hooks even if queued
    // Ends because DestroyNow detaches the root from this list. The root also leaves the destroy
    // queue first, or ProcessDestroys would later reach freed memory.
    while (!scene->roots.empty()) {
        Object* root = scene->roots.back().get();
        std::erase(destroyQueue, root);
        DestroyNow(root);
    }
    scene->loaded = false;
    if (tearingDown)
        return;
    // Copied because erasing the entry frees the scene, while the event still needs its name. If
    // the scene was active, the last one left takes over.
    std::string name = scene->name;
    auto it = std::find_if(scenes.begin(), scenes.end(), [scene](auto& s) { return s.get() == scene; });
    if (it != scenes.end()) {
        bool wasActive = activeScene == scene;
        scenes.erase(it);
        if (wasActive)
            activeScene = scenes.empty() ? nullptr : scenes.back().get();
    }
    SceneUnloaded.Raise(name);
}

void World::AdvanceSceneOperations() {
    if (operations.empty())
        return;
    // Works on a copy because callbacks may request more scene operations; those get their first
    // turn next frame. The copy also keeps op alive after it is erased from the list.
    auto batch = operations;
    for (auto& op : batch) {
        op->framesWaited++;
        if (op->kind == SceneOperation::Kind::Load) {
            // Gives 0.45 on the first frame and 0.9 from the second, the earliest at which the
            // scene may be built.
            op->progress = std::min(0.9f, 0.45f * static_cast<float>(op->framesWaited));
            if (op->framesWaited < 2 || !op->allowActivation)
                continue;
            if (op->mode == LoadSceneMode::Single) {
                while (!scenes.empty())
                    UnloadNow(scenes.back().get());
            }
            BuildScene(op->sceneName);
            if (op->mode == LoadSceneMode::Single || !activeScene)
                activeScene = GetSceneByName(op->sceneName);
            op->progress = 1.0f;
            op->done = true;
            SceneLoaded.Raise(op->sceneName);
        } else {
            // May be null if a Single load earlier in the batch has already removed the scene;
            // UnloadNow accepts that and the operation still completes.
            Scene* scene = GetSceneByName(op->sceneName);
            UnloadNow(scene);
            op->progress = 1.0f;
            op->done = true;
        }
        std::erase(operations, op);
        if (op->completed)
            op->completed(*op);
    }
}

} // namespace engine
