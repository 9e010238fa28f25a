// The rider stays in view: nothing the course builds stands between the camera and the bike, the
// follow view frames the bike at a readable size and leads it toward where it is going, and the
// overview marks it. The drawn checks render offscreen and write rider-*.png into the test output folder
// to be looked at.

#include "app/GameWorld.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Video.h"
#include "level/GameItems.h"
#include "level/LevelRules.h"
#include "level/LevelView.h"
#include "packages/bike/BikeConfig.h"
#include "packages/terrain/FoliageGenerator.h"
#include "shell/SceneNames.h"
#include "tests/engine/render/GlTestContext.h"
#include "tests/level/LevelFixtures.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>

using namespace leveltest;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float LoopX = 95.0f;

SplinePoint At(int id, float x, float y, float z, const char* name) {
    SplinePoint p = Point(id, x, y, name);
    p.Position.z = z;
    return p;
}

// A flat forest course where everything that could cover the rider asks to stand in front of it: a
// Tree prop, a Rock, a Windmill, the start gate, trees and bushes over the riding plane, grass far in
// front; then a looping.
TerrainLevelData CrowdedCourse() {
    TerrainLevelData d = FlatCourse(240.0f);
    d.Objects = {At(0, 2, 0.5f, 0, "StartPoint"), At(1, 9, 0, -0.6f, "Tree"),
                 At(2, 16, 0, -0.2f, "Rock"),     At(3, 5, 0, 0, "Sign"),
                 At(4, 45, 0, -3.0f, "Windmill"), Point(5, LoopX, 0, "Looping"),
                 Point(6, 220, 0, "FinishPoint")};
    d.foliagePos.assign(3, {});
    for (float x = 8; x < 70; x += 4)
        d.foliagePos[0].Position.push_back({x, 0, -1.0f});
    for (float x = 10; x < 70; x += 5)
        d.foliagePos[1].Position.push_back({x, 0, -0.4f});
    for (float x = 6; x < 70; x += 2)
        d.foliagePos[2].Position.push_back({x, 0, -1.4f});
    d.CameraZoom = {110, 10, -120};
    return d;
}

float CourseZ(const engine::Object& o) {
    return game::FromView(o.Position()).z;
}

engine::CameraView ViewOf(game::Level& level) {
    return level.GetCamera()->GetComponent<engine::Camera>()->CurrentView();
}

Vec2 OnScreen(game::Level& level, Vec3 course, Vec2 screen) {
    auto p = ViewOf(level).WorldToScreen(game::ToView(course), screen);
    return p ? *p : Vec2(-1e6f);
}

} // namespace

TEST(RiderInView, TallPropsAndPlantsStandBehindTheRidingPlaneWhateverTheCourseAsks) {
    engine::Log::SetConsole(false);
    LevelWorld w({}, CrowdedCourse());
    ASSERT_TRUE(w.Playing());
    engine::Object* objects = w.Course().GetObject().FindChild("Objects");
    ASSERT_NE(objects, nullptr);
    int props = 0;
    for (size_t i = 0; i < objects->ChildCount(); ++i) {
        const engine::Object& o = *objects->Child(i);
        if (float reach = game::PropReach(o.Name(), Vec3(0.0f)); reach > 0.0f) {
            ++props;
            EXPECT_GE(CourseZ(o) - reach, game::RiderClearance - 1e-3f) << o.Name();
        }
    }
    EXPECT_EQ(props, 4);

    const auto* plants =
        w.Course().GetObject().FindChild("Terrain")->GetComponent<packages::terrain::FoliageGenerator>();
    ASSERT_NE(plants, nullptr);
    const auto& settings = w.Course().Theme()->foliageSettings;
    int tall = 0, lowInFront = 0;
    for (const auto& p : plants->Plants()) {
        const auto& s = settings[static_cast<size_t>(p.set)];
        float reach = packages::terrain::PlantReach(s) * p.scale;
        if (s.shape != packages::terrain::PlantShape::Blades) {
            ++tall;
            EXPECT_GE(p.position.z - reach, game::RiderClearance - 1e-3f) << "set " << p.set;
        } else {
            // Low grass may stay in front, on the ground's top rather than in the air before it.
            EXPECT_GE(p.position.z - reach, -w.Course().Theme()->ground.frontDepth) << "set " << p.set;
            lowInFront += p.position.z < 0.0f;
        }
    }
    EXPECT_GT(tall, 20);
    EXPECT_GT(lowInFront, 0);
}

