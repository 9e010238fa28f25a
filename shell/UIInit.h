#pragma once

#include "engine/core/World.h"

#include <cstdint>
#include <string>

namespace game {

// On the main scene: raises the game-wide toasts and opens the loading screen on the first frame.
// The last one created wins.
class UIInit : public engine::Behaviour, public engine::Singleton<UIInit> {
public:
    static constexpr const char* RewardNotReadyText = "Video not available. Please try again later";
    static constexpr const char* DiskFullText =
        "Disk full. Clean your device storage or game data will be lost";
    static constexpr const char* SaveFailedText =
        "Progress cannot be saved: the game's data folder cannot be written";
    static constexpr const char* ProfileUnreadableText =
        "Your saved progress could not be read. It was kept aside and a new profile started";

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void OnRewardNotReady();
    void OnUnlockMode(int mode);
    void OnDiskFull();
    void OnSaveFailed();
    void OnProfileUnreadable();
    // The app-open wait veil: over whatever is up, or away again.
    void LoadingAds(bool show);
    void OnClaimRewardLuckyBox(std::int32_t gold, std::int32_t blueprints);

    // The English texts (the toasts show them in the player's language); empty when there is
    // nothing to tell.
    static std::string LuckyBoxText(std::int32_t gold, std::int32_t blueprints);
    static std::string UnlockModeText(const std::string& modeName);

private:
    void HookSaveEvents();
    bool diskFullHooked = false;
};

} // namespace game
