#pragma once

namespace engine {
class Object;
class UIBuilder;
class World;
} // namespace engine

namespace game {

class UILevel;
class UINotify;
class UIUnlockMode;
class UIWorldClass;

struct LevelSelectScreensBuilt {
    UILevel* level = nullptr;
    UIWorldClass* worldClass = nullptr;
    UIUnlockMode* unlockMode = nullptr;
    UINotify* notify = nullptr;
};

// Builds the level select, the world class list, the mode announcement and the notice under the
// popup container, inactive.
LevelSelectScreensBuilt BuildLevelSelectScreens(engine::UIBuilder& b, engine::Object* popups);

// Puts the screens into the main scene each time it is built, fills the garage's slots for the
// level select, the world class and the mode announcement, and adds the menu autopilot's rows.
void RegisterLevelSelectScreens(engine::World& world);

} // namespace game
