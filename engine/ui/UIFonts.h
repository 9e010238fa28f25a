#pragma once

#include "engine/render/Font.h"

#include <map>
#include <memory>
#include <set>
#include <string>

namespace engine {

class Skin;

// The skin's fonts, loaded on first use. A font that cannot be loaded is logged once and draws
// nothing. Every font falls back to the "icons" font for glyphs it lacks, so icons can sit in text.
class UIFonts {
public:
    // Paths relative to root (the repository or the installed game folder).
    void Configure(const Skin& skin, std::string root);
    const Font* Get(const std::string& name);

private:
    std::map<std::string, std::string> paths;
    std::map<std::string, std::unique_ptr<Font>> loaded;
    std::set<std::string> failed;
    std::string root;
};

} // namespace engine
