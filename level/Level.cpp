/*
 * Builds a course from its terrain data and dresses it in a theme. GenMapRoutine lays out terrain,
 * colliders, items and bridges in stages with waits between them; GenMesh then applies sky,
 * backdrop, materials, ground meshes and foliage, and needs the generators the routine made to do
 * the last two. The ground comes back through the OnMeshesGenerated event, and only there does
 * isReady turn true. Once a torso is set, LateUpdate steps the camera follow, and ZoomeMap swaps
 * that view for an overview of the course and back.
 */
#include "level/Level.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/tween/ObjectTweens.h"
#include "engine/tween/TweenSystem.h"
#include "level/GameItems.h"
#include "level/GameSetting.h"
#include "level/LevelController.h"
#include "level/LevelObjects.h"
#include "level/LevelRules.h"
#include "level/LevelView.h"
#include "packages/bike/BikeLayers.h"
#include "packages/bridge/Bridge25D.h"
#include "packages/terrain/ColliderGenerator2D.h"
#include "packages/terrain/CourseFile.h"
#include "packages/terrain/FoliageGenerator.h"
#include "packages/terrain/MeshGenerator.h"
#include "packages/terrain/SplineController.h"
#include "packages/terrain/TerrainGenerator.h"

#include <algorithm>
#include <cmath>
#include <malloc.h>

namespace game {

using namespace packages::terrain;
using engine::Vec3;

namespace {

// Draws a bridge's planks and end posts where their bodies are.
class BridgeLook : public engine::Behaviour {
public:
    void LateUpdate() override {
        auto* bridge = GetObject().GetComponent<packages::bridge::Bridge25D>();
        if (!bridge)
            return;
        const auto& parts = bridge->Parts();
        // Pieces and parts are matched by index, so a changed part count rebuilds the whole look;
        // otherwise the existing objects are only moved.
        if (pieces.size() != parts.size())
            Build(*bridge);
        for (size_t i = 0; i < parts.size() && i < pieces.size(); ++i) {
            pieces[i]->SetPosition(ToView(parts[i].position));
            pieces[i]->SetRotation(glm::angleAxis(parts[i].angle, Vec3(0, 0, 1)));
        }
    }

private:
    void Build(const packages::bridge::Bridge25D& bridge) {
        for (engine::Object* o : pieces)
            engine::World::Destroy(o);
        pieces.clear();
        engine::World& world = GetWorld();
        auto plank = [&](const BridgePartLook& look, bool edge) {
            // Drawn at 98% of its size, so neighbouring planks show a thin gap: a plank 1 long is
            // drawn 0.98 long.
            engine::MeshData m = engine::MeshBuilder::Box(look.size * 0.98f, look.colour);
            if (edge) {
                m = engine::MeshBuilder::Box({0.35f, 1.4f, 0.35f}, look.colour);
                engine::MeshData cap = engine::MeshBuilder::Box({0.45f, 0.12f, 0.45f}, look.accentColour);
                // An end is three posts: the middle one made above, and a thinner one 0.8 to
                // either side, set 0.4 lower and capped.
                for (float z : {-0.8f, 0.8f}) {
                    m.Append(engine::MeshBuilder::Box({0.3f, 1.4f, 0.3f}, look.colour),
                             glm::translate(engine::Mat4(1.0f), Vec3(0, -0.4f, z)));
                    m.Append(cap, glm::translate(engine::Mat4(1.0f), Vec3(0, 0.35f, z)));
                }
            } else {
                // Nails and a rope line along the deck edge.
                for (float z : {-0.62f, 0.62f})
                    m.Append(
                        engine::MeshBuilder::Box({look.size.x, 0.05f, 0.06f}, look.accentColour),
                        glm::translate(engine::Mat4(1.0f), Vec3(0, look.size.y * 0.5f, z * look.size.z)));
            }
            return MakeMesh(world, m.FlatShaded());
        };
        // One mesh per kind is built here and shared by all the parts of that kind.
        engine::MeshPtr plankMesh = plank(bridge.partTemplate, false);
        engine::MeshPtr edgeMesh = plank(bridge.edgePartTemplate, true);
        engine::MaterialPtr material = LitMaterial(0.05f);
        for (const auto& part : bridge.Parts()) {
            engine::Object* o = world.CreateObject(part.edge ? "End" : "Plank", &GetObject());
            o->AddComponent<engine::MeshRenderer>(part.edge ? edgeMesh : plankMesh, material);
            pieces.push_back(o);
        }
    }

