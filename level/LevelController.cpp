/*
 * Runs one level from the chosen selection to its fail or complete screen. StartLevel builds the
 * course, spawns the bike and opens play; after that FixedUpdate advances the run clock and
 * catches time-ups and falls, while the goal's event and crashes arrive from outside. The flags
 * isStart, isPause, isFail and isComplete are the shared state that decides which of these may
 * still act. Ends of a run pass through a banner, a short wait and an optional interstitial before
 * a screen callback is called. Callbacks that are not set have a fallback, often a return to the
 * garage, so the flow also works without the shell.
 */
#include "level/LevelController.h"

#include "analytics/FirebaseLogger.h"
#include "data/DataManager.h"
#include "data/Model.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "level/Level.h"
#include "level/LevelBike.h"
#include "level/LevelObjects.h"
#include "level/LevelView.h"
#include "level/UIIngame.h"
#include "packages/bike/Autopilot.h"
#include "packages/bike/BikeAndCharacter.h"
#include "packages/terrain/CourseFile.h"
#include "sdk/Services.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace game {

using packages::bike::BikeAndCharacter;

namespace {

// The record shows this run, and keeps the best stars and time over every run.
void LevelModelRecord(LevelModel& record, float time, int star) {
    record.Time = time;
    record.Star = std::max(record.Star, star);
    // A BestTime of zero or less means no time yet, so the first run sets it. Later, 45 s against
    // a best of 41 s changes Time but leaves BestTime at 41.
    if (record.BestTime <= 0.0f || time < record.BestTime)
        record.BestTime = time;
}

} // namespace

// All or nothing: members are read into a local copy that starts from the defaults, and it is
// handed out only after the whole object has passed. Members left out keep their defaults; the
// first bad one ends the read with an error and no config.
LevelConfigResult ParseLevelConfig(std::string_view text, std::string_view sourceName) {
    LevelConfigResult out;
    std::string name(sourceName);
    // The last argument turns parse exceptions off, so malformed text comes back as a discarded
    // value and is reported like any other error.
    nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        out.error = name + ": not a JSON object";
        return out;
    }
    LevelConfig c;
    for (auto& [key, value] : root.items()) {
        // Both helpers report through out.error and leave the field untouched on failure; the
        // check at the end of the loop body turns that into a return. The bounds are inclusive,
        // and the value is tested as a double before it is narrowed to float.
        auto number = [&](float lo, float hi, float& field) {
            if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() < lo ||
                value.get<double>() > hi) {
                out.error = name + ": " + key + ": expected a number from " + std::to_string(lo) + " to " +
                            std::to_string(hi);
                return;
            }
            field = value.get<float>();
        };
        auto text = [&](std::string& field) {
            if (!value.is_string() || value.get<std::string>().size() > 64) {
                out.error = name + ": " + key + ": expected a sound name";
                return;
            }
            field = value.get<std::string>();
        };
        // MaxRevive is an int but the number helper fills a float, so it goes through this copy. A
        // fraction is cut off: 2.7 becomes 2. If the check fails, the copy still holds the old
        // value.
        float revive = static_cast<float>(c.MaxRevive);
        if (key == "UseTimeUp") {
            if (!value.is_boolean())
                out.error = name + ": UseTimeUp: expected true or false";
            else
                c.UseTimeUp = value.get<bool>();
        } else if (key == "TimeUpValue") {
            number(1, 3600, c.TimeUpValue);
        } else if (key == "MaxRevive") {
            number(0, 100, revive);
            c.MaxRevive = static_cast<int>(revive);
        } else if (key == "TimeUpExtra") {
            number(0, 3600, c.TimeUpExtra);
        } else if (key == "EngineStartSound") {
            text(c.engineStartSound);
        } else if (key == "TimeUpSound") {
            text(c.timeUpSound);
        } else if (key == "ReadyTimeout") {
            number(0.1f, 120, c.readyTimeout);
        } else if (key == "KillDepth") {
            number(1, 1000, c.killDepth);
        } else {
            // An unknown key is an error too, so a misspelt rule is reported instead of silently
            // keeping its default.
            out.error = name + ": " + key + ": unknown member";
        }
        if (!out.error.empty())
            return out;
    }
    out.config = c;
    return out;
}

LevelController::LevelController() = default;
LevelController::~LevelController() = default;