TEST(RiderInView, AtRestTheBikeTakesAboutAnEighthOfAWideScreen) {
    engine::Log::SetConsole(false);
    LevelWorld w;
    ASSERT_TRUE(w.Playing());
    w.Step(100);
    // The view at rest: no speed samples at all.
    w.Course().Follow().Reset();
    w.Course().Follow().Step(0.0f);
    w.Course().Follow().Reset();
    engine::Object& bike = w.Bike().GetObject();
    const float r = packages::bike::BikeConfig{}.wheelRadius;
    Vec3 rear = game::FromView(bike.FindChild("RearWheel")->Position());
    Vec3 front = game::FromView(bike.FindChild("FrontWheel")->Position());
    const Vec2 screen(1920, 1080);
    float left = OnScreen(w.Course(), rear - Vec3(r, 0, 0), screen).x;
    float right = OnScreen(w.Course(), front + Vec3(r, 0, 0), screen).x;
    float share = (right - left) / screen.x;
    EXPECT_GE(share, 0.12f);
    EXPECT_LE(share, 0.15f);
}

TEST(RiderInView, TheViewLeadsTheBikeTowardWhereItIsGoing) {
    engine::Log::SetConsole(false);
    struct Case {
        const char* what;
        Vec2 velocity;
        float minX, maxX; // where the torso sits across the screen, 0..1
        float minY, maxY; // and down it, 0 top .. 1 bottom
    };
    const Case cases[] = {
        {"at rest", {0, 0}, 0.45f, 0.55f, 0.5f, 0.7f},
        {"riding right", {13, 0}, 0.2f, 0.35f, 0.5f, 0.7f},
        {"riding left", {-13, 0}, 0.65f, 0.8f, 0.5f, 0.7f},
        {"falling", {0, -13}, 0.45f, 0.55f, 0.1f, 0.35f},
    };
    for (const Case& c : cases) {
        LevelWorld w;
        ASSERT_TRUE(w.Playing());
        game::JX_CameraFollow& follow = w.Course().Follow();
        for (int i = 0; i < game::JX_CameraFollow::Samples; ++i)
            follow.AddSample(c.velocity);
        follow.Step(0.0f);
        const Vec2 screen(1920, 1080);
        Vec2 torso = OnScreen(w.Course(), Vec3(follow.target->RenderPosition(), 0), screen) / screen;
        EXPECT_GE(torso.x, c.minX) << c.what;
        EXPECT_LE(torso.x, c.maxX) << c.what;
        EXPECT_GE(torso.y, c.minY) << c.what;
        EXPECT_LE(torso.y, c.maxY) << c.what;
    }
}

TEST(RiderInView, ALongFlightWidensTheLensSmoothlyAndLandingNarrowsItBack) {
    engine::Log::SetConsole(false);
    struct Case {
        float height;               // dropped from this far above the ground
        float minWidest, maxWidest; // how far the lens widens at most, degrees
    };
    // A hop leaves the lens alone, a short drop barely widens it, a long fall widens it fully.
    const float most = game::CameraFlightWidening;
    const Case cases[] = {
        {0.5f, 0.0f, 0.01f}, {1.5f, 0.0f, most * 0.25f}, {25.0f, most * 0.95f, most + 1e-3f}};
    for (const Case& c : cases) {
        LevelWorld w;
        ASSERT_TRUE(w.Playing());
        w.Step(150);
        auto* lens = w.Course().GetCamera()->GetComponent<engine::Camera>();
        ASSERT_TRUE(w.Bike().IsGrounded());
        EXPECT_NEAR(lens->view.fieldOfView, game::CameraFieldOfView, 0.05f);
        w.Bike().SetWorldPosition(w.Bike().Position() + Vec3(0, c.height, 0));
        float previous = lens->view.fieldOfView, widest = 0.0f, steepest = 0.0f;
        int landedAt = -1, frame = 0;
        for (; frame < 400 && (landedAt < 0 || frame < landedAt + 100); ++frame) {
            w.Step();
            if (landedAt < 0 && frame > 2 && w.Bike().IsGrounded())
                landedAt = frame;
            float fov = lens->view.fieldOfView;
            widest = std::max(widest, fov - game::CameraFieldOfView);
            steepest = std::max(steepest, std::abs(fov - previous));
            previous = fov;
        }
        ASSERT_GE(landedAt, 0) << c.height;
        EXPECT_GE(widest, c.minWidest) << c.height;
        EXPECT_LE(widest, c.maxWidest) << c.height;
        // Eased in and out: never more than half a degree in a 0.02 s frame.
        EXPECT_LE(steepest, 0.5f) << c.height;
        // Two seconds after landing the lens is back where it was.
        EXPECT_NEAR(lens->view.fieldOfView, game::CameraFieldOfView, 0.05f) << c.height;
    }
}

