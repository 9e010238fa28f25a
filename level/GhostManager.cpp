/*
 * Records the player's run, keeps the best one on disk and replays it as a see-through bike. OnRun
 * steers it: Started resets the clock and begins recording and replay, Goal ends the recording and
 * may save it, Cleared drops what is left. In between, Update advances playedMs for the rider and
 * replayTime for the ghost, and LateUpdate then records a shot, moves the ghost and refreshes the
 * gap. Saving goes through a background writer, so loading flushes it first. In standalone mode
 * the player's bike is switched off and a camera anchor travels with the ghost.
 */
#include "level/GhostManager.h"

#include "data/DataManager.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/BackgroundWriter.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Settings.h"
#include "engine/render/MeshRenderer.h"
#include "level/Level.h"
#include "level/LevelBike.h"
#include "level/LevelController.h"
#include "level/UIIngame.h"
#include "packages/bike/BikeAndCharacter.h"
#include "packages/bike/RiderBones.h"

#include <cmath>

namespace game {

using engine::Object;
using engine::Quat;
using engine::Vec3;
using engine::Vec4;

namespace {

// The ghost's look over whatever the level bike is dressed in: paler, a little cool and glowing,
// and see-through.
constexpr Vec4 GhostTint{0.78f, 0.9f, 1.0f, 1.0f};
constexpr float GhostTintShare = 0.45f;
constexpr float GhostAlpha = 0.42f;
constexpr float GhostGlow = 0.35f;
constexpr float GhostDepth = 0.45f;

// Works on a copy, so the bike's own material stays as it was. A mesh without a material gets the
// default one, tinted the same way.
engine::MaterialPtr GhostMaterial(const engine::MaterialPtr& source) {
    engine::Material m = source ? *source : engine::Material{};
    // Saved first because the mix below blends the alpha as well. An opaque part ends at 0.42, and
    // one already at 0.5 ends at 0.21.
    const float alpha = m.color.w;
    m.color = glm::mix(m.color, GhostTint, GhostTintShare);
    m.color.w = alpha * GhostAlpha;
    m.blend = engine::BlendMode::AlphaBlend;
    m.emission = std::max(m.emission, GhostGlow);
    m.specular *= 0.5f;
    return engine::MakeMaterial(m);
}

// Copies every drawn mesh of the subtree from into parent, keeping each one's place relative to
// frame (an object of the built bike).
void CopyLook(const Object& from, const Object& frame, Object& parent,
              const std::vector<const Object*>& skip) {
    // Leaving here drops the whole subtree, not just this object, so a skipped wheel takes its
    // children with it.
    for (const Object* s : skip)
        if (&from == s)
            return;
    const auto renderers = from.GetComponents<engine::MeshRenderer>();
    if (!renderers.empty()) {
        const Quat inverse = glm::inverse(frame.Rotation());
        Object* copy = parent.GetWorld().CreateObject(from.Name(), &parent);
        // World places are turned into the frame's own axes, so the copy does not depend on where
        // or how the source bike stood.
        copy->SetLocalPosition(inverse * (from.Position() - frame.Position()));
        copy->SetLocalRotation(inverse * from.Rotation());
        copy->SetLocalScale(from.LossyScale() / frame.LossyScale());
        for (engine::MeshRenderer* r : renderers)
            if (r->GetMesh())
                copy->AddComponent<engine::MeshRenderer>(r->GetMesh(), GhostMaterial(r->GetMaterial()));
    }
    // Children go under the same parent rather than under the copy: their places are already
    // relative to frame, and nesting would apply the offset twice.
    for (std::size_t i = 0; i < from.ChildCount(); ++i)
        CopyLook(*from.Child(i), frame, parent, skip);
}

} // namespace

// Spawns a real bike, copies its meshes under bare nodes and destroys it, so the ghost carries
// only a look. The node names matter: PlaceGhost finds the wheels and torso by path. If no bike
// can be spawned, the ghost is returned with its nodes but no meshes.
Object* BuildGhostBike(engine::World& world, const packages::bike::BikeConfig& config, Object* parent) {
    Object* ghost = world.CreateObject("GhostBike", parent);
    // The look rides a little behind the riding plane, so a ghost level with the player's bike
    // passes behind it instead of through it.
    Object* look = world.CreateObject("Look", ghost);
    look->SetLocalPosition(Vec3(0.0f, 0.0f, -GhostDepth));
    Object* rear = world.CreateObject("RearWheel", look);
    Object* front = world.CreateObject("FrontWheel", look);
    Object* torso = world.CreateObject("Torso", look);
    // Built far below any course for the moment it takes to copy it; it never takes a physics step.
    packages::bike::BikeAndCharacter* built =
        SpawnLevelBike(world, config, Vec3(0.0f, -10000.0f, 0.0f), parent);
    if (!built)
        return ghost;
    Object& root = built->GetObject();
    Object* chassis = root.FindChild("Chassis");
    Object* rearWheel = root.FindChild("RearWheel");
    Object* frontWheel = root.FindChild("FrontWheel");
    if (chassis) {
        const Quat inverse = glm::inverse(chassis->Rotation());
        // Puts a node where its source sits relative to the chassis, since the shots record the
        // chassis's place and turn.
        auto place = [&](Object* node, const Object* source) {
            if (source)
                node->SetLocalPosition(inverse * (source->Position() - chassis->Position()));
        };
        place(rear, rearWheel);
        place(front, frontWheel);
        if (built->bones && built->bones->Torso)
            place(torso, built->bones->Torso);
        std::vector<const Object*> wheels;
        for (const Object* w : {rearWheel, frontWheel})
            if (w)
                wheels.push_back(w);
        // The wheels are left out here and copied below with themselves as frame. Their meshes are
        // then centred on their own nodes, which PlaceGhost can spin without moving the rest.
        CopyLook(root, *chassis, *look, wheels);
        if (rearWheel)
            CopyLook(*rearWheel, *rearWheel, *rear, {});
        if (frontWheel)
            CopyLook(*frontWheel, *frontWheel, *front, {});
    }
    engine::World::Destroy(&root);
    return ghost;
}

namespace {
// Both the getter and the setter go through here, so they agree on the store whether or not a
// DataManager exists.
engine::Settings& StoredSettings() {
    DataManager* data = DataManager::Instance();
    return data ? data->StoredSettings() : engine::Settings::Shared();
}
} // namespace

bool GhostManager::ShowGhostSetting() {
    return StoredSettings().GetInt(ShowGhostKey, 1) != 0;
}

void GhostManager::SetShowGhostSetting(bool on) {
    StoredSettings().SetInt(ShowGhostKey, on ? 1 : 0);
}

void GhostManager::Awake() {
    writer = std::make_unique<engine::BackgroundWriter>();
    controller = GetObject().GetComponent<LevelController>();
    // OnRun uses controller without a check, which holds because the subscription is made only
    // when one was found.
    if (controller)
        runSubscription = controller->OnRun.Subscribe([this](RunEvent e) { OnRun(e); });
}

void GhostManager::OnDestroy() {
    // The handler captures this, so the subscription is dropped before the object goes. The flush
    // then lets a queued run reach the disk.
    runSubscription = {};
    FlushWrites();
}

std::filesystem::path GhostManager::Folder() const {
    if (!folder.empty())
        return folder;
    if (DataManager* data = DataManager::Instance())
        return data->SavePath().parent_path();
    return engine::DataFolder::Path();
}

void GhostManager::OnRun(RunEvent event) {
    const std::optional<LevelSelection>& level = controller->CurrentLevel();
    switch (event) {
    case RunEvent::BotSpawned:
        // Comes ahead of Started, which reads the flag to decide on the ghost and the splits. It
        // lasts until Cleared.
        racing = true;
        break;
    case RunEvent::Started: {
        ClearGhost();
        // Must be zero before StartRecord, which stamps the first shot with it.
        playedMs = 0.0f;
        // Far below any course, so the first comparison in UpdateGap takes the rider's real
        // position.
        furthestX = -1e30f;
        raceGap.reset();
        packages::bike::BikeAndCharacter* bike = controller->bikeAndCharacter;
        Object* chassis = bike ? bike->GetObject().FindChild("Chassis") : nullptr;
        gamePlaying = true;
        // A rider's own course has no level to keep a ghost for.
        if (!standalone && level && level->record && chassis)
            StartRecord(chassis);
        // A run handed over for standalone playback goes before the stored ghost. Otherwise a race
        // or standalone mode loads the ghost even when the player has ghosts switched off.
        if (standalone && bike && !standaloneRun.empty())
            PlayRecorded(standaloneRun, bike->bike.Config());
        else if (level && bike && (standalone || racing || ShowGhostSetting()))
            StartReplay(level->Mode, level->ID, bike->bike.Config());
        // Has to come after the replay is started, since that fills lastReplayList. With no ghost
        // found the splits are empty and UpdateGap does nothing.
        if (racing)
            splits = GhostSplits(lastReplayList);
        if (standalone && bike) {
            // Playback only: the player's bike stands aside and the camera rides with the ghost.
            bike->GetObject().SetActive(false);
            // The anchor exists only if PlayRecorded had shots to play in standalone mode.
            if (controller->level && cameraAnchor)
                controller->level->SetupCamera(cameraAnchor->GetComponent<engine::Rigidbody>());
        }
        hud = GetWorld().FindObjectOfType<UIIngame>(true);
        if (hud) {
            hud->ShowGap(std::nullopt);
            if (standalone) {
                hud->playbackOnly = true;
                hud->Show();
            }
        }
        break;
    }
    case RunEvent::Goal:
        if (recording && level) {
            // Adds the pose at the finish before StopRecord moves the list away.
            RecordFrame();
            const float best = level->record ? level->record->BestTime : 0.0f;
            StopRecord(true, controller->timeLevel, best, level->Mode, level->ID);
        }
        break;
    case RunEvent::Cleared:
        // Reached without a goal, this throws the recording away; nothing is saved.
        recording = false;
        framesList.clear();
        racing = false;
        raceGap.reset();
        ClearGhost();
        gamePlaying = false;
        if (hud)
            hud->ShowGap(std::nullopt);
        hud = nullptr;
        break;
    }
}

void GhostManager::StartRecord(Object* what) {
    target = what;
    framesList.clear();
    recordTime = playedMs;
    // Must be set before RecordFrame, which returns at once while recording is off.
    recording = true;
    RecordFrame();
}

// Ends the recording and saves it if it is worth keeping. True means the run was passed on for
// saving, not that the file has been written.
bool GhostManager::StopRecord(bool completed, float runSeconds, float bestTime, int mode, int id) {
    recording = false;
    std::vector<GhostShot> run = std::move(framesList);
    framesList.clear();
    if (!completed || run.empty())
        return false;
    // The best time is the one kept over every run (the level's Time is this run's once the result
    // is stored); a level completed before ghosts were kept gets its first ghost from any run.
    const bool better = bestTime <= 0.0f || runSeconds < bestTime;
    // With a best of 40.0 s, a run of 41.2 s is kept only if no ghost can be loaded. The files are
    // read only when the run is not better.
    if (!better && HasGhost(mode, id))
        return false;
    SaveGhostToFile(GhostData(std::move(run)), mode, id);
    return true;
}

void GhostManager::SaveGhostToFile(const GhostData& data, int mode, int id) {
    const std::filesystem::path path = Folder() / GhostFileName(mode, id);
    std::string bytes = WriteGhost(data);
    // The same limit as in ParseGhost, so a file that would be refused on reading is not written
    // in the first place.
    if (bytes.size() > GhostLimits::MaxBytes) {
        engine::Log::Warning("[Ghost] the run is too long to keep (" + std::to_string(bytes.size()) +
                             " bytes)");
        return;
    }
    // The job owns its copies of the path and the text, so it does not lean on this object while
    // it runs. The error code from making the folder is not read; the write's own result is what
    // gets reported.
    writer->Queue(
        path.string(),
        [path, bytes = std::move(bytes)] {
            std::error_code ec;
            std::filesystem::create_directories(path.parent_path(), ec);
            return engine::AtomicFile::Write(path, bytes);
        },
        [path](const engine::FileResult& result) {
            if (result.Ok())
                engine::Log::Info("[Ghost] kept the best run in " + path.filename().string());
            else
                engine::Log::Warning("[Ghost] could not keep the best run: " + result.message);
        });
}

void GhostManager::FlushWrites() {
    if (writer)
        writer->Flush();
}

// Tries the kept file, then for mode 0 the old name, then the resource. A file that is refused is
// logged and the search goes on, so a damaged one does not hide the next.
std::optional<GhostData> LoadKeptGhost(const std::filesystem::path& dir, int mode, int id) {
    std::vector<std::filesystem::path> files = {dir / GhostFileName(mode, id)};
    if (mode == 0)
        files.push_back(dir / LegacyGhostFileName(id));
    for (const std::filesystem::path& file : files) {
        std::error_code ec;
        if (!std::filesystem::exists(file, ec))
            continue;
        GhostReadResult read = ReadGhostFile(file);
        if (read.Ok())
            return std::move(read.data);
        engine::Log::Warning("[Ghost] ghost file refused: " + read.error);
    }
    const std::string resource = "Ghost/" + GhostFileName(mode, id);
    if (std::optional<std::string> text = engine::Resources::LoadText(resource)) {
        GhostReadResult read = ParseGhost(*text, resource);
        if (read.Ok())
            return std::move(read.data);
        engine::Log::Warning("[Ghost] ghost file refused: " + read.error);
    }
    return std::nullopt;
}

std::optional<GhostData> GhostManager::LoadFromFile(int mode, int id) const {
    // A write still on its way is what the file will hold.
    if (writer)
        writer->Flush();
    return LoadKeptGhost(Folder(), mode, id);
}

// Loads and parses the ghost instead of looking for a file, so a refused or empty one counts as
// none.
bool GhostManager::HasGhost(int mode, int id) const {
    std::optional<GhostData> data = LoadFromFile(mode, id);
    return data && !data->Empty();
}

bool GhostManager::StartReplay(int mode, int id, const packages::bike::BikeConfig& bike) {
    std::optional<GhostData> data = LoadFromFile(mode, id);
    return PlayRecorded(data ? std::move(data->ghostShots) : std::vector<GhostShot>{}, bike);
}

bool GhostManager::PlayRecorded(std::vector<GhostShot> shots, const packages::bike::BikeConfig& bike) {
    // Replaced even by an empty list, so the splits made after a failed replay do not come from
    // the run before.
    lastReplayList = std::move(shots);
    if (lastReplayList.empty()) {
        ghostPlaying = false;
        return false;
    }
    ClearGhost();
    theGhost = BuildGhostBike(GetWorld(), bike, &GetObject());
    // Kept above zero because PlaceGhost divides by it.
    wheelRadius = std::max(bike.wheelRadius, 0.05f);
    wheelTurn = 0.0f;
    if (standalone) {
        // The course camera follows a body: a kinematic one with no shape, moved with the ghost.
        cameraAnchor = GetWorld().CreateObject("GhostCamera", &GetObject());
        engine::BodyDef def;
        def.type = engine::BodyType::Kinematic;
        cameraAnchor->AddComponent<engine::Rigidbody>(def);
    }
    replayIndex = 0;
    // Starts at the first shot's mark, which need not be 0, so the ghost does not wait at its
    // first pose.
    replayTime = lastReplayList.front().timeMark;
    anchorPosition = engine::Vec2(lastReplayList.front().posMark);
    anchorVelocity = engine::Vec2(0.0f);
    ghostPlaying = true;
    std::size_t index = 0;
    const GhostPose start = SampleGhost(lastReplayList, replayTime, index);
    // Set before PlaceGhost so that the first placement covers no ground and the wheels do not
    // turn.
    lastGhostPosition = start.position;
    PlaceGhost(start);
    // Cleared again because the first placement compares the chassis's mark with the torso's
    // place, and that offset is not travel.
    anchorVelocity = engine::Vec2(0.0f);
    return true;
}

void GhostManager::ClearGhost() {
    if (theGhost)
        engine::World::Destroy(theGhost);
    theGhost = nullptr;
    if (cameraAnchor)
        engine::World::Destroy(cameraAnchor);
    cameraAnchor = nullptr;
    ghostPlaying = false;
}

// Gives nothing once the ghost is hidden at its finish, though the object still exists until
// ClearGhost.
std::optional<Vec3> GhostManager::GhostPosition() const {
    if (!theGhost || !theGhost->ActiveSelf())
        return std::nullopt;
    return theGhost->Position();
}

bool GhostManager::ClockRuns() const {
    if (standalone)
        return true;
    return controller && controller->IsPlay();
}

void GhostManager::Update() {
    // Placed before the gamePlaying check so that the writer is served between runs as well.
    if (writer)
        writer->Deliver();
    if (!gamePlaying)
        return;
    // Seconds become milliseconds here, the unit of the time marks, playedMs and replayTime.
    const float dt = GetWorld().Time().DeltaTime() * 1000.0f;
    if (ClockRuns())
        playedMs += dt;
    // The ghost rides on to its finish after the player's, but holds while the run is held.
    const bool ghostClock =
        standalone || (controller && controller->isStart && !controller->isPause && !controller->isFail);
    if (ghostPlaying && ghostClock)
        replayTime += dt * replayTimescale;
}

void GhostManager::LateUpdate() {
    if (!gamePlaying)
        return;
    // Recording follows the rider's clock, so a held run adds no shots. It runs in LateUpdate,
    // after Update has moved playedMs on.
    if (ClockRuns())
        RecordFrame();
    MoveGhost();
    UpdateGap();
}

void GhostManager::RecordFrame() {
    if (!recording)
        return;
    // Normally the chassis given to StartRecord, the same body the ghost is later placed by.
    const Object& what = target ? *target : GetObject();
    recordTime = playedMs;
    GhostShot shot{recordTime, what.Position(), what.Rotation()};
    // A frame that took no game time replaces the shot at the same mark.
    if (!framesList.empty() && framesList.back().timeMark >= shot.timeMark) {
        framesList.back() = shot;
        return;
    }
    if (framesList.size() >= GhostLimits::MaxShots) {
        engine::Log::Warning("[Ghost] the run is too long to record; this one is not kept");
        // The whole run is given up rather than cut short, and Goal then skips StopRecord because
        // recording is off.
        recording = false;
        framesList.clear();
        return;
    }
    framesList.push_back(shot);
}

void GhostManager::MoveGhost() {
    if (!ghostPlaying || lastReplayList.empty())
        return;
    const GhostPose pose = SampleGhost(lastReplayList, replayTime, replayIndex);
    PlaceGhost(pose);
    // Tested after the ghost is placed, so it reaches its last pose first. Standalone playback
    // leaves it visible there. ghostPlaying is cleared before the event, so a handler already sees
    // the replay as over.
    if (replayTime >= lastReplayList.back().timeMark) {
        ghostPlaying = false;
        if (theGhost && !standalone)
            theGhost->SetActive(false);
        OnReplayFinished.Raise();
    }
}

void GhostManager::PlaceGhost(const GhostPose& pose) {
    if (!theGhost)
        return;
    theGhost->SetPosition(pose.position);
    theGhost->SetRotation(pose.rotation);
    // The wheels roll with the ground covered along the bike's length.
    const Vec3 forward = pose.rotation * Vec3(1.0f, 0.0f, 0.0f);
    // Distance along the bike divided by the radius gives radians: 0.7 m forward on a 0.35 m wheel
    // turns it by -2, and rolling back turns it the other way.
    wheelTurn -= glm::dot(pose.position - lastGhostPosition, forward) / wheelRadius;
    // Wrapped to between -pi and pi, so the angle keeps its precision over a long run.
    wheelTurn = std::remainder(wheelTurn, glm::two_pi<float>());
    lastGhostPosition = pose.position;
    const Quat spin = glm::angleAxis(wheelTurn, Vec3(0.0f, 0.0f, 1.0f));
    for (const char* name : {"Look/RearWheel", "Look/FrontWheel"})
        if (Object* wheel = theGhost->FindByPath(name))
            wheel->SetLocalRotation(spin);
    if (cameraAnchor) {
        if (auto* body = cameraAnchor->GetComponent<engine::Rigidbody>(); body && body->GetBody()) {
            Object* torso = theGhost->FindByPath("Look/Torso");
            const Vec3 at3 = torso ? torso->Position() : pose.position;
            const engine::Vec2 at(at3.x, at3.y);
            const float dt = GetWorld().Time().DeltaTime();
            // The camera reads the body's speed: the ghost's own, not what the body would drift by.
            if (dt > 0.0f)
                anchorVelocity = (at - anchorPosition) / dt;
            anchorPosition = at;
            body->GetBody()->SetTransform(at, 0.0f);
            body->GetBody()->SetLinearVelocity(anchorVelocity);
        }
    }
}

void GhostManager::UpdateGap() {
    if (!racing || splits.Empty() || !controller || !controller->bikeAndCharacter)
        return;
    if (controller->IsPlay()) {
        // Only the furthest point counts, so rolling back does not shift the comparison to an
        // earlier stretch. If the recording reached it at 12,000 ms and 12,500 have been played,
        // the gap is 0.5 s.
        furthestX = std::max(furthestX, controller->bikeAndCharacter->Position().x);
        raceGap = splits.GapSeconds(furthestX, playedMs);
    }
    // Outside play the last gap is shown again, so it stays on screen during a pause.
    if (hud)
        hud->ShowGap(raceGap);
}

} // namespace game
