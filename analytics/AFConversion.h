#pragma once

// Install attribution at start: the attribution service is started and, when it delivers the
// install's conversion data, the profile records whether the player came in organically
// (together with the remote RemoteAds switch that makes an organic user: no opening interstitial,
// no collapsible banner extra).
//
// The conversion data is held until the profile has loaded and the analytics start has settled,
// so the flag lands in the real profile and User_Organic / User_Acquire are not lost, and the
// profile is saved as soon as the flag is set.

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace game {

class DataManager;

struct AFConversionDef {
    // The service's developer key and the store's application identifier (configuration; the key
    // is never shown or logged).
    std::string devKey;
    std::string appID;
    bool isDebug = false;
    bool getConversionData = true;
    // Where the conversion data comes from: this JSON text, else this file; neither: the service
    // answers that it has none.
    std::string conversionData;
    std::filesystem::path conversionFile;
    // How long after the start the service answers.
    float deliveryDelaySeconds = 0.0f;
    // The longest the data waits for the analytics start before it is applied anyway.
    float waitForAnalyticsSeconds = 30.0f;
};

class AFConversion : public engine::Behaviour {
public:
    explicit AFConversion(AFConversionDef def = {});

    void Start() override;

    // The service's callbacks (on the main loop).
    void onConversionDataSuccess(const std::string& conversionData);
    void onConversionDataFail(const std::string& error);
    void onAppOpenAttribution(const std::string& attributionData);
    void onAppOpenAttributionFailure(const std::string& error);

    // Records the organic flag from conversion data (DataManagerBase.UserConversion): nothing
    // unless the data manager allows it (AF_Conversion) and the data has "af_status" as a text.
    static void UserConversion(engine::World& world, DataManager& dm,
                               const std::map<std::string, std::string>& data);

    bool Delivered() const { return delivered; }

private:
    engine::Routine Deliver();
    engine::Routine ApplyWhenReady(std::map<std::string, std::string> data);
    void Log(const std::string& tag, const std::string& text) const;

    AFConversionDef def;
    bool delivered = false;
};

} // namespace game