TEST(RiderInView, TheOverviewMarksTheBikeAndTheFollowViewComesBack) {
    engine::Log::SetConsole(false);
    LevelWorld w({}, CrowdedCourse());
    ASSERT_TRUE(w.Playing());
    game::Level& level = w.Course();
    auto* lens = level.GetCamera()->GetComponent<engine::Camera>();
    EXPECT_EQ(lens->view.fieldOfView, game::CameraFieldOfView);
    EXPECT_EQ(level.OverviewMarker(), nullptr);
    level.ZoomeMap();
    w.Step(70);
    ASSERT_NE(level.OverviewMarker(), nullptr);
    engine::Object& marker = *level.OverviewMarker();
    EXPECT_TRUE(marker.ActiveInHierarchy());
    Vec3 torso(level.Follow().target->RenderPosition(), 0);
    Vec3 pin = game::FromView(marker.Position());
    EXPECT_NEAR(pin.x, torso.x, 0.01f);
    EXPECT_GT(pin.y, torso.y + 1.0f);
    // From 120 m away the pin is a few metres tall: big enough to find at once.
    EXPECT_GT(marker.LocalScale().x, 2.0f);
    EXPECT_EQ(lens->view.fieldOfView, game::OverviewFieldOfView);
    EXPECT_EQ(lens->view.lensShift, Vec2(0.0f));

    level.ZoomeMap();
    w.Step(70);
    EXPECT_FALSE(level.IsZoom());
    EXPECT_FALSE(marker.ActiveInHierarchy());
    EXPECT_EQ(lens->view.fieldOfView, game::CameraFieldOfView);
}

namespace {

// A drawn run of the crowded course with the autopilot riding.
struct DrawnRun {
    static engine::Video* KeptVideo() {
        static engine::Video* kept = [] {
            setenv("MESA_GL_VERSION_OVERRIDE", "3.3", 0);
            setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
            engine::VideoDef def;
            def.backend = engine::VideoBackend::Offscreen;
            def.width = 960;
            def.height = 540;
            def.vsync = false;
            return engine::CreateVideo(def).video.release();
        }();
        return kept;
    }
    // A level world drawn into the kept video (nothing drawn without one).
    static game::GameWorldDef DrawnDef(engine::Video* video) {
        game::GameWorldDef def = game::LevelWorldDef();
        def.video = video;
        def.web = false;
        def.sound = false;
        def.ui = false;
        return def;
    }

    engine::Video* video = KeptVideo();
    std::unique_ptr<engine::World> built = game::BuildGameWorld(DrawnDef(video));
    engine::World& world = *built;
    engine::RenderSystem* render = world.GetSystem<engine::RenderSystem>();
    game::LevelController* controller = nullptr;

    // Without a course, only the drawing world with the level's systems.
    explicit DrawnRun(bool ride = true) {
        if (!video)
            return;
        if (!ride)
            return;
        controller = world.CreateObject("LevelController")->AddComponent<game::LevelController>();
        controller->autopilot = true;
        controller->screens.backToGarage = [](const std::string&) {};
        game::LevelSelection s;
        s.ID = 3;
        s.BaseTime = 60;
        s.Theme = "FOREST";
        s.data = CrowdedCourse();
        controller->SetLevel(std::move(s));
        world.LoadSceneAsync(game::scenes::Race);
        for (int i = 0; i < 600 && !controller->IsPlay(); ++i)
            world.Step(0.02);
        render->GetRenderer()->SetQuality(1, 1.0f);
    }
    engine::Rigidbody* Torso() { return controller->bikeAndCharacter->torso; }
    bool RideUntil(const std::function<bool(Vec2)>& reached, int maxFrames = 1500) {
        for (int i = 0; i < maxFrames; ++i) {
            if (reached(Torso()->RenderPosition()))
                return true;
            world.Step(1.0 / 60.0);
        }
        return false;
    }

