#pragma once

#include "engine/core/Math.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Object;
class World;

// Builds a template's object tree under a fresh root named after the path's last segment.
using TemplateBuilder = std::function<void(Object& root)>;

// Resource paths are relative, '/'-separated and stay inside the content folder:
// no "..", no absolute paths, no backslashes, no empty segments.
bool IsValidResourcePath(std::string_view path);

// Templates by path ("GameItem/Coin") and assets read from the content folder.
class Resources {
public:
    explicit Resources(World& world) : world(&world) {}

    // The content folder: $CRESTLINE_CONTENT_DIR, else the one the build was made from.
    static std::filesystem::path ContentRoot();
    static void SetContentRoot(std::filesystem::path root);

    void RegisterTemplate(const std::string& path, TemplateBuilder builder);
    bool HasTemplate(const std::string& path) const { return templates.count(path) != 0; }
    std::vector<std::string> TemplatePaths() const;
    // A copy of the template; its Awake and OnEnable run once the whole tree is built. Null (and
    // a log line) for an unknown path.
    Object* Instantiate(const std::string& path, Object* parent = nullptr, const Vec3& position = Vec3(0),
                        const Quat& rotation = glm::identity<Quat>());

    // The full path of a content file, or nothing for an invalid path.
    static std::optional<std::filesystem::path> Resolve(std::string_view path);
    static std::optional<std::string> LoadText(std::string_view path);
    static std::optional<std::vector<unsigned char>> LoadBytes(std::string_view path);

private:
    World* world;
    std::unordered_map<std::string, TemplateBuilder> templates;
};

} // namespace engine
