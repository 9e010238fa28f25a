/*
 * Turns an install's conversion data into the profile's organic flag and one acquisition event.
 * Start launches Deliver, which waits out the configured delay, picks the data and passes it to
 * the success or failure callback. Success parses the text into a map and starts ApplyWhenReady,
 * which holds that map until the profile and the analytics start are settled and then calls
 * UserConversion. A direct call to onConversionDataSuccess takes the same path from the parsing
 * onwards.
 */
#include "analytics/AFConversion.h"

#include "analytics/FirebaseLogger.h"
#include "analytics/FirebaseManager.h"
#include "data/DataManager.h"
#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "sdk/FileAttribution.h"

#include <nlohmann/json.hpp>

namespace game {

namespace {
constexpr std::size_t MaxConversionBytes = 16 * 1024;
}

AFConversion::AFConversion(AFConversionDef d) : def(std::move(d)) {}

void AFConversion::Log(const std::string& tag, const std::string& text) const {
    if (def.isDebug)
        engine::Log::Debug("[Attribution] " + tag + ": " + engine::EscapeForLog(text, 400));
}

void AFConversion::Start() {
    // The developer key is configuration: only whether one is set is ever written.
    Log("Init", "app " + def.appID + ", developer key " + (def.devKey.empty() ? "missing" : "set") +
                    (def.getConversionData ? ", conversion data asked for" : ""));
    if (def.getConversionData)
        StartRoutine(Deliver());
}

engine::Routine AFConversion::Deliver() {
    if (def.deliveryDelaySeconds > 0)
        co_await engine::WaitRealSeconds(def.deliveryDelaySeconds);
    std::string data = def.conversionData;
    // Inline text wins over the file, so the file is not opened when conversionData is set.
    if (data.empty() && !def.conversionFile.empty()) {
        engine::FileValue<std::string> file = engine::ReadFileText(def.conversionFile, MaxConversionBytes);
        if (!file.Ok()) {
            onConversionDataFail("cannot read " + def.conversionFile.string() + ": " + file.result.message);
            co_return;
        }
        data = std::move(file.value);
    }
    // A file that was read but is empty ends here too and counts as having no data.
    if (data.empty())
        onConversionDataFail("no conversion data");
    else
        onConversionDataSuccess(data);
}

void AFConversion::onConversionDataSuccess(const std::string& conversionData) {
    Log("didReceiveConversionData", conversionData);
    std::map<std::string, std::string> data = sdk::FileAttribution::CallbackStringToMap(conversionData);
    // A status that is not a text (a number, a list) says nothing about the install.
    const nlohmann::json root = conversionData.size() <= MaxConversionBytes
                                    ? nlohmann::json::parse(conversionData, nullptr, false)
                                    : nlohmann::json();
    // With the key gone, UserConversion returns early, so neither the flag nor an event results.
    if (root.is_object() && root.contains("af_status") && !root["af_status"].is_string())
        data.erase("af_status");
    StartRoutine(ApplyWhenReady(std::move(data)));
}

// The map is taken by value so that the coroutine frame owns it across the waits, after the
// starting callback has returned.
engine::Routine AFConversion::ApplyWhenReady(std::map<std::string, std::string> data) {
    // The profile must exist before the flag can land in it.
    co_await engine::WaitUntil([] {
        const DataManager* dm = DataManager::Instance();
        // A null manager ends the wait as well, since there is no profile to wait for.
        return dm == nullptr || dm->dataLoaded;
    });
    const float wait = def.waitForAnalyticsSeconds;
    // The limit runs in real time from when the profile is ready: ready at 12 s with a 30 s limit
    // means applying at 42 s at the latest.
    const double until = GetWorld().Time().RealTimeSinceStart() + wait;
    engine::World* world = &GetWorld();
    co_await engine::WaitUntil([world, until] {
        return FirebaseManager::AnalyticStatus != FirebaseStatus::Initialing ||
               world->Time().RealTimeSinceStart() >= until;
    });
    // Looked up again because the first wait also ends without a manager, and the second may last
    // long.
    DataManager* dm = DataManager::Instance();
    if (!dm)
        co_return;
    UserConversion(GetWorld(), *dm, data);
    delivered = true;
}

void AFConversion::UserConversion(engine::World& world, DataManager& dm,
                                  const std::map<std::string, std::string>& data) {
    if (!dm.AF_Conversion)
        return;
    const auto status = data.find("af_status");
    if (status == data.end())
        return;
    std::string lower = status->second;
    // Lowers ASCII letters only, so "Organic" and "ORGANIC" both match.
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    if (lower == "organic") {
        const bool changed = !dm._player.organic;
        dm._player.organic = true;
        // Conversion data may not come again: keep the flag now rather than at the next save.
        if (changed)
            dm.Save();
        FirebaseLogger::RegularEvent(world, "User_Organic");
    } else {
        // Another status leaves the flag as it was: a profile already marked organic stays so.
        FirebaseLogger::RegularEvent(world, "User_Acquire");
    }
}

void AFConversion::onConversionDataFail(const std::string& error) {
    Log("didReceiveConversionDataWithError", error);
}

void AFConversion::onAppOpenAttribution(const std::string& attributionData) {
    Log("onAppOpenAttribution", attributionData);
    sdk::FileAttribution::CallbackStringToMap(attributionData);
}

void AFConversion::onAppOpenAttributionFailure(const std::string& error) {
    Log("onAppOpenAttributionFailure", error);
}

} // namespace game