    struct Coverage {
        int bikePixels = 0;
        int covered = 0;
        bool touchesEdge = false;
    };
    // Draws the frame as it is, then the bike alone against a flat colour, and counts the bike's
    // pixels that the full frame shows differently: those are covered by something in front.
    Coverage Check(const std::string& name) {
        world.Step(0.0);
        engine::Image shown = render->GetRenderer()->CaptureFrame();
        engine::SavePng(shown, ::testing::TempDir() + "rider-" + name + ".png");
        game::Level& level = *controller->level;
        // The camera holds still for the comparison frames.
        engine::Object* cameraObject = level.Follow().camera;
        level.Follow().camera = nullptr;
        std::vector<engine::Object*> hidden;
        auto hide = [&](engine::Object* o) {
            if (o && o->ActiveSelf()) {
                o->SetActive(false);
                hidden.push_back(o);
            }
        };
        // Low grass may stand in front of the riding plane; everything else must not.
        if (engine::Object* terrain = level.GetObject().FindChild("Terrain"))
            if (engine::Object* foliage = terrain->FindChild("Foliage"))
                hide(foliage->FindChild("Grass"));
        world.Step(0.0);
        engine::Image full = render->GetRenderer()->CaptureFrame();
        for (size_t i = 0; i < level.GetObject().ChildCount(); ++i)
            if (engine::Object* o = level.GetObject().Child(i); o != level.GetCamera())
                hide(o);
        hide(level.Sky());
        auto* camera = level.GetCamera()->GetComponent<engine::Camera>();
        const auto clear = camera->view.clearColor;
        camera->view.clearColor = {1, 0, 1, 1};
        world.Step(0.0);
        engine::Image bike = render->GetRenderer()->CaptureFrame();
        camera->view.clearColor = clear;
        for (engine::Object* o : hidden)
            o->SetActive(true);
        level.Follow().camera = cameraObject;

        Coverage c;
        for (int y = 0; y < bike.height; ++y) {
            for (int x = 0; x < bike.width; ++x) {
                auto b = bike.At(x, y);
                if (b.x > 235 && b.y < 20 && b.z > 235)
                    continue;
                ++c.bikePixels;
                c.touchesEdge =
                    c.touchesEdge || x == 0 || y == 0 || x == bike.width - 1 || y == bike.height - 1;
                auto f = full.At(x, y);
                int d = std::max({std::abs(f.x - b.x), std::abs(f.y - b.y), std::abs(f.z - b.z)});
                c.covered += d > 40;
            }
        }
        return c;
    }
};

void ExpectWholeRider(const DrawnRun::Coverage& c, const char* where) {
    EXPECT_GT(c.bikePixels, 2000) << where << ": the bike is on screen";
    EXPECT_FALSE(c.touchesEdge) << where << ": the whole bike is inside the frame";
    EXPECT_LT(c.covered, c.bikePixels / 50)
        << where << ": " << c.covered << " of " << c.bikePixels << " bike pixels are covered";
}

} // namespace

