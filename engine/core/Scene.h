#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Object;
class World;

// A loaded set of root objects. The boot scene (index 0) stays loaded for the life of the game;
// play scenes are loaded beside it and unloaded again.
class Scene {
public:
    Scene(World& world, std::string name) : world(&world), name(std::move(name)) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name; }
    bool IsLoaded() const { return loaded; }
    World& GetWorld() const { return *world; }

    Object* CreateObject(std::string objectName);
    size_t RootCount() const { return roots.size(); }
    Object* Root(size_t index) const { return index < roots.size() ? roots[index].get() : nullptr; }
    Object* FindRoot(const std::string& rootName) const;

private:
    friend class World;
    friend class Object;
    World* world;
    std::string name;
    bool loaded = false;
    bool unloading = false;
    bool building = false; // objects wake once the whole scene is built
    std::vector<std::unique_ptr<Object>> roots;
};

enum class LoadSceneMode { Additive, Single };

// Progress of a scene load or unload spread over frames, as the loading screen sees it.
// A load holds at 0.9 until activation is allowed, then the scene is built and it is done.
class SceneOperation {
public:
    float Progress() const { return progress; }
    bool IsDone() const { return done; }
    bool Failed() const { return failed; }
    bool AllowSceneActivation() const { return allowActivation; }
    void SetAllowSceneActivation(bool allow) { allowActivation = allow; }
    const std::string& SceneName() const { return sceneName; }
    // Called once when the operation is done (successfully or not).
    std::function<void(SceneOperation&)> completed;

private:
    friend class World;
    enum class Kind { Load, Unload };
    Kind kind = Kind::Load;
    LoadSceneMode mode = LoadSceneMode::Additive;
    std::string sceneName;
    float progress = 0;
    int framesWaited = 0;
    bool done = false;
    bool failed = false;
    bool allowActivation = true;
};

} // namespace engine
