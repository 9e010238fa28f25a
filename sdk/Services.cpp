#include "sdk/Services.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace sdk {

void OfflineAnalytics::LogEvent(std::string_view name) {
    engine::Log::Info("[Analytics] " + std::string(name));
}

Services::Services()
    : analytics(std::make_unique<OfflineAnalytics>()), rewarded(std::make_unique<OfflineRewardedAds>()),
      banner(std::make_unique<OfflineBannerAds>()), remote(std::make_unique<OfflineRemoteSettings>()),
      consent(std::make_unique<OfflineConsent>()) {}

void Services::Use(std::unique_ptr<Analytics> service) {
    analytics = service ? std::move(service) : std::make_unique<OfflineAnalytics>();
}
void Services::Use(std::unique_ptr<RewardedAds> service) {
    rewarded = service ? std::move(service) : std::make_unique<OfflineRewardedAds>();
}
void Services::Use(std::unique_ptr<BannerAds> service) {
    banner = service ? std::move(service) : std::make_unique<OfflineBannerAds>();
}
void Services::Use(std::unique_ptr<RemoteSettings> service) {
    remote = service ? std::move(service) : std::make_unique<OfflineRemoteSettings>();
}
void Services::Use(std::unique_ptr<Consent> service) {
    consent = service ? std::move(service) : std::make_unique<OfflineConsent>();
}

Services& Services::Of(engine::World& world) {
    if (Services* services = world.GetSystem<Services>())
        return *services;
    return *world.AddSystem<Services>();
}

void LogEvent(engine::World& world, std::string_view name) {
    Services::Of(world).GetAnalytics().LogEvent(name);
}

} // namespace sdk