TEST(RiderInViewDrawn, TheWholeRiderShowsAtTheStartUnderTreesAndThroughALooping) {
    engine::Log::SetConsole(false);
    DrawnRun run;
    if (!run.video || !run.render || !run.render->GetRenderer())
        GTEST_SKIP() << "no offscreen GL";
    ASSERT_TRUE(run.controller->IsPlay());
    ExpectWholeRider(run.Check("start"), "at the start gate");
    ASSERT_TRUE(run.RideUntil([](Vec2 p) { return p.x > 24.0f; }));
    ExpectWholeRider(run.Check("trees"), "under the trees");
    ASSERT_TRUE(run.RideUntil([](Vec2 p) { return p.x > LoopX - 5.0f; }));
    ExpectWholeRider(run.Check("loop-entry"), "entering the looping");
    ASSERT_TRUE(run.RideUntil([](Vec2 p) { return p.y > 5.0f; }, 400));
    ExpectWholeRider(run.Check("loop-inside"), "inside the looping");

    // From the overview the bike is a speck; the pin over it is what the eye finds.
    game::Level& level = *run.controller->level;
    level.ZoomeMap();
    for (int i = 0; i < 80; ++i)
        run.world.Step(1.0 / 60.0);
    engine::Image overview = run.render->GetRenderer()->CaptureFrame();
    engine::SavePng(overview, ::testing::TempDir() + "rider-overview.png");
    ASSERT_NE(level.OverviewMarker(), nullptr);
    auto* camera = level.GetCamera()->GetComponent<engine::Camera>();
    Vec3 body = game::FromView(level.OverviewMarker()->Position()) +
                Vec3(0, 1.15f * level.OverviewMarker()->LocalScale().y, 0);
    auto at = camera->CurrentView().WorldToScreen(game::ToView(body), Vec2(overview.width, overview.height));
    ASSERT_TRUE(at.has_value());
    auto c = overview.At(static_cast<int>(at->x), static_cast<int>(at->y));
    EXPECT_GT(c.x, 200) << "the pin's yellow body";
    EXPECT_GT(c.y, 150);
    EXPECT_LT(c.z, 90);
}

namespace {

// Props and a hazard pool in a pit, drawn from a fixed camera in several themes.
TerrainLevelData PropsCourse() {
    TerrainLevelData d = FlatCourse(120.0f);
    packages::terrain::SplineShape pit;
    pit.CombinationType = 1;
    pit.Points = {Point(0, 40, 2), Point(1, 50, 2), Point(2, 50, -3), Point(3, 40, -3)};
    d.Shapes.push_back(pit);
    d.Objects = {At(0, 2, 0.5f, 0, "StartPoint"), At(1, 6, 0, 1.2f, "Sign"),
                 At(2, 13, 0, 2.0f, "Tree"),      At(3, 20, 0, 2.0f, "Rock"),
                 At(4, 30, 0, 4.0f, "Windmill"),  At(5, 45, -2.5f, 0, "DeadZone"),
                 Point(6, 100, 0, "FinishPoint")};
    d.foliagePos.assign(3, {});
    return d;
}

} // namespace

TEST(RiderInViewDrawn, PropsAndHazardsWearTheCoursesTheme) {
    engine::Log::SetConsole(false);
    DrawnRun run(false);
    if (!run.video || !run.render || !run.render->GetRenderer())
        GTEST_SKIP() << "no offscreen GL";
    engine::World& world = run.world;
    engine::RenderSystem* render = run.render;
    engine::Object* o = world.CreateObject("Level");
    engine::Object* cameraObject = world.CreateObject("Camera", o);
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->view.fieldOfView = 60.0f;
    camera->view.farPlane = 1500.0f;
    auto* level = o->AddComponent<game::Level>();
    level->camera = cameraObject;
    world.StartRoutine(level->GenMapRoutine(PropsCourse()));
    for (int i = 0; i < 40 && !level->IsLoaded(); ++i)
        world.Step(0.02);
    cameraObject->SetLocalRotation(game::LevelViewRotation());
    cameraObject->SetPosition(game::ToView({26, 3, -24}));
    const Vec2 size(static_cast<float>(render->GetRenderer()->FrameWidth()),
                    static_cast<float>(render->GetRenderer()->FrameHeight()));
    std::map<std::string, glm::u8vec4> crown;
    for (const char* theme : {"FOREST", "CANDY", "GEM", "WINTER"}) {
        level->GenMesh(theme, true);
        world.Step(0.02);
        engine::Image shot = render->GetRenderer()->CaptureFrame();
        engine::SavePng(shot, ::testing::TempDir() + "props-" + theme + ".png");
        auto p = camera->CurrentView().WorldToScreen(game::ToView({13, 2.6f, 2.0f}), size);
        ASSERT_TRUE(p.has_value());
        crown[theme] = shot.At(static_cast<int>(p->x), static_cast<int>(p->y));
        // Building the look again never stacks a second hazard on the first.
        engine::Object* objects = level->GetObject().FindChild("Objects");
        engine::Object* hazard = objects ? objects->FindChild("DeadZone") : nullptr;
        ASSERT_NE(hazard, nullptr);
        int looks = 0;
        for (size_t i = 0; i < hazard->ChildCount(); ++i)
            looks += hazard->Child(i)->Name() == "Look";
        EXPECT_EQ(looks, 1) << theme;
    }
    // The Tree prop is the theme's own tree: a green pine in the forest, a pink lollipop in candy.
    auto apart = [](glm::u8vec4 a, glm::u8vec4 b) {
        return std::max({std::abs(a.x - b.x), std::abs(a.y - b.y), std::abs(a.z - b.z)});
    };
    EXPECT_GT(apart(crown["FOREST"], crown["CANDY"]), 60);
}