void LevelController::Awake() {
    if (!ClaimInstance())
        return;
    // The file is optional: when it can't be loaded the built-in rules stay without a word, and
    // when it is invalid they stay with a warning.
    if (auto text = engine::Resources::LoadText("level/controller.json")) {
        LevelConfigResult read = ParseLevelConfig(*text, "level/controller.json");
        if (read.config)
            config = *read.config;
        else
            engine::Log::Warning("[Level] " + read.error + "; using the built-in rules");
    }
}

void LevelController::OnDestroy() {
    // The pause is held by the world's physics system, not by this object, so it is lifted here;
    // otherwise leaving during a pause would keep physics stopped.
    SetPhysicsPaused(false);
    ReleaseInstance();
}

// Only stores the choice; StartLevel reads it later. Choosing the same level again keeps the fail
// count, which FailRoutine uses to decide on the skip offer.
void LevelController::SetLevel(LevelSelection selection) {
    // The fail count belongs to one level of one mode.
    if (selection.ID != failID || selection.Mode != failMode) {
        failCount = 0;
        failID = selection.ID;
        failMode = selection.Mode;
    }
    current = std::move(selection);
}

// Looked up on each call and null when the scene has no HUD, so callers must check the result.
UIIngame* LevelController::Hud() const {
    return GetWorld().FindObjectOfType<UIIngame>(true);
}

void LevelController::GoToGarage(const std::string& message) {
    isStart = false;
    SetPhysicsPaused(false);
    if (screens.backToGarage) {
        screens.backToGarage(message);
        return;
    }
    engine::Log::Info("[Level] back to the garage: " + message);
}

// Stops the attempt but not the calling routine: StartLevel must co_return right after it. The
// exact reason goes to the log and abortReason, while the player gets a general message.
void LevelController::Abort(const std::string& reason) {
    abortReason = reason;
    engine::Log::Error("[Level] cannot start the level: " + reason);
    HideHud();
    GoToGarage("This level could not be loaded. Please try another one.");
}

// The rest of the flow lives in the continuation. Without an ad hook it runs at once; a hook takes
// it over and has to call it, or the fail or complete screen never comes.
void LevelController::Inter(const std::string& placement, std::function<void()> then) {
    if (screens.showInter)
        screens.showInter(placement, std::move(then));
    else
        then();
}

void LevelController::Vibrate() {
    // The player may have turned vibration off.
    if (DataManager* data = DataManager::Instance(); data && !data->_player.vibrate)
        return;
    engine::Log::Debug("[Level] vibrate 200 ms");
    if (auto* input = GetWorld().GetSystem<engine::InputSystem>())
        input->Get().Vibrate(200);
}

// An empty name means silence, which lets the config switch a sound off. One SoundSource is added
// on first use and reused afterwards.
void LevelController::PlaySound(const std::string& name) {
    if (name.empty() || !GetWorld().GetSystem<engine::AudioSystem>())
        return;
    auto* source = GetObject().GetComponent<engine::SoundSource>();
    if (!source)
        source = GetObject().AddComponent<engine::SoundSource>();
    source->Play(name);
}

void LevelController::SetPhysicsPaused(bool paused) {
    if (auto* physics = GetWorld().GetSystem<engine::PhysicsSystem>())
        physics->SetPaused(paused);
}

