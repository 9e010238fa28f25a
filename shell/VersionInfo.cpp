/*
 * Builds the version line from the app version and the data manager's catalogue version, and
 * writes it to this object's label at start and again after each scene load.
 */
#include "shell/VersionInfo.h"

#include "data/DataManager.h"
#include "engine/core/World.h"
#include "engine/platform/AppInfo.h"
#include "engine/ui/Label.h"

namespace game {

std::string VersionInfo::Text() {
    DataManager* dm = DataManager::Instance();
    // Without a data manager the catalogue number is 0.
    return "VERSION " + engine::AppInfo::VersionText() + " [" + std::to_string(dm ? dm->version : 0) + "]";
}

void VersionInfo::Awake() {
    Listen(GetWorld().SceneLoaded, [this](const std::string&) { Refresh(); });
}

void VersionInfo::Start() {
    Refresh();
}

void VersionInfo::Refresh() {
    // An object without a label is left alone.
    if (auto* label = GetObject().GetComponent<engine::Label>())
        label->SetTextKey(
            "shell.version",
            {{"version", engine::AppInfo::VersionText()},
             {"data", std::to_string(DataManager::Instance() ? DataManager::Instance()->version : 0)}});
}

} // namespace game
