/*
 * Keeps an ordered list of keyed builder callbacks for each scene name, and finds or creates the
 * world's ShellSeams system. Adding, removing and running all go through the same map, so a
 * scene's builders run in the order their keys first arrived.
 */
#include "shell/ShellSeams.h"

#include "engine/core/World.h"

#include <algorithm>

namespace game {

void ShellSeams::AddSceneContent(const std::string& sceneName, const std::string& key,
                                 SceneContentBuilder builder) {
    auto& list = content[sceneName];
    // A replaced builder keeps its place: with keys A then B, adding A again still runs A before
    // B.
    for (auto& entry : list)
        if (entry.first == key) {
            entry.second = std::move(builder);
            return;
        }
    list.emplace_back(key, std::move(builder));
}

void ShellSeams::RemoveSceneContent(const std::string& sceneName, const std::string& key) {
    auto it = content.find(sceneName);
    if (it != content.end())
        std::erase_if(it->second, [&](auto& entry) { return entry.first == key; });
}

void ShellSeams::RunSceneContent(const std::string& sceneName, engine::Scene& scene) const {
    auto it = content.find(sceneName);
    if (it == content.end())
        return;
    auto copy = it->second; // a builder may add or remove others
    // An empty std::function may sit under a key; calling it would throw, so it is passed over.
    for (auto& [key, builder] : copy)
        if (builder)
            builder(scene);
}

ShellSeams& Seams(engine::World& world) {
    if (ShellSeams* seams = world.GetSystem<ShellSeams>())
        return *seams;
    return *world.AddSystem<ShellSeams>();
}

} // namespace game