// Prepares and opens a run as a routine spread over several frames. The per-run state is reset
// first, but failCount stays, since it spans attempts at the same level. Each early exit goes
// through Abort, which leaves isStart false.
engine::Routine LevelController::StartLevel() {
    isStart = isComplete = isPause = isFail = false;
    timeLevel = 0.0f;
    currentRevive = 0;
    failType = FailType::NONE;
    CoinCollected = 0;
    FlipCount = 0;
    Time = 0.0f;
    Star = 0;
    abortReason.clear();
    SetPhysicsPaused(false);
    goalSubscription = {};

    level = GetWorld().FindObjectOfType<Level>();
    if (!level) {
        Abort("no Level object in the scene");
        co_return;
    }
    if (!current) {
        Abort("no level selected");
        co_return;
    }
    if (!current->data) {
        if (current->TerrainFile.empty()) {
            Abort("level " + std::to_string(current->ID) + " has no course");
            co_return;
        }
        auto path = engine::Resources::Resolve(current->TerrainFile);
        packages::terrain::CourseReadResult read =
            path ? packages::terrain::LoadCourseFile(path->string())
                 : packages::terrain::CourseReadResult{{}, current->TerrainFile + ": not a content path"};
        if (!read.Ok()) {
            Abort(read.error);
            co_return;
        }
        // The parsed course is kept in the selection, so a restart finds it there and doesn't read
        // the file again.
        current->data = std::move(read.data);
    }
    ++runsStarted;
    {
        engine::Routine build = level->GenMapRoutine(*current->data);
        co_await build;
    }
    // The start and the goal can only be checked once the build routine has finished, because they
    // come from the course it lays out.
    if (!level->GetBikeSpawnPosition() || !level->GetGoal()) {
        Abort(level->GetBikeSpawnPosition() ? "the course has no finish" : "the course has no start");
        co_return;
    }
    goalSubscription = level->GetGoal()->OnGoalReached.Subscribe([this] { OnGoalReached(); });
    level->GenMesh(current->Theme, true);
    const double readySince = GetWorld().Time().TimeSinceStart();
    // Polls every 0.1 s on the world's clock. The timeout turns a course that never becomes ready
    // into an Abort instead of an endless wait.
    while (!level->IsReady()) {
        if (GetWorld().Time().TimeSinceStart() - readySince >= config.readyTimeout) {
            Abort("the course did not become ready within " + std::to_string(config.readyTimeout) + " s");
            co_return;
        }
        co_await engine::WaitSeconds(0.1f);
    }
    // A fixed depth below the lowest ground: with ground down to -12 and a killDepth of 20, a bike
    // under -32 counts as fallen out.
    killY = level->LowestGround() - config.killDepth;
    // savePos is kept in course coordinates, hence FromView here; SpawnLevelBike converts back
    // with ToView. Until SavePoint moves it, a revive returns to the start.
    savePos = FromView(level->GetBikeSpawnPosition()->Position());
    RespawnBike();
    if (!bikeAndCharacter) {
        Abort("bike " + std::to_string(current->CarID) + " could not be built");
        co_return;
    }
    if (current->Mode == static_cast<int>(LEVEL_MODE::RACE))
        RespawnBot();
    PlaySound(config.engineStartSound);
    // Listeners run with the course and bike in place, but before the HUD is reset and while
    // isStart is still false.
    OnLevelLoaded.Raise();
    if (UIIngame* hud = Hud()) {
        hud->ResetUI(current->ID, current->Name);
    }
    ShowHud();
    level->SetupCamera(bikeAndCharacter->torso, &bikeAndCharacter->bike);
    // Raised only after the course, bike and camera are in place; until then CrashCar ignores any
    // crash.
    isStart = true;
    FirebaseLogger::LevelStart(GetWorld(), current->Mode, current->ID, current->CarID);
    OnRun.Raise(RunEvent::Started);
}

void LevelController::ClearBike() {
    // The course camera must not follow a torso that is going away.
    if (level)
        level->SetupCamera(nullptr);
    if (bikeAndCharacter) {
        // Destroyed at the end of the frame: until then it must not ask a freed input.
        bikeAndCharacter->SetInputSource(nullptr);
        engine::World::Destroy(&bikeAndCharacter->GetObject());
    }
    bikeAndCharacter = nullptr;
    // Freed only now that the bike has let go of its input source. RespawnBike makes a new pilot
    // for the next bike.
    pilot.reset();
    // Raised after the pointer is null, so a listener that asks for the bike doesn't get the one
    // being destroyed.
    OnRun.Raise(RunEvent::Cleared);
}

