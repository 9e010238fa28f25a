/*
 * Checks how a course is built from terrain data and then dressed in a theme, along with the
 * spinner and the race scene's camera and fog. Most tests work in two stages: CourseWorld creates
 * a bare Level, and its Build steps the world while GenMapRoutine runs. The course then dresses
 * itself or is dressed by a GenMesh call with a theme name, and the test reads the result from the
 * Terrain, Objects and Bridges children. Where bad input is expected, a LogCapture is opened
 * before the world is made.
 */
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Video.h"
#include "level/GameSetting.h"
#include "level/LevelObjects.h"
#include "packages/bridge/Bridge25D.h"
#include "tests/engine/platform/TempFolder.h"
#include "tests/level/LevelFixtures.h"

#include <gtest/gtest.h>
#include <limits>

using namespace leveltest;
using packages::terrain::BridgePoint;
using packages::terrain::TerrainTheme;

namespace {

// A world with the race scene but no controller: the course is built by hand.
struct CourseWorld {
    std::unique_ptr<engine::World> built = game::BuildGameWorld(game::LevelWorldDef());
    engine::World& world = *built;
    game::Level* level = nullptr;

    // An empty list leaves the level's own themes in place, so a test that wants none has to clear
    // level->themes itself.
    explicit CourseWorld(std::vector<TerrainTheme> themes = {}) {
        engine::Object* o = world.CreateObject("Level");
        engine::Object* camera = world.CreateObject("Camera", o);
        level = o->AddComponent<game::Level>();
        level->camera = camera;
        if (!themes.empty())
            level->themes = std::move(themes);
    }
    void Build(TerrainLevelData data) {
        // The routine needs world steps to advance. Build gives up quietly after 40 of them, so a
        // test that depends on a loaded course has to check IsLoaded().
        world.StartRoutine(level->GenMapRoutine(std::move(data)));
        for (int i = 0; i < 40 && !level->IsLoaded(); ++i)
            world.Step(0.02);
    }
    engine::Object* Child(const char* name) { return level->GetObject().FindChild(name); }
};

// The second colour goes to both the loop material and the top of the sky. There is a single
// foliage setting, so only the first plant set has settings to grow from.
TerrainTheme Theme(const char* name, engine::Vec4 plank, engine::Vec4 loop) {
    TerrainTheme t;
    t.name = name;
    t.bridgePart.colour = plank;
    t.material.baseColour = loop;
    t.sky.top = loop;
    t.curves = {packages::terrain::FloatCurve::Constant(1.0f)};
    t.foliageSettings = {packages::terrain::FoliageSettings{}};
    return t;
}

// Handle2 points right and down, Handle1 left and down. With Handle2 on the first spline point and
// Handle1 on the second, both lean into the span.
BridgePoint Bridge(float x1, float x2) {
    BridgePoint b;
    b.Pos1 = {x1, 0, 0};
    b.Pos2 = {x2, 0, 0};
    b.Handle2 = {2, -0.8f, 0};
    b.Handle1 = {-2, -0.8f, 0};
    return b;
}

} // namespace

TEST(Level, BuildsTheNamedPartsOfACourse) {
    CourseWorld c;
    TerrainLevelData d = FlatCourse();
    d.Objects.push_back(Point(9, 30, 0, "Looping"));
    d.Objects.push_back(Point(10, 45, 0, "Looping"));
    d.Objects.push_back(Point(11, 50, 0, "StartPoint")); // a later start replaces the first
    c.Build(d);
    ASSERT_TRUE(c.level->IsLoaded());
    for (const char* name : {"Terrain", "Objects", "Bridges"})
        EXPECT_NE(c.Child(name), nullptr) << name;
    EXPECT_EQ(c.Child("Bridges")->ChildCount(), 0u) << "no bridges, still the object";
    // All seven entries become objects, the four of FlatCourse and the three added here; the
    // replaced start is still created and only loses its role as spawn point.
    EXPECT_EQ(c.Child("Objects")->ChildCount(), d.Objects.size());
    EXPECT_NEAR(c.level->GetBikeSpawnPosition()->Position().x, 50.0f, 1e-4f);
    EXPECT_NE(c.level->GetGoal(), nullptr);
    EXPECT_EQ(c.level->Loopings().size(), 2u);
    // Without a level controller the course dresses itself in AUTUMN.
    EXPECT_TRUE(c.level->IsReady());
    EXPECT_EQ(c.level->Theme()->name, "AUTUMN");
    // The ground reaches down to -20, so -19 leaves a unit of slack.
    EXPECT_LT(c.level->LowestGround(), -19.0f);
}

