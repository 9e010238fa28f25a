#pragma once

#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/core/System.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Scene;
class World;
} // namespace engine

namespace game {

// The start-up screens that arrive with later work.
enum class StartupScreen { Update, Language, SelectAge, RemoveAds };

// What another part of the game puts into one of the shell's scenes: it runs each time that
// scene is built, after the shell's own objects, with the scene active.
using SceneContentBuilder = std::function<void(engine::Scene&)>;

// Where the game's own parts plug into the shell, one per world (the outside services are in
// sdk::Services). An empty slot means that part does not exist yet, and the shell then behaves as
// the game does when it has nothing to do: a screen it would open counts as closed at once, so
// the game never stops on a blank screen.
// Screens the garage opens that other subsystems build. Each subsystem fills its own slots when it
// registers its screens; the garage hides a button (or skips a welcome popup) whose slot is empty.
struct GarageScreenSlots {
    // The level select for a mode (LEVEL_MODE value).
    std::function<void(int mode)> openLevelSelect;
    // The world class list of modes.
    std::function<void()> openWorldClass;
    // The announcement of a newly opened mode (welcome popup).
    std::function<void()> showUnlockMode;
    // The daily reward calendar (welcome popup).
    std::function<void()> showDaily;
    // The lucky spin; itemSpin: the blueprint spin for the item shown in the garage.
    std::function<void(bool itemSpin)> openGacha;
    // The free item offer (welcome popup).
    std::function<void()> openFreeItem;
    // The customize screen (bikes, riders, helmets, wheels).
    std::function<void()> openCustomize;
    // The offer to unlock the shown entry by ads after a failed purchase.
    std::function<void()> openClaim;
    // The settings panel (an overlay over the garage).
    std::function<void()> openSettings;
    // The more-games panel (an overlay).
    std::function<void()> openMoreGames;
    // The remove-ads offer.
    std::function<void()> openRemoveAds;
};

class ShellSeams : public engine::System {
public:
    GarageScreenSlots garage;
    // The garage's once-a-visit welcome popup (tests that do not look at it switch it off).
    bool garageWelcome = true;
    // Shows the garage screen, hiding every other (filled by the garage screens). Empty: the garage
    // scene is left without its screen, and the shell logs it.
    std::function<void()> showGarage;

    // Start-up screens. Returns false when the screen does not exist, and the shell then goes on
    // as if it had been closed at once; otherwise the screen calls closed when it is done.
    std::function<bool(StartupScreen screen, std::function<void()> closed)> showStartupScreen;

    // The level controller: drops the bike of the last run before the garage comes back, and runs
    // a level in the freshly loaded race scene to its start. Empty: nothing to do.
    std::function<void()> clearBike;
    std::function<engine::Routine()> startLevel;

    // Escape (or the gamepad's back button) on the desktop: the screen on top backs out, or the
    // level pauses. Returns true when something took it. Empty: only the popup history answers.
    std::function<bool()> onBack;

    // Raised by the currency counter when its fly-in has ended (ScoreText.OnEmitComplete).
    engine::Event<> OnScoreEmitComplete;

    // The scene-content registry: the level-play code adds the race scene's content this way
    // ("2_RaceScene" is empty otherwise), the level screens theirs to "0_MainScene". A builder
    // added again under the same key replaces the earlier one.
    void AddSceneContent(const std::string& sceneName, const std::string& key, SceneContentBuilder builder);
    void RemoveSceneContent(const std::string& sceneName, const std::string& key);
    // Runs the builders added for this scene, in the order they were added.
    void RunSceneContent(const std::string& sceneName, engine::Scene& scene) const;

private:
    std::map<std::string, std::vector<std::pair<std::string, SceneContentBuilder>>> content;
};

// The world's slots; a world built without them gets empty ones here, before its first frame.
ShellSeams& Seams(engine::World& world);

} // namespace game
