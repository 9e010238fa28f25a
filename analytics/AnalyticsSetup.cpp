/*
 * Assembles the analytics, attribution and remote-settings pieces from the player settings,
 * environment variables and data folder. The two Make functions return file-backed services for
 * the caller to own. InstallAnalyticsServices registers an adapter that forwards the boot's remote
 * start to FirebaseManager, and BuildAnalyticsObjects creates the object holding that manager and
 * AFConversion. The manager is looked up when the adapter is started, so it must exist by then for
 * analytics to come on.
 */
#include "analytics/AnalyticsSetup.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Settings.h"
#include "sdk/Services.h"

#include <cstdlib>
#include <random>

namespace game {

namespace {

class FirebaseRemoteStart : public sdk::RemoteSettings {
public:
    void Start(std::function<void()> success) override {
        // Without a manager the success callback is dropped and never runs; the warning is the
        // sole trace.
        if (FirebaseManager* manager = FirebaseManager::Instance())
            manager->InitFirebase(std::move(success));
        else
            engine::Log::Warning("[Firebase] No remote-settings manager in this boot: analytics stays off");
    }
};

// Each digit carries four random bits, so 32 digits give 128 bits and 16 give 64.
std::string RandomHex(std::size_t digits) {
    std::random_device device;
    std::string out;
    const char* hex = "0123456789abcdef";
    for (std::size_t i = 0; i < digits; ++i)
        out += hex[device() % 16];
    return out;
}

std::string SettingOrVariable(const char* setting, const char* variable) {
    std::string value = engine::Settings::Shared().GetString(setting);
    // The setting wins; the variable is consulted only when the setting is empty.
    if (value.empty())
        if (const char* env = std::getenv(variable))
            value = env;
    return value;
}

} // namespace

std::unique_ptr<sdk::FileAnalytics> MakeGameAnalytics() {
    engine::Settings& settings = engine::Settings::Shared();
    std::string user = settings.GetString(UserPseudoIdSetting);
    // Anything but exactly 32 lowercase hex digits, including a first launch's empty value, is
    // replaced. Saving at once lets the next launch find the same ID.
    if (user.size() != 32 || user.find_first_not_of("0123456789abcdef") != std::string::npos) {
        user = RandomHex(32);
        settings.SetString(UserPseudoIdSetting, user);
        settings.Save();
    }
    sdk::FileAnalyticsDef def;
    def.file = engine::DataFolder::Path() / "analytics" / "events.jsonl";
    def.collectorUrl = SettingOrVariable(CollectorUrlSetting, CollectorUrlVariable);
    // Not stored, so each call starts a new session.
    def.sessionId = RandomHex(16);
    def.userPseudoId = user;
    def.serviceVersion = engine::AppInfo::VersionText();
    return std::make_unique<sdk::FileAnalytics>(std::move(def));
}

std::unique_ptr<sdk::FileAttribution> MakeGameAttribution() {
    sdk::FileAnalyticsDef def;
    def.file = engine::DataFolder::Path() / "attribution" / "events.jsonl";
    def.maxFileBytes = 1024 * 1024;
    def.serviceVersion = engine::AppInfo::VersionText();
    return std::make_unique<sdk::FileAttribution>(std::move(def));
}

void InstallAnalyticsServices(engine::World& world) {
    sdk::Services::Of(world).Use(std::make_unique<FirebaseRemoteStart>());
}

void BuildAnalyticsObjects(engine::Scene& scene, const AnalyticsDef& def) {
    // Works on copies, so the caller's definition keeps its empty fields.
    FirebaseManagerDef manager = def.manager;
    if (def.fromSettings) {
        sdk::RemoteValuesDef& service = manager.service;
        // A local file counts as a source too and keeps the address from being looked up.
        if (service.url.empty() && service.localFile.empty())
            service.url = SettingOrVariable(RemoteConfigUrlSetting, RemoteConfigUrlVariable);
        if (service.cacheFile.empty())
            service.cacheFile = engine::DataFolder::Path() / "remote" / "last-good.json";
    }
    AFConversionDef attribution = def.attribution;
    if (def.fromSettings) {
        if (attribution.devKey.empty())
            attribution.devKey = SettingOrVariable(AttributionKeySetting, AttributionKeyVariable);
        // Either source in the definition blocks both variables. Between the variables, inline
        // text wins over the file.
        if (attribution.conversionData.empty() && attribution.conversionFile.empty()) {
            if (const char* env = std::getenv(ConversionVariable))
                attribution.conversionData = env;
            else if (const char* file = std::getenv(ConversionFileVariable))
                attribution.conversionFile = file;
        }
    }
    engine::Object* object = scene.CreateObject("FirebaseManager");
    object->AddComponent<FirebaseManager>(std::move(manager));
    object->AddComponent<AFConversion>(std::move(attribution));
}

} // namespace game
