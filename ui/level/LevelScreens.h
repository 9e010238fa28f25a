#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/System.h"

#include <functional>
#include <string>

namespace engine {
class Object;
class Scene;
class UIBuilder;
class World;
} // namespace engine

namespace game {

class LevelController;
class UIComplete;
class UIFail;
class UIPause;
class UISetting;
class UISkipLevel;
class UITimeUp;

// Rewarded-ad reasons the level screens ask for.
namespace RewardReason {
inline constexpr const char* CLAIM_X3 = "CLAIM_X3";
inline constexpr const char* REVIVE = "REVIVE";
inline constexpr const char* TIME_UP = "TIME_UP";
inline constexpr const char* SKIP_LEVEL = "SKIP_LEVEL";
} // namespace RewardReason

// Where the screens of later work plug into the level screens, one per world. An empty slot means
// that screen does not exist yet: the rate popup and the lucky box count as absent and Next goes
// to the garage. (Rewarded ads and analytics are outside services: sdk::Services.)
class LevelScreenSeams : public engine::System {
public:
    // Open the rate popup or the lucky box after Next; false when there is none.
    std::function<bool()> showRate;
    std::function<bool()> showLuckyBox;
};
// The world's slots; a world built without them gets empty ones here, before its first frame.
LevelScreenSeams& LevelSeams(engine::World& world);

// A rewarded ad through the world's services, or (when none can be shown) the "not available"
// toast; onReward runs only when the reward is earned.
void RequestReward(engine::World& world, const std::string& reason, std::function<void()> onReward);
// The profile's current mode, level and bike, as the level events report them.
struct RunIds {
    int mode = 0;
    int level = 0;
    int car = 0;
};
RunIds CurrentRunIds();
// Back to the garage through the boot controller (nothing without one).
void BackToGarage();

// The built screens, for the game and for tests.
struct LevelScreensBuilt {
    UIComplete* complete = nullptr;
    UIFail* fail = nullptr;
    UITimeUp* timeUp = nullptr;
    UIPause* pause = nullptr;
    UISetting* setting = nullptr;
    UISkipLevel* skip = nullptr;
};

// Builds the six screens under the popup container, inactive, and registers them with the
// popup manager.
LevelScreensBuilt BuildLevelScreens(engine::UIBuilder& b, engine::Object* popups);

struct LevelScreensDef {
    // --autopilot: the menus play themselves (MenuAutopilot) as well as the bike.
    bool autopilot = false;
};

// Puts the screens into the main scene every time it is built ("0_MainScene", after the shell's
// own popups), with the link that hands them to the level controller and the start-up quality.
// The game world builder calls it once, before the first frame.
void RegisterLevelScreens(engine::World& world, const LevelScreensDef& def = {});

// On the main scene: puts the stored graphics quality on the renderer once the profile has loaded.
class LevelScreensLink : public engine::Behaviour {
public:
    void Update() override;
    // Fills the controller's screen slots with these screens (leaves its interstitial and garage
    // slots alone); the registration does it as the main scene is built.
    static void Hook(LevelController& controller);
    bool QualityApplied() const { return qualityApplied; }

private:
    bool qualityApplied = false;
};

} // namespace game
