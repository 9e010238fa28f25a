#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "level/LevelRules.h"
#include "packages/bike/Autopilot.h"
#include "packages/bike/BikeConfig.h"
#include "packages/terrain/TerrainLevelData.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace packages::bike {
class Autopilot;
class BikeAndCharacter;
class IBikeInput;
} // namespace packages::bike

namespace game {

class Level;
class UIIngame;
struct LevelModel;

enum class FailType { NONE, CRASH, TIME_UP };

// The moments of a run others follow (the ghost recorder): the run is in play, the race opponent
// was placed at the start, the goal was reached (before the result is stored), the bike is gone.
enum class RunEvent { Started, BotSpawned, Goal, Cleared };

// The run rules designers tune (content/level/controller.json).
struct LevelConfig {
    bool UseTimeUp = false;
    float TimeUpValue = 45.0f;
    int MaxRevive = 3;
    float TimeUpExtra = 30.0f;
    std::string engineStartSound = "sfx/engine_start";
    std::string timeUpSound = "sfx/timeup";
    // How long a course may take to become ready before the run gives up.
    float readyTimeout = 10.0f;
    // A bike this far below the lowest ground has fallen out of the course.
    float killDepth = 15.0f;
};

// Strict reader for the controller's config; unknown members and bad values are errors.
struct LevelConfigResult {
    std::optional<LevelConfig> config;
    std::string error;
};
LevelConfigResult ParseLevelConfig(std::string_view text, std::string_view sourceName);

// The level to play and the bike to ride, as the garage chose them.
struct LevelSelection {
    int ID = 0;
    int Mode = 0;
    int BaseTime = 0;
    std::string Theme = "AUTUMN";
    std::string TerrainFile; // content-relative course file, used when data is empty
    std::string Name;        // the HUD's caption in place of "Level <ID>" (a rider's own course)
    std::optional<packages::terrain::TerrainLevelData> data;
    int CarID = 1;
    std::optional<packages::bike::BikeConfig> bike; // else content/bikes/<CarID>.json
    LevelModel* record = nullptr;                   // the catalogue record results go to, when there is one
};

// Where a run goes next. The complete, fail, time-up, skip and pause screens belong to the menus;
// until one is set the run goes back to the garage, so it always ends somewhere.
struct LevelScreens {
    std::function<void()> showComplete;
    std::function<void()> showFail;
    std::function<void()> showTimeUp;
    std::function<void()> showSkip;
    std::function<void()> showPause;
    // Interstitial gate: runs the continuation at once when no ad is to be shown.
    std::function<void(const std::string& placement, std::function<void()> then)> showInter;
    std::function<void(const std::string& message)> backToGarage;
    // Takes every result and pause screen away (a restart).
    std::function<void()> hideScreens;
};

// The run of one level: loads the course, spawns the bike, keeps the clock and decides how the
// run ends. Lives in the persistent main scene and keeps its fail count between runs.
class LevelController : public engine::Behaviour, public engine::Singleton<LevelController> {
public:
    static LevelController* instance() { return Instance(); }

    // Raised when a course is built and ready, with the selection's level ID; and per bike.
    static inline engine::Event<> OnLevelLoaded;
    static inline engine::Event<int> OnCarLoaded;
    static inline engine::Event<int> OnColorSelect;

    LevelConfig config;
    LevelScreens screens;
    engine::Event<RunEvent> OnRun;

    bool isStart = false;
    bool isComplete = false;
    bool isPause = false;
    bool isFail = false;
    bool IsPlay() const { return isStart && !isComplete && !isPause && !isFail; }

    float timeLevel = 0.0f;
    int currentRevive = 0;
    FailType failType = FailType::NONE;
    int failCount = 0; // fails in a row on CurrentLevel (same ID and mode)
    int CoinCollected = 0;
    int FlipCount = 0;
    engine::Vec3 savePos{0.0f};
    // Set when the run ends: this run's time and stars, and the best kept over runs.
    float Time = 0.0f;
    int Star = 0;

    // The input the spawned bike reads: the HUD when there is one, else this (an autopilot).
    packages::bike::IBikeInput* inputOverride = nullptr;
    // The autopilot rides each spawned bike instead of the player.
    bool autopilot = false;
    packages::bike::AutopilotSettings autopilotSettings;
    packages::bike::Autopilot* Pilot() const { return pilot.get(); }

    LevelController();
    ~LevelController() override;

    void SetLevel(LevelSelection selection);
    const std::optional<LevelSelection>& CurrentLevel() const { return current; }
    packages::bike::BikeAndCharacter* bikeAndCharacter = nullptr;
    Level* level = nullptr;

    void Awake() override;
    void OnDestroy() override;
    void FixedUpdate() override;
    void Update() override;

    // The run, from the course build to the HUD.
    engine::Routine StartLevel();
    // Called by the rider's crash sensor, on its own runner.
    engine::Routine CrashCar();
    void OnGoalReached();
    void CompleteGame(); // the finish banner is done
    void FailGame();     // the fail banner is done
    engine::Routine CompleteRoutine();
    engine::Routine FailRoutine();
    void ShowAdsFail();
    void ContinueGame();
    void PauseGame(bool pause);
    // Back from the pause screen: play resumes and the HUD returns.
    void ResumeGame();
    // The run starts again at once from the start, counted as a restart; R or the controller's Y
    // asks for it too. Only while a run is on and not finished.
    bool CanRestart() const { return isStart && !isComplete && current.has_value(); }
    void RestartLevel();
    int Restarts() const { return restarts; }
    void ZoomMap();
    // Moves the respawn point to the bike while playing; a checkpoint passes its own stand.
    void SavePoint(const engine::Vec3* stand = nullptr);
    void ClearBike();
    void RespawnBike();
    void RespawnBot();
    void TimeUp();

    // The star rules of this run and the finish times they ask for.
    StarRules Rules() const;
    StarTimes RunStarTimes() const;

    int RunsStarted() const { return runsStarted; }
    // The latest reason a run could not start ("" when it did).
    const std::string& AbortReason() const { return abortReason; }

private:
    void Abort(const std::string& reason);
    void FailLevel();
    void CompleteLevel();
    void HideHud();
    void ShowHud();
    void Vibrate();
    void PlaySound(const std::string& name);
    void SetPhysicsPaused(bool paused);
    void GoToGarage(const std::string& message);
    void Inter(const std::string& placement, std::function<void()> then);
    UIIngame* Hud() const;
    bool KilledByFall() const;

    std::optional<LevelSelection> current;
    int failID = -1, failMode = -1;
    int runsStarted = 0;
    int restarts = 0;
    std::string abortReason;
    float killY = -1e9f;
    engine::Subscription goalSubscription;
    std::unique_ptr<packages::bike::Autopilot> pilot;
};

} // namespace game