    std::vector<engine::Object*> pieces;
};

} // namespace

void Level::Awake() {
    // Themes that were filled in beforehand are kept; the file is read only when there are none.
    if (themes.empty()) {
        auto path = engine::Resources::Resolve("themes/themes.json");
        ThemeReadResult read = LoadThemeFile(path ? path->string() : std::string("themes/themes.json"));
        if (read.Ok()) {
            themes = std::move(read.themes);
        } else {
            engine::Log::Error("[Level] " + read.error + "; the course wears the built-in theme");
            themes = {BuiltInTheme()};
        }
    }
    if (!camera)
        if (engine::Object* c = GetObject().FindChild("Camera"))
            camera = c;
    Listen(GameSetting::OnQualityApplied, [this](const QualityLevel& q) {
        // Before the first planting there is nothing to redo: GenMesh reads the applied density
        // itself when it plants.
        if (planted)
            PlantFoliage(q.foliageDensity, true);
    });
}

void Level::OnDisable() {
    // Ends the OnMeshes calls, whose handler holds this level; GenMapRoutine is what subscribes
    // again.
    meshSubscription = {};
}

void Level::OnDestroy() {
    // The controller outlives the race scene.
    if (LevelController* controller = LevelController::instance(); controller && controller->level == this)
        controller->level = nullptr;
}

FinishTrigger* Level::GetGoal() const {
    // Null until CreateObjects has placed an item named FinishPoint.
    return finishPoint ? finishPoint->GetComponentInChildren<FinishTrigger>(true) : nullptr;
}

// Replaces the current course with a new one. Frames run during each wait, so the level can be
// seen half built; isLoaded marks the end of this routine, isReady the arrival of the ground
// meshes.
engine::Routine Level::GenMapRoutine(TerrainLevelData course) {
    data = std::move(course);
    isReady = isLoaded = planted = false;
    for (engine::Object* old : {terrain, objects, bridges})
        if (old)
            engine::World::Destroy(old);
    // Ground and foliage hang under terrain, and the start, finish and loopings under objects, so
    // these pointers must go together with the trees destroyed above.
    terrain = objects = bridges = ground = foliage = nullptr;
    startPoint = finishPoint = nullptr;
    loopings.clear();
    skipped.clear();

    engine::World& world = GetWorld();
    terrain = world.CreateObject("Terrain", &GetObject());
    spline = terrain->AddComponent<SplineController>();
    generator = terrain->AddComponent<TerrainGenerator>();
    AddCourseShapes(*spline, data);
    // The generator was added while the spline was still empty, so it is told to work from the
    // shapes just added.
    generator->Invalidate();
    co_await engine::WaitSeconds(StageWait);

    colliders = terrain->AddComponent<ColliderGenerator2D>();
    colliders->layer = packages::bike::BikeLayers::Ground;
    meshes = terrain->AddComponent<MeshGenerator>();
    // Subscribed before GenMesh can ask for meshes, so the first result is not missed.
    meshSubscription =
        meshes->OnMeshesGenerated.Subscribe([this](const std::vector<MeshData*>&) { OnMeshes(); });
    plants = terrain->AddComponent<FoliageGenerator>();
    colliders->Generate();
    const Outline& outline = generator->CombinedOutline();
    // A course without ground counts as having its lowest point at 0.
    lowestGround = outline.Empty() ? 0.0f : outline.Min().y;
    if (outline.Empty())
        engine::Log::Warning("[Level] the course has no ground");

    CreateObjects();
    CreateBridges();
    co_await engine::WaitSeconds(StageWait);
    isLoaded = true;
    // With a controller present the dressing is left to others; a level on its own puts on AUTUMN
    // here, after isLoaded is set.
    if (!LevelController::instance())
        GenMesh("AUTUMN", false);
}

// Places the course's items. A refused name, a missing template or a failed instantiation is noted
// in skipped and the loop goes on, so one bad entry does not cost the rest of the course.
void Level::CreateObjects() {
    engine::World& world = GetWorld();
    objects = world.CreateObject("Objects", &GetObject());
    engine::Resources& resources = world.GetResources();
    for (const SplinePoint& o : data.Objects) {
        // Names from course files become resource paths: only plain names are looked up.
        if (!IsSafeTemplateName(o.Name)) {
            engine::Log::Warning("[Level] refused object name '" + o.Name + "'");
            skipped.push_back(o.Name);
            continue;
        }
        std::string path = GameItemPath(o.Name);
        if (!resources.HasTemplate(path)) {
            engine::Log::Warning("[Level] no template " + path + "; skipped");
            skipped.push_back(o.Name);
            continue;
        }
        // Course files may be hand-written: a prop that would stand over the riding plane is moved
        // back so it can never cover the rider.
        Vec3 at = o.Position;
        // A larger z is further back. A prop with a reach of 2 ends up no nearer than
        // RiderClearance + 2, one already further back stays put, and one with no reach is left
        // alone.
        if (float reach = PropReach(o.Name, o.Rotation); reach > 0.0f && at.z < RiderClearance + reach) {
            engine::Log::Warning("[Level] " + o.Name + " at x " +
                                 std::to_string(static_cast<int>(std::lround(at.x))) +
                                 " stood over the riding plane; moved behind it");
            at.z = RiderClearance + reach;
        }
        engine::Object* item = resources.Instantiate(path, nullptr, ToView(at), ViewRotation(o.Rotation));
        if (!item) {
            skipped.push_back(o.Name);
            continue;
        }
        item->SetName(o.Name);
        // Made at its place in the world first and then hung under objects with that pose kept.
        item->SetParent(objects, true);
        // When a course names several start or finish points the last one placed wins, while
        // loopings are all collected for GenMesh to recolour.
        if (o.Name == "StartPoint")
            startPoint = item;
        else if (o.Name == "FinishPoint")
            finishPoint = item;
        else if (o.Name == "Looping")
            loopings.push_back(item);
    }
}

void Level::CreateBridges() {
    engine::World& world = GetWorld();
    bridges = world.CreateObject("Bridges", &GetObject());
    if (data.Bridges.empty())
        return;
    // Bridges are built before GenMesh picks a theme, so they take their parts from AUTUMN
    // whatever the course wears later. Null means that there was no theme to fall back on either.
    const TerrainTheme* autumn = FindTheme(themes, "AUTUMN");
    if (!autumn) {
        engine::Log::Warning("[Level] no themes: the course's bridges are left out");
        return;
    }
    for (const BridgePoint& b : data.Bridges) {
        engine::Object* o = world.CreateObject("2.5D Bridge", bridges);
        o->SetLocalPosition(ToView(b.Position));
        o->SetLocalRotation(ViewRotation(b.Rotation));
        o->SetLocalScale(b.Scale);
        auto* bridge = o->AddComponent<packages::bridge::Bridge25D>();
        bridge->spline.SetMode2D(true);
        packages::bridge::BezierPoint& p1 = bridge->spline.AddPoint(b.Pos1);
        // Broken handles are set independently of each other. Only the two facing along the span
        // are given, so the pairing crosses over: the first point takes Handle2 and the second
        // takes Handle1.
        p1.handleType = HandleType::Broken;
        p1.handle2LocalPos = b.Handle2;
        packages::bridge::BezierPoint& p2 = bridge->spline.AddPoint(b.Pos2);
        p2.handleType = HandleType::Broken;
        p2.handle1LocalPos = b.Handle1;
        bridge->autoCreate = true;
        bridge->partTemplate = autumn->bridgePart;
        bridge->edgePartTemplate = autumn->bridgeEdgePart;
        // Comes after the curve and both templates are set, since the parts are made from them.
        bridge->Rebuild();
        o->AddComponent<BridgeLook>();
    }
}

// Dresses the built course in a theme. It can be called again with another one: sky, backdrop and
// ground are replaced, and replace is handed on to the foliage generator.
void Level::GenMesh(const std::string& themeName, bool replace) {
    const TerrainTheme* t = FindTheme(themes, themeName);
    if (!t) {
        engine::Log::Warning("[Level] no themes to dress the course in");
        return;
    }
    // FindTheme may answer with another theme when the name is unknown, so the rest of the method
    // uses t and not the name asked for.
    if (t->name != themeName)
        engine::Log::Info("[Level] theme '" + themeName + "' not found; using " + t->name);
    // Points into themes, as skyTheme does, so that list must not be refilled or resized while a
    // course wears one of its entries. PlantFoliage reads it again on a quality change.
    theme = t;
    ApplySky(*t);
    BuildBackdrop(*t);

    engine::Material loopLook;
    loopLook.color = t->material.baseColour;
    loopLook.specular = 0.2f;
    engine::MaterialPtr loopMaterial = engine::MakeMaterial(loopLook);
    for (engine::Object* loop : loopings) {
        auto* ring = loop->GetComponent<Looping2D>();
        // The ring's own mesh object comes first, then a child named LoopingMesh; a loop with
        // neither keeps its look.
        engine::Object* mesh = ring && ring->loopingMesh ? ring->loopingMesh : loop->FindChild("LoopingMesh");
        if (auto* r = mesh ? mesh->GetComponent<engine::MeshRenderer>() : nullptr)
            r->SetMaterial(loopMaterial);
    }
    if (objects)
        DressItems(*objects, *t);
    // Sky, backdrop and items are dressed even without a terrain; ground and foliage need the
    // generators from GenMapRoutine.
    if (!meshes || !plants)
        return;
    meshes->material = t->material.name;
    meshes->look = t->ground;
    // Material and look must be in place before this call, whose result reaches OnMeshes through
    // the event.
    meshes->GenerateFull();

    PlantFoliage(GameSetting::Applied(GetWorld()).foliageDensity, replace);
}

// Plants the given share (0 to 1) of the course's foliage in the current theme. Called by GenMesh
// and again when the quality setting changes; without a theme or generators it does nothing.
void Level::PlantFoliage(float share, bool replace) {
    const TerrainTheme* t = theme;
    if (!t || !plants || !generator)
        return;
    plants->sets.clear();
    // A set needs a curve, settings and positions of the same index, and there are at most three.
    // Three curves, three settings and two position lists give two sets.
    size_t count = std::min({t->curves.size(), t->foliageSettings.size(), data.foliagePos.size(), size_t{3}});
    for (size_t i = 0; i < count; ++i) {
        FoliageSet set;
        set.name = FoliageNames[i];
        set.enabled = true;
        set.meshMode = MeshMode::Static;
        set.start = 0.0f;
        set.end = 100.0f;
        set.curve = t->curves[i];
        set.settings = t->foliageSettings[i];
        set.positions = KeepShare(data.foliagePos[i].Position, share);
        plants->sets.push_back(std::move(set));
    }
    const Outline& outline = generator->CombinedOutline();
    if (!outline.Empty())
        plants->SetCourseRange(outline.Min().x, outline.Max().x);
    // Courses may be hand-written: trees and bushes never stand over the riding plane, only low grass
    // in front of it, on the ground.
    plants->clearance.enabled = true;
    plants->clearance.behind = RiderClearance;
    // Growth in front stops 0.1 short of the ground's front edge: a front depth of 2 allows 1.9,
    // and one of 0.05 allows 0 rather than a negative depth.
    plants->clearance.front = std::max(t->ground.frontDepth - 0.1f, 0.0f);
    plants->GenerateAll(replace);
    for (size_t i = 0; i < plants->Moved().size() && i < plants->sets.size(); ++i)
        if (int n = plants->Moved()[i]; n > 0)
            engine::Log::Warning("[Level] " + std::to_string(n) + " " + plants->sets[i].name +
                                 " stood over the riding plane; moved behind it");
    planted = true;
    BuildFoliageVisuals();
}

// Thins a list evenly and repeatably, with no randomness: a position is kept when the running
// total, rounded up, steps to a new whole number. Five positions at 0.5 give totals 1, 1, 2, 2, 3,
// so the first, third and fifth stay. A share that is not finite keeps everything, and 0 keeps
// nothing.
std::vector<Vec3> Level::KeepShare(const std::vector<Vec3>& positions, float share) {
    if (!std::isfinite(share))
        share = 1.0f;
    const double d = std::clamp(static_cast<double>(share), 0.0, 1.0);
    std::vector<Vec3> kept;
    kept.reserve(static_cast<size_t>(std::ceil(static_cast<double>(positions.size()) * d)));
    for (size_t i = 0; i < positions.size(); ++i)
        if (std::ceil(static_cast<double>(i + 1) * d) > std::ceil(static_cast<double>(i) * d))
            kept.push_back(positions[i]);
    return kept;
}

// Turns the generated meshes into drawn objects. It runs for each generation, so the ground of an
// earlier theme is dropped first.
void Level::OnMeshes() {
    if (ground)
        engine::World::Destroy(ground);
    ground = GetWorld().CreateObject("Ground", terrain);
    engine::MaterialPtr material = LitMaterial(0.05f);
    for (const MeshData& m : meshes->Meshes()) {
        engine::Object* part = GetWorld().CreateObject(m.name.empty() ? "Mesh" : m.name, ground);
        AddMesh(*part, ToViewMesh(m), material);
    }
    // The drawn ground lives in its GPU buffers from here on: the built copy is not needed again.
    meshes->ReleaseMeshes();
    isReady = true;
    // Building the course freed far more than it keeps (curves, outlines, mesh copies, the shaders'
    // compile scratch): hand those pages back before the ride rather than carry them through it.
    malloc_trim(0);
}

void Level::BuildFoliageVisuals() {
    if (foliage)
        engine::World::Destroy(foliage);
    foliage = GetWorld().CreateObject("Foliage", terrain);
    // A world that cannot draw still gets the empty Foliage object, but no meshes are built for
    // it.
    if (!CanDraw(GetWorld()))
        return;
    engine::MaterialPtr material = LitMaterial(0.05f);
    for (const MeshData& m : plants->BuildMeshes()) {
        engine::Object* part = GetWorld().CreateObject(m.name, foliage);
        AddMesh(*part, ToViewMesh(m), material);
    }
}

namespace {

// A far range of hills as one flat strip facing the camera, in view space.
engine::MeshData HillStrip(float minX, float maxX, float baseY, float topY, float courseZ, float height,
                           float seed, const engine::Vec4& colour) {
    engine::MeshData m;
    const float step = 6.0f;
    for (float x = minX; x <= maxX; x += step) {
        // The three waves add up to at most 0.45 either way, so the factor stays between 0.10 and
        // 1.00 and the ridge never dips below topY. A height of 42 gives hills from 4.2 to 42.
        float h =
            height * (0.55f + 0.25f * std::sin(x * 0.021f + seed) +
                      0.15f * std::sin(x * 0.057f + seed * 2.3f) + 0.05f * std::sin(x * 0.13f + seed * 5.1f));
        engine::Vertex bottom, top;
        bottom.position = ToView({x, baseY, courseZ});
        top.position = ToView({x, topY + h, courseZ});
        bottom.normal = top.normal = {0, 0, 1};
        bottom.color = top.color = colour;
        top.color = glm::mix(colour, engine::Vec4(1.0f), 0.08f);
        m.vertices.push_back(bottom);
        m.vertices.push_back(top);
    }
    // Each step along x added a bottom and a top vertex, so a quad joins two neighbouring pairs:
    // the first uses 0, 2, 1 and 1, 2, 3. Testing i + 3 against the size also covers an empty
    // strip.
    for (uint32_t i = 0; i + 3 < m.vertices.size(); i += 2)
        m.indices.insert(m.indices.end(), {i, i + 2, i + 1, i + 1, i + 2, i + 3});
    return m;
}

engine::MeshData Clouds(float minX, float maxX, float courseZ, float y, const engine::Vec4& colour) {
    engine::MeshData m;
    int n = 0;
    for (float x = minX; x <= maxX; x += 55.0f, ++n) {
        // The sine lifts each cloud by up to 6 either way, so the row does not look ruled.
        float lift = 6.0f * std::sin(n * 1.7f);
        for (int puff = 0; puff < 3; ++puff) {
            // Three flattened puffs make a cloud: radii 4, 6 and 4, placed 5 apart, with the
            // middle one 2 higher.
            engine::MeshData ball = engine::MeshBuilder::Sphere(4.0f + puff % 2 * 2.0f, 4, 7, colour);
            engine::Vec3 at = ToView({x + puff * 5.0f - 5.0f, y + lift + (puff == 1 ? 2.0f : 0.0f), courseZ});
            m.Append(ball, glm::scale(glm::translate(engine::Mat4(1.0f), at), Vec3(1.6f, 0.8f, 0.6f)));
        }
    }
    return m;
}

} // namespace

void Level::BuildBackdrop(const TerrainTheme& t) {
    if (backdrop)
        engine::World::Destroy(backdrop);
    backdrop = GetWorld().CreateObject("Backdrop", &GetObject());
    const Outline& outline = generator ? generator->CombinedOutline() : Outline{};
    // The old backdrop is already gone here, so a course without ground, or a world that cannot
    // draw, ends with an empty one.
    if (outline.Empty() || !CanDraw(GetWorld()))
        return;
    // The scenery runs 150 past both ends of the course, so it does not stop where the ground
    // does.
    float minX = outline.Min().x - 150.0f, maxX = outline.Max().x + 150.0f;
    float base = outline.Min().y - 20.0f;
    engine::Vec4 haze = t.sky.horizon;
    struct Range {
        float z, height, seed, share;
    };
    engine::MeshData hills;
    // The ridges start 8 below the highest ground. With a highest point of 30, top is 22 and the
    // far range peaks between 26.2 and 64.
    float top = outline.Max().y - 8.0f;
    // The far range is the taller one and is mixed 78% into the horizon colour, the near one 58%,
    // so distance reads as haze.
    for (Range r : {Range{220.0f, 42.0f, 1.3f, 0.78f}, Range{110.0f, 18.0f, 4.1f, 0.58f}})
        hills.Append(HillStrip(minX, maxX, base, top, r.z, r.height, r.seed,
                               glm::mix(t.ground.surfaceColour, haze, r.share)));
    engine::Object* far = GetWorld().CreateObject("Hills", backdrop);
    far->SetLayer(BackdropLayer);
    AddMesh(*far, hills, UnlitMaterial());
    engine::Object* clouds = GetWorld().CreateObject("Clouds", backdrop);
    clouds->SetLayer(BackdropLayer);
    AddMesh(*clouds,
            Clouds(minX, maxX, 200.0f, top + 60.0f, glm::mix(engine::Vec4(1.0f), haze, 0.15f)).FlatShaded(),
            UnlitMaterial());
}

void Level::ApplySky(const TerrainTheme& t) {
    skyTheme = &t;
    // Lighting is the world's: another scene (the garage's close fog) may have left its own.
    if (auto* render = GetWorld().GetSystem<engine::RenderSystem>()) {
        render->lighting = engine::Lighting{};
        render->lighting.fogColor = engine::Vec3(t.sky.horizon);
        render->lighting.fogStart = render->lighting.fogEnd = 0.0f;
    }
    if (!camera)
        return;
    // Created once as a child of the camera, so it moves and turns with the view; later themes
    // reuse the object.
    if (!sky)
        sky = GetWorld().CreateObject("Sky", camera);
    sky->SetLayer(BackdropLayer);
    // Added to the mask with an or, so layers the camera already treats as backdrop stay.
    if (auto* view = camera->GetComponent<engine::Camera>())
        view->backdropMask |= 1u << BackdropLayer;
    sky->SetLocalPosition({0, 0, 900.0f});
    // The sky object is reused, so the last theme's renderer must go before a new one is added.
    if (auto* old = sky->GetComponent<engine::MeshRenderer>())
        engine::World::Destroy(old);
    // Wide enough for the follow view's wide lens with its lead.
    AddMesh(*sky, SkyBackdrop(t.sky, 6400.0f, 2800.0f), UnlitMaterial());
}

// Starts following the torso, or stops when the torso or the camera is missing. The step of zero
// seconds puts the camera in place at once without advancing the lens easing.
void Level::SetupCamera(engine::Rigidbody* torso, const packages::bike::Bike* bike) {
    follow.SetTarget(camera, torso, bike);
    following = camera && torso;
    if (following)
        follow.Step(0.0f);
}

void Level::LateUpdate() {
    // While isZoom is set the follow stands still, so it does not fight the tweens over the
    // camera's position.
    if (!isZoom && following)
        follow.Step(GetWorld().Time().DeltaTime());
    // Must come after the follow step, which writes the same lens fields that the overview blends
    // over.
    UpdateOverviewView();
}

namespace {

// A pin pointing down at the bike, big and bright enough to find from the overview.
engine::MeshData MarkerPin() {
    namespace MB = engine::MeshBuilder;
    const engine::Vec4 fill{1.0f, 0.78f, 0.1f, 1.0f}, rim{0.1f, 0.08f, 0.12f, 1.0f};
    engine::MeshData m;
    auto down = glm::angleAxis(glm::pi<float>(), Vec3(1, 0, 0));
    auto at = [](Vec3 p, engine::Quat q) {
        return glm::translate(engine::Mat4(1.0f), p) * glm::mat4_cast(q);
    };
    // The dark copy sits behind and larger: an outline against any sky.
    m.Append(MB::Cylinder(0.62f, 1.5f, 12, rim, 0.0f), at({0, 0.7f, -0.8f}, down));
    m.Append(MB::Sphere(0.7f, 6, 12, rim), at({0, 1.65f, -0.8f}, glm::identity<engine::Quat>()));
    m.Append(MB::Cylinder(0.5f, 1.3f, 12, fill, 0.0f), at({0, 0.75f, 0.0f}, down));
    m.Append(MB::Sphere(0.56f, 6, 12, fill), at({0, 1.65f, 0.0f}, glm::identity<engine::Quat>()));
    m.Append(MB::Sphere(0.22f, 4, 8, rim), at({0, 1.7f, 0.5f}, glm::identity<engine::Quat>()));
    return m;
}

} // namespace

// Blends the lens between follow view and overview, and places the marker. At a blend of 0.5 the
// field of view is halfway between the two and half of the saved lens shift is left; at 0, out of
// zoom, the lens is left to the follow.
void Level::UpdateOverviewView() {
    auto* lens = camera ? camera->GetComponent<engine::Camera>() : nullptr;
    if (lens && (isZoom || overviewBlend > 0.0f)) {
        lens->view.fieldOfView = glm::mix(follow.FieldOfView(), OverviewFieldOfView, overviewBlend);
        lens->view.lensShift = savedLens * (1.0f - overviewBlend);
    }
    const bool show = overviewBlend > 0.0f && following && follow.target;
    if (!show) {
        if (marker)
            marker->SetActive(false);
        return;
    }
    if (!marker) {
        marker = GetWorld().CreateObject("OverviewMarker", &GetObject());
        AddMesh(*marker, MarkerPin().FlatShaded(), UnlitMaterial());
    }
    marker->SetActive(true);
    Vec3 torso(follow.target->RenderPosition(), 0.0f);
    // Sized by the distance to the camera, so it reads the same from any overview point.
    float distance = glm::length(ToView(torso) - camera->Position());
    // At a distance of 100 the pin is sized 3; at 10 the floor of 0.5 applies. The blend makes it
    // grow in and shrink away with the zoom.
    float size = std::max(distance * 0.03f, 0.5f) * overviewBlend;
    marker->SetPosition(ToView(torso + Vec3(0.0f, 1.2f + size * 0.2f, 0.0f)));
    marker->SetLocalScale(Vec3(size));
}

// Toggles between the follow view and the overview. Without a tween system it jumps straight to
// the end state and refreshes the lens and marker itself.
void Level::ZoomeMap() {
    if (!camera)
        return;
    engine::TweenManager* tweens = GetWorld().GetSystem<engine::TweenSystem>()
                                       ? &GetWorld().GetSystem<engine::TweenSystem>()->Manager()
                                       : nullptr;
    // Quick toggles must not leave the opening tweens running against the closing ones.
    if (tweens)
        tweens->Kill(camera);
    engine::Object* cam = camera;
    // Tied to the camera as its target, like the blend below, so that the Kill above catches it on
    // the next toggle.
    auto rotate = [tweens, cam](engine::Quat to, float delay) {
        return tweens
            ->To<engine::Quat>([cam] { return cam->LocalRotation(); },
                               [cam](const engine::Quat& q) { cam->SetLocalRotation(q); }, to, ZoomTime)
            .SetTarget(cam)
            .SetDelay(delay);
    };
    // The lens goes with the move: the overview's narrower field and no lead.
    auto blend = [this, tweens, cam](float to, float delay) {
        tweens
            ->To<float>([this] { return overviewBlend; }, [this](float b) { overviewBlend = b; }, to,
                        ZoomTime)
            .SetTarget(cam)
            .SetDelay(delay)
            .SetEase(engine::Ease::InOutSine);
    };
    if (!isZoom) {
        isZoom = true;
        savedPosition = camera->LocalPosition();
        savedRotation = camera->LocalRotation();
        // The lens shift is saved only when no blend is left in it, since a partly faded one would
        // be the wrong value to return to.
        if (overviewBlend <= 0.0f)
            if (auto* lens = camera->GetComponent<engine::Camera>())
                savedLens = lens->view.lensShift;
        Vec3 overview = ToView(data.CameraZoom);
        if (!tweens) {
            camera->SetLocalPosition(overview);
            camera->SetLocalRotation(LevelViewRotation());
            overviewBlend = 1.0f;
            UpdateOverviewView();
            return;
        }
        engine::DOLocalMove(*camera, overview, ZoomTime).SetDelay(ZoomDelay).SetEase(engine::Ease::InOutSine);
        rotate(LevelViewRotation(), ZoomDelay);
        blend(1.0f, ZoomDelay);
    } else {
        if (!tweens) {
            camera->SetLocalPosition(savedPosition);
            camera->SetLocalRotation(savedRotation);
            isZoom = false;
            overviewBlend = 0.0f;
            UpdateOverviewView();
            return;
        }
        // isZoom stays set until this move lands, which keeps the follow off the camera meanwhile.
        // A toggle before then takes this closing branch again, so a halfway pose is never saved
        // as the place to return to.
        engine::DOLocalMove(*camera, savedPosition, ZoomTime)
            .SetEase(engine::Ease::InOutSine)
            .OnComplete([this] {
                isZoom = false;
                // Set by hand, so that the end does not depend on whether the blend tween has
                // already made its last step. With both cleared UpdateOverviewView stops writing
                // the lens, so the field of view is restored here.
                overviewBlend = 0.0f;
                if (auto* lens = camera ? camera->GetComponent<engine::Camera>() : nullptr)
                    lens->view.fieldOfView = follow.FieldOfView();
            });
        rotate(savedRotation, 0.0f);
        blend(0.0f, 0.0f);
    }
}

} // namespace game