// Serves both the first spawn and a revive: a bike is built only when there is none, otherwise the
// existing one is moved back to savePos and reset. It is placed 1.5 above the saved point, so a
// point at height 4 puts it at 5.5.
void LevelController::RespawnBike() {
    engine::Vec3 at = savePos + engine::Vec3(0.0f, 1.5f, 0.0f);
    if (!bikeAndCharacter) {
        // A bike config carried by the selection wins over the one loaded by CarID; with no
        // selection at all, bike 1 is loaded.
        packages::bike::BikeConfig bike =
            current && current->bike
                ? *current->bike
                : packages::bike::LoadBikeConfig(current ? current->CarID : 1,
                                                 engine::Resources::ContentRoot().string());
        bikeAndCharacter = SpawnLevelBike(GetWorld(), bike, at, &GetObject());
        if (!bikeAndCharacter)
            return;
        // Raised for a newly built bike only, not when a revive reuses the old one.
        OnCarLoaded.Raise(bike.id);
    }
    BikeAndCharacter& b = *bikeAndCharacter;
    b.SetWorldPosition(at);
    b.useUserInput = true;
    UIIngame* hud = Hud();
    // The autopilot takes precedence over inputOverride, which takes precedence over the HUD.
    // Without any of them the source is null.
    packages::bike::IBikeInput* source =
        inputOverride ? inputOverride : static_cast<packages::bike::IBikeInput*>(hud);
    if (autopilot) {
        // Replacing the pilot frees the previous one while the bike may still point at it, so
        // SetInputSource has to follow before anything reads the input.
        pilot = std::make_unique<packages::bike::Autopilot>(b, autopilotSettings);
        source = pilot.get();
    }
    b.SetInputSource(source);
    b.bike.isBraking = true;
    b.bike.isCrashed = false;
    if (auto* rider = b.GetObject().GetComponentInChildren<CharacterCollider>(true))
        rider->Reset();
    if (level)
        if (auto* goal = level->GetGoal())
            goal->ResetGoal();
    if (level)
        level->Follow().Reset();
}

void LevelController::RespawnBot() {
    // The opponent is the player's own best run, ridden by the ghost recorder.
    engine::Log::Info("============== spawn bot");
    // Nothing is spawned here; the listeners of this event bring in the opponent.
    OnRun.Raise(RunEvent::BotSpawned);
}

bool LevelController::KilledByFall() const {
    return bikeAndCharacter && bikeAndCharacter->bike.Built() && bikeAndCharacter->Position().y < killY;
}

void LevelController::FixedUpdate() {
    if (!IsPlay())
        return;
    // The run clock advances by fixed steps, so it stands still while physics is paused. Time-up
    // is tested before the fall, so when both happen in one step the time-up wins.
    timeLevel += GetWorld().Time().FixedDeltaTime();
    if (config.UseTimeUp && timeLevel >= config.TimeUpValue) {
        TimeUp();
        return;
    }
    // A bike that drops out of the course never touches ground again: that is a crash.
    if (KilledByFall()) {
        engine::Log::Info("[Level] the bike fell out of the course");
        if (auto* rider = bikeAndCharacter->GetObject().GetComponentInChildren<CharacterCollider>(true))
            rider->bikeDisconnect = true;
        bikeAndCharacter->DisconnectRider();
        StartRoutine(CrashCar());
    }
}

void LevelController::Update() {
    auto* input = GetWorld().GetSystem<engine::InputSystem>();
    if (!input || !CanRestart())
        return;
    const engine::Input& in = input->Get();
    if (in.GetKeyDown(SDL_SCANCODE_R) || in.GetButtonDown(SDL_CONTROLLER_BUTTON_Y))
        RestartLevel();
}

// Tears the old run down before starting the next. The current selection is read without a check,
// so CanRestart must only hold when there is one.
void LevelController::RestartLevel() {
    if (!CanRestart())
        return;
    ++restarts;
    FirebaseLogger::LevelRestart(GetWorld(), current->Mode, current->ID, current->CarID);
    // Whatever the old run still had coming (a fail screen, the time-up offer, a banner's end)
    // must not land on the new one.
    StopAllRoutines();
    if (UIIngame* hud = Hud())
        hud->CancelBanners();
    if (screens.hideScreens)
        screens.hideScreens();
    if (level && level->IsZoom())
        level->ZoomeMap();
    // Must come before StartLevel, whose RespawnBike would otherwise find the old bike and move it
    // instead of building a new one.
    ClearBike();
    isStart = false;
    // Started after StopAllRoutines, which would otherwise stop the new run as well.
    StartRoutine(StartLevel());
}

