/*
 * Holds one implementation of each service for a world, starting with offline ones that Use can
 * replace. Game events take the path through the free LogEvent, which caps names and texts and
 * then passes the event to whichever analytics service is current.
 */
#include "sdk/Services.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <charconv>

namespace sdk {

// Text is returned as it is and whole numbers in decimal; a double gets the shortest form that
// reads back the same, so 41.5 gives "41.5".
std::string EventValueText(const EventValue& value) {
    if (const auto* text = std::get_if<std::string>(&value))
        return *text;
    if (const auto* whole = std::get_if<std::int64_t>(&value))
        return std::to_string(*whole);
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::get<double>(value));
    return std::string(buffer, result.ptr);
}

void OfflineAnalytics::LogEvent(std::string_view name, const EventParams& params) {
    std::string line = "[Analytics] " + std::string(name);
    if (!params.empty()) {
        line += " (";
        // The separator is empty for index 0, giving "Level_all_start (mode_id: 1, time_play:
        // 41.5)" after the tag.
        for (std::size_t i = 0; i < params.size(); ++i)
            line += (i ? ", " : "") + params[i].key + ": " + EventValueText(params[i].value);
        line += ")";
    }
    engine::Log::Info(line);
}

namespace {

// Cuts a name or text to at most max bytes without splitting a UTF-8 sequence.
bool Cap(std::string& text, std::size_t max) {
    if (text.size() <= max)
        return false;
    // text[end] is the first byte to be dropped. If it is a continuation byte (10xxxxxx), the cut
    // falls inside a character, so end moves back to that character's lead byte. With max 2, the
    // three bytes of "aé" are cut to "a", not to "a" and half a character.
    std::size_t end = max;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text.resize(end);
    return true;
}

} // namespace

Services::Services()
    : analytics(std::make_unique<OfflineAnalytics>()), attribution(std::make_unique<OfflineAttribution>()),
      rewarded(std::make_unique<OfflineRewardedAds>()), banner(std::make_unique<OfflineBannerAds>()),
      remote(std::make_unique<OfflineRemoteSettings>()), consent(std::make_unique<OfflineConsent>()) {}

// Null brings the offline service back, so the pointer is not left empty. The service being
// replaced is destroyed here, which ends any reference taken to it; the other overloads work
// alike.
void Services::Use(std::unique_ptr<Analytics> service) {
    analytics = service ? std::move(service) : std::make_unique<OfflineAnalytics>();
}
void Services::Use(std::unique_ptr<Attribution> service) {
    attribution = service ? std::move(service) : std::make_unique<OfflineAttribution>();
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

// Adds the system on first use, so callers need no set-up step.
Services& Services::Of(engine::World& world) {
    if (Services* services = world.GetSystem<Services>())
        return *services;
    return *world.AddSystem<Services>();
}

void LogEvent(engine::World& world, std::string_view name, const EventParams& params) {
    std::string cappedName(name);
    if (Cap(cappedName, MaxEventNameBytes))
        engine::Log::Warning("[Analytics] Event name cut to " + std::to_string(MaxEventNameBytes) +
                             " bytes: " + engine::EscapeForLog(name));
    // The caller's list is const, so the cuts are made in a copy.
    EventParams capped = params;
    for (EventParam& param : capped) {
        if (Cap(param.key, MaxEventNameBytes))
            engine::Log::Warning("[Analytics] Parameter name cut in " + cappedName + ": " + param.key);
        // Only text values have a length to cap; numbers pass unchanged.
        if (auto* text = std::get_if<std::string>(&param.value); text && Cap(*text, MaxEventTextBytes))
            engine::Log::Warning("[Analytics] Parameter " + param.key + " of " + cappedName + " cut to " +
                                 std::to_string(MaxEventTextBytes) + " bytes");
    }
    // The service is looked up for each event, so a replacement made through Use applies from the
    // next one.
    Services::Of(world).GetAnalytics().LogEvent(cappedName, capped);
}

} // namespace sdk
