#include "analytics/AnalyticsSetup.h"

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Settings.h"
#include "sdk/Services.h"

#include <cstdlib>

namespace game {

namespace {

class FirebaseRemoteStart : public sdk::RemoteSettings {
public:
    void Start(std::function<void()> success) override {
        if (FirebaseManager* manager = FirebaseManager::Instance())
            manager->InitFirebase(std::move(success));
    }
};

} // namespace

void InstallAnalyticsServices(engine::World& world) {
    sdk::Services::Of(world).Use(std::make_unique<FirebaseRemoteStart>());
}

void BuildAnalyticsObjects(engine::Scene& scene, const AnalyticsDef& def) {
    FirebaseManagerDef manager = def.manager;
    if (def.fromSettings) {
        sdk::RemoteValuesDef& service = manager.service;
        if (service.url.empty() && service.localFile.empty()) {
            service.url = engine::Settings::Shared().GetString(RemoteConfigUrlSetting);
            if (service.url.empty())
                if (const char* env = std::getenv(RemoteConfigUrlVariable))
                    service.url = env;
        }
        if (service.cacheFile.empty())
            service.cacheFile = engine::DataFolder::Path() / "remote" / "last-good.json";
    }
    scene.CreateObject("FirebaseManager")->AddComponent<FirebaseManager>(std::move(manager));
}

} // namespace game
