/*
 * Finds content by relative path, loading files from the content folder and building object trees
 * from registered templates. File requests pass through Resolve, which checks the path before
 * joining it to ContentRoot, and then through LoadBytes with its size cap. Templates are functions
 * kept by path; Instantiate runs one on a new inactive object and wakes the tree once it is
 * placed. The root override is shared by the process and guarded by rootMutex.
 */
#include "engine/core/Resources.h"

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>

namespace engine {

namespace {
std::mutex rootMutex;
// Access it only with rootMutex held.
std::filesystem::path& OverrideRoot() {
    static std::filesystem::path root;
    return root;
}
// 64 shifted left by 20 is 67,108,864 bytes, or 64 MiB.
constexpr size_t MaxAssetBytes = 64u << 20;
} // namespace

// Accepts plain relative paths such as "props/cone" that cannot climb out of the content folder by
// their text.
bool IsValidResourcePath(std::string_view path) {
    if (path.empty() || path.size() > 512 || path.front() == '/' || path.back() == '/')
        return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        std::string_view segment = path.substr(start, end - start);
        // Catches doubled slashes, as in "a//b", and steps such as "a/../b".
        if (segment.empty() || segment == "." || segment == "..")
            return false;
        start = end + 1;
    }
    // Backslash and colon act as separator and drive mark on Windows, and a zero byte would end
    // the path early in system calls.
    return std::none_of(path.begin(), path.end(), [](char c) { return c == '\\' || c == '\0' || c == ':'; });
}

// The first match wins: the override, a non-empty environment variable, the folder set at build
// time, then "content" relative to the working directory.
std::filesystem::path Resources::ContentRoot() {
    std::lock_guard lock(rootMutex);
    if (!OverrideRoot().empty())
        return OverrideRoot();
    if (const char* env = std::getenv("CRESTLINE_CONTENT_DIR"); env && *env)
        return env;
#ifdef CRESTLINE_CONTENT_DIR
    return CRESTLINE_CONTENT_DIR;
#else
    return "content";
#endif
}

// An empty path removes the override, so ContentRoot falls back to the other sources.
void Resources::SetContentRoot(std::filesystem::path root) {
    std::lock_guard lock(rootMutex);
    OverrideRoot() = std::move(root);
}

void Resources::RegisterTemplate(const std::string& path, TemplateBuilder builder) {
    if (!IsValidResourcePath(path)) {
        Log::Error("[Resources] Refused template path \"" + path + "\"");
        return;
    }
    // Registering the same path again replaces the earlier builder.
    templates[path] = std::move(builder);
}

std::vector<std::string> Resources::TemplatePaths() const {
    std::vector<std::string> out;
    for (auto& [path, builder] : templates)
        out.push_back(path);
    // Sorted so that callers get the same order however the templates are stored.
    std::sort(out.begin(), out.end());
    return out;
}

Object* Resources::Instantiate(const std::string& path, Object* parent, const Vec3& position,
                               const Quat& rotation) {
    auto it = templates.find(path);
    if (it == templates.end()) {
        Log::Warning("[Resources] No template at \"" + path + "\"");
        return nullptr;
    }
    // The object is named after the last segment: in "props/cone" the slash is at 5, so the name
    // starts at 6. Without a slash the whole path is used.
    std::string name = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    Object* root = world->CreateObject(name, parent);
    // Build inactive so every behaviour of the tree exists before the first Awake.
    root->SetActive(false);
    it->second(*root);
    // World placement, set after the builder so that it wins over the builder's own, and before
    // waking so that Awake sees it.
    root->SetPosition(position);
    root->SetRotation(rotation);
    // The root ends up switched on even if the builder switched it off; its children keep their
    // own flags.
    root->SetActive(true);
    return root;
}

// Checks only the text of the path; the file may not exist.
std::optional<std::filesystem::path> Resources::Resolve(std::string_view path) {
    if (!IsValidResourcePath(path))
        return std::nullopt;
    return ContentRoot() / std::filesystem::path(std::string(path));
}

std::optional<std::vector<unsigned char>> Resources::LoadBytes(std::string_view path) {
    auto full = Resolve(path);
    if (!full) {
        Log::Warning("[Resources] Invalid resource path \"" + std::string(path) + "\"");
        return std::nullopt;
    }
    auto bytes = ReadFileBytes(*full, MaxAssetBytes);
    // A missing, oversized or unreadable file gives nullopt like a bad path, but without a log
    // line here.
    if (!bytes.Ok())
        return std::nullopt;
    // The move is needed because a member is not moved implicitly on return, and a large file
    // would be copied.
    return std::move(bytes.value);
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    auto bytes = LoadBytes(path);
    if (!bytes)
        return std::nullopt;
    // The bytes are taken as they are, with no check of the encoding and no change to line
    // endings.
    return std::string(bytes->begin(), bytes->end());
}

} // namespace engine