TEST(Level, RefusesUnsafeAndUnknownObjectNames) {
    engine::LogCapture quiet;
    CourseWorld c;
    TerrainLevelData d = FlatCourse();
    // Path climbing, an embedded path, an empty name, an unknown name and a backslash: each must
    // be skipped and listed without stopping the rest of the course.
    for (const char* name : {"../secret", "Coin/../../x", "", "NoSuchThing", "Co\\in"})
        d.Objects.push_back(Point(20, 10, 1, name));
    c.Build(d);
    EXPECT_EQ(c.Child("Objects")->ChildCount(), FlatCourse().Objects.size());
    EXPECT_EQ(c.level->Skipped().size(), 5u);
}

TEST(Level, BridgesAlwaysWearTheAutumnPlanksWithTheHandlesCrosswise) {
    const engine::Vec4 autumnWood{0.5f, 0.3f, 0.1f, 1}, beachWood{0.9f, 0.8f, 0.6f, 1};
    // AUTUMN stands second on purpose for the check: taking the first theme, or the BEACH theme
    // asked for below, would give the wrong planks.
    CourseWorld c({Theme("BEACH", beachWood, {0, 0, 1, 1}), Theme("AUTUMN", autumnWood, {1, 0, 0, 1})});
    TerrainLevelData d = FlatCourse();
    d.Bridges = {Bridge(30, 38), Bridge(50, 58)};
    c.Build(d);
    c.level->GenMesh("BEACH", true);
    engine::Object* bridges = c.Child("Bridges");
    ASSERT_EQ(bridges->ChildCount(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        engine::Object* o = bridges->Child(i);
        EXPECT_EQ(o->Name(), "2.5D Bridge");
        auto* bridge = o->GetComponent<packages::bridge::Bridge25D>();
        EXPECT_EQ(bridge->partTemplate.colour, autumnWood);
        // The crosswise pairing: the first spline point takes Handle2 and the second takes
        // Handle1. Swapping them would bend both ends away from the span.
        EXPECT_EQ(bridge->spline.Point(0).handle2LocalPos, d.Bridges[i].Handle2);
        EXPECT_EQ(bridge->spline.Point(1).handle1LocalPos, d.Bridges[i].Handle1);
        EXPECT_FALSE(bridge->Bodies().empty());
    }
}

TEST(Level, AnUnknownThemeFallsBackToTheFirstAndLoopingsWearIt) {
    engine::LogCapture quiet;
    // WINTER comes first, so the test tells a fallback by position from a fallback to AUTUMN by
    // name.
    CourseWorld c(
        {Theme("WINTER", {1, 1, 1, 1}, {0.2f, 0.4f, 0.9f, 1}), Theme("AUTUMN", {1, 1, 1, 1}, {1, 0, 0, 1})});
    TerrainLevelData d = FlatCourse();
    d.Objects.push_back(Point(9, 30, 0, "Looping"));
    d.Objects.push_back(Point(10, 45, 0, "Looping"));
    c.Build(d);
    c.level->GenMesh("NO_SUCH_THEME", true);
    ASSERT_NE(c.level->Theme(), nullptr);
    EXPECT_EQ(c.level->Theme()->name, "WINTER");
    for (engine::Object* loop : c.level->Loopings()) {
        auto* r = loop->GetComponent<game::Looping2D>()->loopingMesh->GetComponent<engine::MeshRenderer>();
        EXPECT_EQ(r->GetMaterial()->color, engine::Vec4(0.2f, 0.4f, 0.9f, 1));
    }
}

TEST(Level, ThemesWithFewerFoliageArraysBuildOnlyTheSetsTheyCanFill) {
    CourseWorld c;
    TerrainLevelData d = FlatCourse();
    // It is the course data that runs short here. With two position arrays, only the first two
    // sets may be made, even if the theme has settings for more.
    d.foliagePos.resize(2); // trees and bushes only
    d.foliagePos[1].Position = {{12, 0, 1}};
    c.Build(d);
    c.level->GenMesh("FOREST", true);
    auto* plants = c.Child("Terrain")->GetComponent<packages::terrain::FoliageGenerator>();
    ASSERT_EQ(plants->sets.size(), 2u);
    EXPECT_EQ(plants->sets[0].name, "Trees");
    EXPECT_EQ(plants->sets[1].name, "Bushes");
}

TEST(Level, KeepsAnEvenlySpreadShareOfEachSetsPlants) {
    std::vector<engine::Vec3> ten;
    for (int i = 0; i < 10; ++i)
        ten.push_back({static_cast<float>(i), 0, 1});
    // The count kept is rounded up: 0.75 of 10 gives 8, with plants 3 and 7 dropped, and half of a
    // single plant still keeps it. Shares outside 0 to 1 act like the nearest end, and NaN keeps
    // everything.
    struct Case {
        size_t count;
        float share;
        std::vector<float> keptX;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Case& c : std::vector<Case>{
             {10, 1.0f, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
             {10, 0.5f, {0, 2, 4, 6, 8}},
             {10, 0.75f, {0, 1, 2, 4, 5, 6, 8, 9}},
             {10, 0.0f, {}},
             {1, 0.5f, {0}},
             {0, 0.5f, {}},
             {10, -1.0f, {}},
             {10, 3.0f, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
             {10, nan, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
         }) {
        std::vector<engine::Vec3> in(ten.begin(), ten.begin() + static_cast<std::ptrdiff_t>(c.count));
        std::vector<float> keptX;
        for (const engine::Vec3& p : game::Level::KeepShare(in, c.share))
            keptX.push_back(p.x);
        EXPECT_EQ(keptX, c.keptX) << c.count << " at " << c.share;
    }
}

TEST(Level, TheQualityLevelsFoliageShareThinsAndReplantsTheCourse) {
    CourseWorld c({Theme("AUTUMN", {1, 1, 1, 1}, {1, 0, 0, 1})});
    // These two checks guard the counts below, which hold only while level 0 means half the plants
    // and level 2 means all.
    ASSERT_EQ(game::GameSetting::QualityLevels()[0].foliageDensity, 0.5f);
    ASSERT_EQ(game::GameSetting::QualityLevels()[2].foliageDensity, 1.0f);
    TerrainLevelData d = FlatCourse();
    // Removes the fixture's own plant so that exactly 40 remain, spread from x 2 to x 72.2 and so
    // within the 80 long ground.
    d.foliagePos[0].Position.clear();
    for (int i = 0; i < 40; ++i)
        d.foliagePos[0].Position.push_back({2.0f + 1.8f * static_cast<float>(i), 0, 1});

    // Applied before the build, so the very first planting is already thinned: 40 at 0.5 gives 20.
    game::GameSetting::ApplyQuality(c.world, 0);
    c.Build(d);
    auto* plants = c.Child("Terrain")->GetComponent<packages::terrain::FoliageGenerator>();
    ASSERT_NE(plants, nullptr);
    const size_t thinned = plants->Plants().size();
    EXPECT_EQ(thinned, 20u);

    // Raised by the settings panel while the course is loaded: the course is re-planted at once.
    game::GameSetting::ApplyQuality(c.world, 2);
    // All 40 return, so thinning must not have discarded the course's full list of positions.
    EXPECT_EQ(plants->Plants().size(), 40u);
    game::GameSetting::ApplyQuality(c.world, 0);
    EXPECT_EQ(plants->Plants().size(), thinned) << "re-planting replaces, never adds";
}

TEST(Level, WithNoThemesTheCourseStaysUndressedAndBridgelessWithoutCrashing) {
    engine::LogCapture quiet;
    CourseWorld c;
    c.level->themes.clear();
    TerrainLevelData d = FlatCourse();
    d.Bridges = {Bridge(30, 38)};
    c.Build(d);
    c.level->GenMesh("AUTUMN", true);
    // Loaded and ready are separate states: the course's parts exist, but without a theme it never
    // counts as dressed, and the requested bridge has no planks to be made from.
    EXPECT_TRUE(c.level->IsLoaded());
    EXPECT_FALSE(c.level->IsReady());
    EXPECT_EQ(c.Child("Bridges")->ChildCount(), 0u);
}

TEST(Level, ABrokenThemeFileIsNamedAndTheCourseWearsTheBuiltInTheme) {
    test::TempFolder content;
    std::filesystem::create_directory(content / "themes");
    test::WriteRaw(content / "themes/themes.json", "{");
    // Has to precede the CourseWorld, so that the broken file is the one found while the world is
    // being made. The log capture opens before it too, or a message from that moment would be
    // missed.
    engine::Resources::SetContentRoot(content.Path());
    engine::LogCapture log;
    CourseWorld c;
    // The root is process-wide state, so it is cleared again before the course is built and before
    // other tests run.
    engine::Resources::SetContentRoot({});
    TerrainLevelData d = FlatCourse();
    d.Bridges = {Bridge(30, 38)};
    c.Build(d);
    c.level->GenMesh("FOREST", true);
    EXPECT_TRUE(log.Contains("themes.json: (top): not valid JSON"));
    EXPECT_TRUE(c.level->IsReady());
    EXPECT_GT(c.Child("Bridges")->ChildCount(), 0u);
    EXPECT_EQ(c.level->themes.front().foliageSettings.size(), 3u) << "the built-in theme is complete";
}

TEST(LevelObjects, SpinnersTurnAHundredDegreesASecond) {
    engine::World world;
    engine::Object* o = world.CreateObject("Prop");
    auto* spin = o->AddComponent<game::Rotate>();
    // One step before the first reading, so the measured span is exactly the 50 steps that follow:
    // 50 x 0.02 s is one second, or 2 degrees a step.
    world.Step(0.02);
    float start = spin->Angles().y;
    for (int i = 0; i < 50; ++i)
        world.Step(0.02);
    EXPECT_NEAR(spin->Angles().y - start, 100.0f, 0.01f);
}

TEST(Level, TheRaceSceneHasOneCameraAndItsOwnLight) {
    // Declared before the world, which is given only a raw pointer to it, so the video is
    // destroyed last.
    auto video = engine::CreateNullVideo(1280, 720);
    game::GameWorldDef def = game::LevelWorldDef();
    def.video = video.get();
    std::unique_ptr<engine::World> built = game::BuildGameWorld(def);
    engine::World& world = *built;
    auto* render = world.GetSystem<engine::RenderSystem>();
    // Another scene left a close fog; the game's race scene comes with a camera of its own.
    render->lighting.fogStart = 14.0f;
    render->lighting.fogEnd = 40.0f;
    world.RegisterScene("Race", [](engine::Scene& scene) {
        // This camera exists before BuildRaceScene runs. The scene has to adopt it, since a second
        // one would break the count and the name check below.
        scene.CreateObject("Race Camera")->AddComponent<engine::Camera>();
        game::BuildRaceScene(scene, false);
    });
    world.LoadSceneAsync("Race");
    for (int i = 0; i < 5; ++i)
        world.Step(0.02);
    ASSERT_EQ(world.FindObjectsOfType<engine::Camera>().size(), 1u);
    auto* level = world.FindObjectOfType<game::Level>();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->GetCamera()->Name(), "Race Camera");
    world.StartRoutine(level->GenMapRoutine(FlatCourse()));
    // Waits for IsReady rather than IsLoaded, because the fog is checked on the dressed course.
    for (int i = 0; i < 40 && !level->IsReady(); ++i)
        world.Step(0.02);
    ASSERT_TRUE(level->IsReady());
    // The leftover range of 14 to 40 would fail here; an end at or before the start is what the
    // test takes as no fog.
    EXPECT_LE(render->lighting.fogEnd, render->lighting.fogStart) << "no fog over the course";
}
