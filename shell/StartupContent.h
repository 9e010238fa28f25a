#pragma once

#include "data/Catalogues.h"

#include <filesystem>
#include <string>
#include <vector>

namespace game {

// What the game reads from its content folder before anything else runs. Content is part of the
// game, not the player's data: a file that fails to load stops the start, naming the file and the
// problem, so a profile is never merged with (and saved from) half the content.
struct StartupContent {
    Catalogues catalogues;
    DataManagerConfig config;
    // "catalogues/gacha.json: not valid JSON ..." and the like; empty when everything loaded.
    std::vector<std::string> errors;

    bool Ok() const { return errors.empty(); }
};

// Reads catalogues/*.json (with data-manager.json) and checks themes/themes.json under contentDir.
StartupContent LoadStartupContent(const std::filesystem::path& contentDir);

} // namespace game
