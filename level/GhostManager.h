#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/FileResult.h"
#include "engine/core/Math.h"
#include "level/GhostFile.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class BackgroundWriter;
class Object;
class World;
} // namespace engine
namespace packages::bike {
struct BikeConfig;
}

namespace game {

class LevelController;
class UIIngame;
enum class RunEvent;

// Records every run of the bike, keeps the best completed run of each level of each mode as a
// ghost file, and rides a ghost bike along a stored run. Sits on the level controller's object and
// follows its runs: a run that starts is recorded; a run on a level with a kept ghost gets the
// ghost beside it (unless the player turned ghosts off); in RACE the ghost is the opponent and
// the HUD shows the gap to it; a run that reaches the goal faster than the level's best is kept.
//
// Both clocks count played time only (no pauses, no crash screens), so a ghost is where the
// recorded run was after as much riding.
class GhostManager : public engine::Behaviour {
public:
    // The stored setting that turns the ride-along ghost off (1 on, 0 off; on when missing).
    static constexpr const char* ShowGhostKey = "ghost.show";
    static bool ShowGhostSetting();
    static void SetShowGhostSetting(bool on);

    // Where ghost files live: the save's folder when there is a data manager, else the data folder.
    std::filesystem::path folder;

    // What is being recorded (the bike's chassis); null: this object.
    engine::Object* target = nullptr;
    std::vector<GhostShot> framesList;
    float recordTime = 0.0f; // ms
    bool recording = false;
    // Per-frame work (recording and replay) is on.
    bool gamePlaying = false;

    std::vector<GhostShot> lastReplayList;
    float replayTimescale = 1.0f;
    std::size_t replayIndex = 0;
    bool ghostPlaying = false;
    float replayTime = 0.0f; // ms
    engine::Object* theGhost = nullptr;

    // Standalone playback (--replay): the ghost's clock runs with the game clock, not with a run in
    // play, the player's bike stands aside and the course camera follows the ghost. It plays this
    // run, or the level's kept one when this is empty.
    bool standalone = false;
    std::vector<GhostShot> standaloneRun;
    // Raised once when a replay has placed its last shot.
    engine::Event<> OnReplayFinished;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void LateUpdate() override;

    void StartRecord(engine::Object* what);
    // Stops recording; keeps the run when it completed the level faster than bestTime (or when no
    // best was kept, or no ghost of this level exists yet). Returns true when a file is written.
    bool StopRecord(bool completed, float runSeconds, float bestTime, int mode, int id);
    // Loads the kept run of (mode, id) and plays it with a ghost of the given bike.
    bool StartReplay(int mode, int id, const packages::bike::BikeConfig& bike);
    // Plays the given run.
    bool PlayRecorded(std::vector<GhostShot> shots, const packages::bike::BikeConfig& bike);
    void ClearGhost();
    // Writes a run as the kept ghost of (mode, id), atomically, off the frame thread.
    void SaveGhostToFile(const GhostData& data, int mode, int id);
    // Waits for ghost writes under way (tests, exit).
    void FlushWrites();
    // The ghost file of (mode, id), else the old name for mode 0, else the shipped fallback
    // "Ghost/Level<mode>_<id>.txt". A damaged file is logged and skipped.
    std::optional<GhostData> LoadFromFile(int mode, int id) const;
    bool HasGhost(int mode, int id) const;

    // The ghost's pose is placed each frame; these say where it is and how the rider stands to it.
    std::optional<engine::Vec3> GhostPosition() const;
    // Seconds behind (positive) or ahead of the raced ghost, when racing one.
    std::optional<float> RaceGap() const { return raceGap; }
    bool Racing() const { return racing; }
    float PlayedSeconds() const { return playedMs / 1000.0f; }

private:
    void OnRun(RunEvent event);
    void RecordFrame();
    void MoveGhost();
    void PlaceGhost(const GhostPose& pose);
    void UpdateGap();
    bool ClockRuns() const;
    std::filesystem::path Folder() const;

    LevelController* controller = nullptr;
    engine::Subscription runSubscription;
    std::unique_ptr<engine::BackgroundWriter> writer;
    GhostSplits splits;
    bool racing = false;
    std::optional<float> raceGap;
    float playedMs = 0.0f;
    float furthestX = -1e30f;
    float wheelTurn = 0.0f;
    float wheelRadius = 0.35f;
    UIIngame* hud = nullptr;
    engine::Vec3 lastGhostPosition{0.0f};
    engine::Object* cameraAnchor = nullptr;
    engine::Vec2 anchorPosition{0.0f};
    engine::Vec2 anchorVelocity{0.0f};
};

// The kept run of (mode, id) in folder: its ghost file, else the old name for mode 0, else the
// shipped fallback "Ghost/Level<mode>_<id>.txt". A damaged file is logged and skipped.
std::optional<GhostData> LoadKeptGhost(const std::filesystem::path& folder, int mode, int id);

// A translucent, visual-only copy of a level bike and its rider: the bike is built as a run
// builds it, its look is copied onto a tree of plain objects posed as the chassis stands, tinted
// and made see-through, and the built bike is dropped. Everything hangs under "Look" (a little
// behind the riding plane), the wheels as "Look/RearWheel" and "Look/FrontWheel" so they can turn,
// the rider's torso as "Look/Torso". Headless worlds get the bare tree.
engine::Object* BuildGhostBike(engine::World& world, const packages::bike::BikeConfig& bike,
                               engine::Object* parent);

} // namespace game