void LevelController::TimeUp() {
    currentRevive++;
    failType = FailType::TIME_UP;
    // The clock has run out: it reads zero and the low-time tick stops.
    if (UIIngame* hud = Hud())
        hud->TimeOver();
    // The count was raised just above, so MaxRevive is the number of offers per run. With 1, the
    // first time-up (1 > 1 is false) makes the offer and the second (2 > 1) fails the run; with 0
    // the first one fails it. Crash revives are not counted.
    if (currentRevive > config.MaxRevive) {
        isFail = true;
        FailLevel();
        return;
    }
    // Stopping physics also stops the run clock, so no time passes while the offer is open.
    PauseGame(true);
    PlaySound(config.timeUpSound);
    if (screens.showTimeUp) {
        // The offer stands alone on the screen, as the pause screen does.
        HideHud();
        // The controller is passed as an argument and not captured: the lambda is a temporary that
        // dies at the end of this statement, while a coroutine keeps its parameters until it
        // finishes. FailLevel and CompleteLevel do the same.
        StartRoutine([](LevelController* self) -> engine::Routine {
            co_await engine::WaitSeconds(0.175f);
            if (self->screens.showTimeUp)
                self->screens.showTimeUp();
        }(this));
    } else {
        // Without the offer there is nothing to continue into: the run ends as failed.
        isPause = false;
        isFail = true;
        FailLevel();
    }
}

engine::Routine LevelController::CrashCar() {
    // A crash after the goal, after a fail, while held (pause, overview, time-up offer) or before
    // the run leaves the run as it is.
    if (!isStart || isComplete || isFail || isPause || !bikeAndCharacter)
        co_return;
    Vibrate();
    bikeAndCharacter->bike.isCrashed = true;
    if (DataManager* data = DataManager::Instance())
        CountOne(data->_player.failCount);
    // Set before the fail flow starts, so further hits from the same tumble are dropped by the
    // check at the top.
    isFail = true;
    failType = FailType::CRASH;
    FailLevel();
    co_await engine::NextFrame();
}

// An active HUD takes over with its banner. Without one, the banner's length is waited out here
// before FailGame, so a run without a HUD goes through the same steps.
void LevelController::FailLevel() {
    if (UIIngame* hud = Hud(); hud && hud->GetObject().ActiveInHierarchy()) {
        hud->ShowFail();
        return;
    }
    StartRoutine([](LevelController* self) -> engine::Routine {
        co_await engine::WaitSeconds(UIIngame::FailBannerTime);
        self->FailGame();
    }(this));
}

void LevelController::FailGame() {
    StartRoutine(FailRoutine());
}

engine::Routine LevelController::FailRoutine() {
    failCount++;
    HideHud();
    co_await engine::WaitSeconds(0.6f);
    int id = current ? current->ID : 0;
    // Levels below 2 never get the skip offer. On level 5 the first fail makes failCount 1 and
    // leads to ShowAdsFail; the second makes it 2 and brings the offer. Reaching the goal or
    // choosing another level sets the count back to zero.
    if (id < 2 || failCount < 2) {
        ShowAdsFail();
    } else if (screens.showSkip) {
        screens.showSkip();
    } else {
        GoToGarage("skip offer");
    }
}

void LevelController::ShowAdsFail() {
    Inter("Level_Fail", [this] {
        // Read inside the continuation, because it may run after an ad and must see the state of
        // that moment.
        int id = current ? current->ID : 0;
        // The free revive on the first level is for crashes; a time-up fail goes to the fail screen.
        if (id == 1 && failType == FailType::CRASH) {
            FirebaseLogger::LevelRevive(GetWorld(), current->Mode, current->ID, current->CarID, "crash");
            ContinueGame();
            return;
        }
        if (screens.showFail)
            screens.showFail();
        else
            GoToGarage("fail screen");
    });
}

// Carries on the same run after a fail or a time-up, as failType says. It is cleared at the end,
// so a second call with no new failure returns without doing anything.
void LevelController::ContinueGame() {
    if (failType == FailType::CRASH) {
        isFail = false;
        RespawnBike();
    } else if (failType == FailType::TIME_UP) {
        isPause = false;
        isFail = false;
        // Turns the clock back: with a limit of 60 and an extra of 15, the run goes on from about
        // 45 and has 15 s left. CompleteRoutine takes the final time from this same clock.
        timeLevel -= config.TimeUpExtra;
        SetPhysicsPaused(false);
        if (bikeAndCharacter) {
            bikeAndCharacter->useUserInput = true;
            // Undoes the brake that PauseGame put on when the time ran out.
            bikeAndCharacter->bike.isBraking = false;
        }
    } else {
        return;
    }
    // A rider thrown off while the run was held would leave a riderless bike.
    if (bikeAndCharacter && !bikeAndCharacter->RiderConnected())
        RespawnBike();
    failType = FailType::NONE;
    ShowHud();
}

