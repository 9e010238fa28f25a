/*
 * Loads and unloads registered scenes over several frames and checks progress, event order and
 * what survives. A scene is registered with a builder that creates its objects, and LoadSceneAsync
 * returns an operation that moves forward with each step, or null if it can't start. Loading adds
 * to the existing scenes unless Single mode is given. Objects marked with DontDestroyOnLoad leave
 * their scene and outlast it.
 */
#include "engine/core/World.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
struct Probe : Behaviour {
    // Static, so the test can read the counts after the objects are gone; SetUp resets them
    // because they carry over between tests.
    static inline int awakes = 0, destroys = 0;
    void Awake() override {
        ++awakes;
        // Every object of the scene exists before the first Awake.
        seenSibling = GetWorld().FindObject("Second") != nullptr;
    }
    void OnDestroy() override { ++destroys; }
    bool seenSibling = false;
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        Probe::awakes = Probe::destroys = 0;
        world.RegisterScene("1_Garage", [](Scene& s) {
            s.CreateObject("First")->AddComponent<Probe>();
            s.CreateObject("Second");
        });
        world.RegisterScene("2_Race", [](Scene& s) { s.CreateObject("Track"); });
        // Subscribed and dropped at once. If this handler stayed connected, each load would be
        // recorded twice and the event lists below would not match.
        world.SceneLoaded.Subscribe([this](const std::string& n) { events.push_back("loaded " + n); })
            .Reset();
        loaded =
            world.SceneLoaded.Subscribe([this](const std::string& n) { events.push_back("loaded " + n); });
        unloaded = world.SceneUnloaded.Subscribe(
            [this](const std::string& n) { events.push_back("unloaded " + n); });
    }
    void Frame() { world.Step(1.0 / 60); }
    World world{"0_Main"};
    std::vector<std::string> events;
    // Declared after events so that they are destroyed first, and no handler can write to a dead
    // vector while the world shuts down.
    Subscription loaded, unloaded;
};
} // namespace

TEST_F(SceneTest, LoadProgressesOverFramesAndHoldsAtNinetyUntilActivation) {
    auto op = world.LoadSceneAsync("1_Garage");
    ASSERT_TRUE(op);
    op->SetAllowSceneActivation(false);
    EXPECT_FLOAT_EQ(op->Progress(), 0.0f);
    Frame();
    EXPECT_GT(op->Progress(), 0.0f);
    for (int i = 0; i < 5; ++i)
        Frame();
    // Further frames don't move it past 0.9 while activation is withheld, and the scene is not
    // counted yet.
    EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
    EXPECT_FALSE(op->IsDone());
    EXPECT_EQ(world.SceneCount(), 1);
    op->SetAllowSceneActivation(true);
    // One frame is enough to finish, since the loading was already done.
    Frame();
    EXPECT_TRUE(op->IsDone());
    EXPECT_FLOAT_EQ(op->Progress(), 1.0f);
    ASSERT_EQ(world.SceneCount(), 2);
    EXPECT_EQ(world.GetSceneAt(0)->Name(), "0_Main");
    EXPECT_EQ(world.GetSceneAt(1)->Name(), "1_Garage");
    EXPECT_TRUE(world.GetSceneAt(1)->IsLoaded());
    EXPECT_EQ(events, (std::vector<std::string>{"loaded 1_Garage"}));
    auto* probe = world.FindObjectOfType<Probe>();
    ASSERT_TRUE(probe);
    // "Second" is created after the probe's object, so seeing it from Awake shows that waking
    // waited for the whole builder.
    EXPECT_TRUE(probe->seenSibling);
}

// A null operation covers three cases: a name never registered, a scene whose load is still
// pending, and an unload of a scene that is registered but not loaded.
TEST_F(SceneTest, UnknownOrDoubleLoadCannotStart) {
    EXPECT_EQ(world.LoadSceneAsync("9_Missing"), nullptr);
    EXPECT_TRUE(world.LoadSceneAsync("2_Race"));
    EXPECT_EQ(world.LoadSceneAsync("2_Race"), nullptr);
    EXPECT_EQ(world.UnloadSceneAsync("1_Garage"), nullptr);
}

TEST_F(SceneTest, SwapGarageForRaceKeepsTheBootScene) {
    // The returned operation is ignored; the load goes on without anyone holding it.
    world.LoadSceneAsync("1_Garage");
    for (int i = 0; i < 3; ++i)
        Frame();
    auto unload = world.UnloadSceneAsync("1_Garage");
    // Both requests overlap, and the events below show the unload finishing before the load.
    auto load = world.LoadSceneAsync("2_Race");
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_TRUE(unload->IsDone());
    EXPECT_TRUE(load->IsDone());
    EXPECT_EQ(Probe::destroys, 1);
    ASSERT_EQ(world.SceneCount(), 2);
    EXPECT_EQ(world.GetSceneAt(1)->Name(), "2_Race");
    EXPECT_EQ(events, (std::vector<std::string>{"loaded 1_Garage", "unloaded 1_Garage", "loaded 2_Race"}));
}

TEST_F(SceneTest, SingleModeReplacesEverythingButPersistentObjects) {
    Object* keeper = world.CreateObject("Keeper");
    world.DontDestroyOnLoad(keeper);
    world.CreateObject("Splash");
    world.LoadSceneAsync("1_Garage", LoadSceneMode::Single);
    for (int i = 0; i < 3; ++i)
        Frame();
    // The boot scene is gone along with Splash, and the place where persistent objects live is not
    // counted as a scene.
    ASSERT_EQ(world.SceneCount(), 1);
    EXPECT_EQ(world.ActiveScene()->Name(), "1_Garage");
    EXPECT_EQ(world.FindObject("Splash"), nullptr);
    EXPECT_EQ(world.FindObject("Keeper"), keeper);
}

namespace {
struct Keeper : Behaviour {
    // Takes its own root out of the scene while the scene is still waking its roots.
    void Awake() override { GetWorld().DontDestroyOnLoad(&GetObject()); }
};
struct Woken : Behaviour {
    static inline int count = 0;
    void Awake() override { ++count; }
};
} // namespace

TEST_F(SceneTest, RootsThatLeaveTheSceneInAwakeDoNotHideTheirNeighbours) {
    // Static and shared across tests, so it starts from zero here.
    Woken::count = 0;
    world.RegisterScene("3_Main", [](Scene& s) {
        s.CreateObject("Keeper A")->AddComponent<Keeper>();
        s.CreateObject("After A")->AddComponent<Woken>();
        s.CreateObject("Keeper B")->AddComponent<Keeper>();
        s.CreateObject("After B")->AddComponent<Woken>();
    });
    ASSERT_NE(world.LoadSceneAsync("3_Main"), nullptr);
    for (int i = 0; i < 3; ++i)
        Frame();
    // Each departing keeper shortens the root list. A plain index walk would step over the object
    // that follows, leaving "After A" or "After B" asleep.
    EXPECT_EQ(Woken::count, 2);
    EXPECT_NE(world.FindObject("Keeper B"), nullptr);
}
