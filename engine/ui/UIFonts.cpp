/*
 * Keeps one entry per font name for either outcome: a loaded font stays owned here, a failed one
 * is not tried again until Configure runs. Configure also destroys the loaded fonts, so a pointer
 * from Get is good only until the next Configure.
 */
#include "engine/ui/UIFonts.h"

#include "engine/core/Log.h"
#include "engine/ui/Skin.h"

namespace engine {

void UIFonts::Configure(const Skin& skin, std::string rootFolder) {
    paths = skin.fonts;
    loaded.clear();
    failed.clear();
    root = std::move(rootFolder);
}

const Font* UIFonts::Get(const std::string& name) {
    if (auto it = loaded.find(name); it != loaded.end())
        return it->second.get();
    if (failed.count(name))
        return nullptr;
    auto path = paths.find(name);
    if (path == paths.end()) {
        Log::Warning("[UI] Unknown font \"" + name + "\"");
        failed.insert(name);
        return nullptr;
    }
    auto result = Font::Load(root.empty() ? path->second : root + "/" + path->second);
    if (!result.font) {
        Log::Warning("[UI] Font \"" + name + "\" not loaded: " + result.error);
        failed.insert(name);
        return nullptr;
    }
    Font* font = result.font.get();
    loaded[name] = std::move(result.font);
    // The nested Get goes one level deep, because "icons" itself skips this step.
    if (name != "icons")
        if (const Font* icons = Get("icons"))
            font->SetFallback(icons);
    return font;
}

} // namespace engine