// Keeps the flag, physics, player input and brake in step, so a pause should go through here
// rather than set isPause alone. The HUD is left to the callers.
void LevelController::PauseGame(bool pause) {
    isPause = pause;
    SetPhysicsPaused(pause);
    if (bikeAndCharacter) {
        bikeAndCharacter->useUserInput = !pause;
        bikeAndCharacter->bike.isBraking = pause;
    }
}

StarRules LevelController::Rules() const {
    return StarRules{.useTimeUp = config.UseTimeUp, .timeUpValue = config.TimeUpValue};
}

// Uses the same base time and rules as CompleteRoutine, so the star times given out during a run
// rest on the same figures as the final score. Without a selection the base time is 0.
StarTimes LevelController::RunStarTimes() const {
    return StarTimesFor(current ? current->BaseTime : 0, Rules());
}

void LevelController::ResumeGame() {
    if (!isPause || isFail || isComplete)
        return;
    PauseGame(false);
    ShowHud();
}

void LevelController::ZoomMap() {
    // Only from play, or to close an open overview.
    bool zoomed = level && level->IsZoom();
    // A pause alone is not enough to get past this, since the pause screen or the time-up offer
    // may be holding the run; the overview itself has to be open.
    if (!level || (!IsPlay() && !(zoomed && isPause && !isFail && !isComplete)))
        return;
    PauseGame(!isPause);
    level->ZoomeMap();
}

void LevelController::SavePoint(const engine::Vec3* stand) {
    if (!IsPlay())
        return;
    // A given stand is trusted as it is, without the checks made on the bike below.
    if (stand) {
        savePos = *stand;
        return;
    }
    // Only from a bike on the ground and near upright: a point in the air or inside a loop
    // would respawn the rider into a fall.
    if (!bikeAndCharacter || !bikeAndCharacter->IsGrounded() ||
        std::abs(std::remainder(bikeAndCharacter->bike.AngleDegrees(), 360.0f)) > 45.0f)
        return;
    // The remainder drops whole turns: after a full flip, 370 degrees counts as 10 and is
    // accepted, while 300 counts as -60 and is refused. A refused point leaves the earlier savePos
    // in force.
    savePos = bikeAndCharacter->Position();
}

void LevelController::OnGoalReached() {
    if (!IsPlay())
        return;
    // Set first, so a crash after the line is ignored by CrashCar and can't turn a finished run
    // into a failed one.
    isComplete = true;
    failCount = 0;
    OnRun.Raise(RunEvent::Goal);
    if (bikeAndCharacter) {
        bikeAndCharacter->useUserInput = false;
        bikeAndCharacter->bike.isBraking = true;
    }
    Vibrate();
    PlaySound("sfx/finish");
    CompleteLevel();
}

void LevelController::CompleteLevel() {
    if (UIIngame* hud = Hud(); hud && hud->GetObject().ActiveInHierarchy()) {
        hud->ShowFinish();
        return;
    }
    StartRoutine([](LevelController* self) -> engine::Routine {
        co_await engine::WaitSeconds(UIIngame::FinishBannerTime);
        self->CompleteGame();
    }(this));
}

void LevelController::CompleteGame() {
    StartRoutine(CompleteRoutine());
}

// The time, stars and record are settled before the wait and the interstitial, so the complete
// screen finds final figures and the result doesn't depend on the ad hook calling back.
engine::Routine LevelController::CompleteRoutine() {
    Time = timeLevel;
    Star = CalculateStar(timeLevel, current ? current->BaseTime : 0, Rules());
    if (current && current->record) {
        LevelModelRecord(*current->record, Time, Star);
    }
    HideHud();
    co_await engine::WaitSeconds(0.6f);
    Inter("Level_Complete", [this] {
        if (screens.showComplete)
            screens.showComplete();
        else
            GoToGarage("complete screen");
    });
}

void LevelController::HideHud() {
    if (UIIngame* hud = Hud())
        hud->Hide();
}

void LevelController::ShowHud() {
    if (UIIngame* hud = Hud())
        hud->Show();
}

} // namespace game
