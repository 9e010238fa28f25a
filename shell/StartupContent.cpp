/*
 * Loads the catalogues, then the data manager config, then checks the themes, gathering the errors
 * of all three steps instead of stopping at the first. Callers must look at Ok() before using the
 * values, because a part that failed to load stays default-built.
 */
#include "shell/StartupContent.h"

#include "engine/core/FileRead.h"
#include "packages/terrain/ThemeFile.h"

namespace game {

StartupContent LoadStartupContent(const std::filesystem::path& contentDir) {
    StartupContent content;
    ContentResult<Catalogues> catalogues = LoadCatalogues(contentDir / "catalogues");
    for (const std::string& error : catalogues.errors)
        content.errors.push_back("catalogues/" + error);
    // Errors and value are looked at separately, so whatever the result carries is taken.
    if (catalogues.value)
        content.catalogues = std::move(*catalogues.value);

    const char* configName = "data-manager.json";
    const auto text =
        engine::ReadFileText(contentDir / "catalogues" / configName, engine::ReadCap::Catalogue);
    if (!text.Ok()) {
        content.errors.push_back(std::string("catalogues/") + configName +
                                 ": cannot be read: " + text.result.message);
    } else {
        ContentResult<DataManagerConfig> config = ReadDataManagerConfig(configName, text.value);
        for (const std::string& error : config.errors)
            content.errors.push_back("catalogues/" + error);
        if (config.value)
            content.config = std::move(*config.value);
    }

    // The level scene reads the themes itself; a broken file must not surface later as a course
    // that never becomes ready.
    const packages::terrain::ThemeReadResult themes =
        packages::terrain::LoadThemeFile((contentDir / "themes" / "themes.json").string());
    // The themes are parsed here only for their error; the parsed result is dropped on return.
    if (!themes.Ok())
        content.errors.push_back(themes.error);
    return content;
}

} // namespace game
