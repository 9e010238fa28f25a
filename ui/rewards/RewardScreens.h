#pragma once

namespace engine {
class Object;
class UIBuilder;
class World;
} // namespace engine

namespace game {

struct Catalogues;
class UIDaily;
class UIGacha;
class UILuckyBoardPopup;
class UILuckyBox;

// The built reward screens, for the game and for tests.
struct RewardScreensBuilt {
    UIDaily* daily = nullptr;
    UIGacha* gacha = nullptr;
    UILuckyBox* luckyBox = nullptr;
    UILuckyBoardPopup* board = nullptr;
};

// Builds the daily calendar, the lucky spin, the lucky box and the lucky board under the popup
// container, inactive, filled from the catalogues' reward tables.
RewardScreensBuilt BuildRewardScreens(engine::UIBuilder& b, engine::Object* popups,
                                      const Catalogues& catalogues);

struct RewardScreensDef {
    // --autopilot: once the garage is up, the day's reward is claimed and the free spin spun.
    bool autopilot = false;
};

// Puts the reward screens into the main scene each time it is built and fills the slots that open
// them: the garage's daily reward and lucky spin, the level complete screen's lucky box. The
// catalogues must outlive the world. The game world builder calls it once, before the first frame.
void RegisterRewardScreens(engine::World& world, const Catalogues& catalogues,
                           const RewardScreensDef& def = {});

} // namespace game