namespace {

struct ShippedCourse {
    int mode, id;
    std::string file, theme;
};

// Every shipped course of one mode, from the course index.
std::vector<ShippedCourse> ShippedCourses(const std::string& mode) {
    const std::vector<std::string> modes = {"CLASSIC", "CANDY", "VILLAGE", "RACE", "HARDCORE"};
    std::ifstream in("content/courses/index.json");
    nlohmann::json index = nlohmann::json::parse(in, nullptr, false);
    std::vector<ShippedCourse> courses;
    if (!index.is_array())
        return courses;
    for (const nlohmann::json& c : index)
        if (c.value("Mode", "") == mode)
            courses.push_back({static_cast<int>(std::find(modes.begin(), modes.end(), mode) - modes.begin()),
                               c.value("ID", 0), "courses/" + c.value("File", ""), c.value("Theme", "")});
    return courses;
}

class LandingInView : public ::testing::TestWithParam<const char*> {};

} // namespace

// The autopilot rides every shipped course of the mode; for the last second of each jump (or its
// second half, when shorter) the point where the bike comes down is on a 16:9 screen.
TEST_P(LandingInView, ForTheLastSecondOfEveryJumpTheLandingIsOnScreen) {
    engine::Log::SetConsole(false);
    const std::vector<ShippedCourse> courses = ShippedCourses(GetParam());
    ASSERT_FALSE(courses.empty()) << "no " << GetParam() << " course in content/courses/index.json";
    const Vec2 screen(1920, 1080);
    int jumps = 0;
    for (const ShippedCourse& c : courses) {
        LevelWorld w([&](game::LevelController& controller) {
            game::LevelSelection s;
            s.ID = c.id;
            s.Mode = c.mode;
            s.BaseTime = 120;
            s.Theme = c.theme;
            s.TerrainFile = c.file;
            controller.SetLevel(std::move(s));
            controller.autopilot = true;
        });
        ASSERT_TRUE(w.Playing()) << c.file;
        std::vector<engine::CameraView> views;
        int airborneFrom = -1, blind = 0;
        Vec2 worst(0.0f);
        for (int frame = 0; frame < 6000 && w.controller->IsPlay(); ++frame) { // 2 minutes at most
            w.Step();
            views.push_back(ViewOf(w.Course()));
            bool air = !w.Bike().IsGrounded();
            if (air && airborneFrom < 0)
                airborneFrom = frame;
            if (air || airborneFrom < 0)
                continue;
            const int span = frame - airborneFrom;
            if (span >= 30) { // 0.6 s or more in the air
                ++jumps;
                Vec3 landing = w.Bike().Position() - Vec3(0, 0.6f, 0);
                for (int f = frame - std::min(span / 2, 50); f < frame; ++f) {
                    auto p = views[static_cast<size_t>(f)].WorldToScreen(game::ToView(landing), screen);
                    bool inView = p && p->x >= 0 && p->x <= screen.x && p->y >= 0 && p->y <= screen.y;
                    if (!inView) {
                        ++blind;
                        worst = p ? *p : Vec2(-1.0f);
                    }
                }
            }
            airborneFrom = -1;
        }
        EXPECT_TRUE(w.controller->isComplete) << c.file << ": the autopilot rode to the finish";
        EXPECT_EQ(blind, 0) << c.file << ": frames late in a jump with its landing off screen, the last at ("
                            << worst.x << ", " << worst.y << ")";
    }
    EXPECT_GT(jumps, 0) << "the autopilot took no jump on any " << GetParam() << " course";
}

INSTANTIATE_TEST_SUITE_P(EveryShippedCourse, LandingInView,
                         ::testing::Values("CLASSIC", "CANDY", "VILLAGE", "RACE", "HARDCORE"),
                         [](const auto& info) { return std::string(info.param); });
