/*
 * Pins down when World calls the hooks of a Behaviour: on adding, enabling, stepping, destroying
 * and tearing down. A Recorder writes each hook into a journal that the fixture lends it, and the
 * tests compare that list with the expected order after each action. The singleton tests look at
 * which instance holds the slot, and the last one at systems added while a step is running. Step
 * lengths matter: 0.02 s brings one fixed step, 0.001 s is too short for one.
 */
#include "engine/core/World.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace {
// Points at the running test's lines and is null between tests. A Recorder writes through it
// unchecked, so its world must be gone before TearDown; worlds local to the test body are.
std::vector<std::string>* journal = nullptr;

struct Recorder : Behaviour {
    std::string id;
    explicit Recorder(std::string id) : id(std::move(id)) {}
    void Note(const char* hook) { journal->push_back(id + "." + hook); }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

class BehaviourTest : public ::testing::Test {
protected:
    void SetUp() override { journal = &lines; }
    void TearDown() override { journal = nullptr; }
    std::vector<std::string> lines;
    using List = std::vector<std::string>;
};
} // namespace

TEST_F(BehaviourTest, HooksRunInTheDocumentedOrder) {
    {
        World world;
        Object* o = world.CreateObject("O");
        o->AddComponent<Recorder>("a");
        EXPECT_EQ(lines, (List{"a.Awake", "a.OnEnable"}));
        lines.clear();
        world.Step(0.02); // one fixed step at exactly 0.02 s
        EXPECT_EQ(lines, (List{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
        lines.clear();
        World::Destroy(o);
        // Destroy only marks the object. It still gets this frame's Update and LateUpdate, and
        // then OnDisable and OnDestroy follow. FixedUpdate is absent because 0.001 s does not fill
        // a fixed step.
        world.Step(0.001);
        EXPECT_EQ(lines, (List{"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
        lines.clear();
    }
    // The object went before its world did, so tearing the world down must not call its hooks a
    // second time.
    EXPECT_TRUE(lines.empty());
}

TEST_F(BehaviourTest, InactiveObjectWakesOnFirstActivation) {
    World world;
    Object* o = world.CreateObject("O");
    o->SetActive(false);
    o->AddComponent<Recorder>("a");
    world.Step(0.02);
    EXPECT_TRUE(lines.empty());
    o->SetActive(true);
    EXPECT_EQ(lines, (List{"a.Awake", "a.OnEnable"}));
    lines.clear();
    o->SetActive(false);
    o->SetActive(true);
    // Awake belongs to the first activation only; from then on switching the object just disables
    // and enables.
    EXPECT_EQ(lines, (List{"a.OnDisable", "a.OnEnable"}));
}

TEST_F(BehaviourTest, DisablingABehaviourDiffersFromDeactivatingItsObject) {
    World world;
    Object* o = world.CreateObject("O");
    auto* a = o->AddComponent<Recorder>("a");
    world.Step(0.001);
    lines.clear();
    a->SetEnabled(false);
    world.Step(0.001);
    EXPECT_EQ(lines, (List{"a.OnDisable"}));
    lines.clear();
    o->SetActive(false);
    a->SetEnabled(true); // no OnEnable while the object is inactive
    EXPECT_TRUE(lines.empty());
    o->SetActive(true);
    // OnEnable needs both the object active and the behaviour enabled, so it comes when the second
    // of the two is restored.
    EXPECT_EQ(lines, (List{"a.OnEnable"}));
}

TEST_F(BehaviourTest, StartWaitsForTheFirstEnable) {
    World world;
    Object* o = world.CreateObject("O");
    auto* a = o->AddComponent<Recorder>("a");
    a->SetEnabled(false);
    world.Step(0.001);
    // Adding it to an active object enables it at once. It is disabled again before the first
    // step, so Start stays owed and Update is not called.
    EXPECT_EQ(lines, (List{"a.Awake", "a.OnEnable", "a.OnDisable"}));
    lines.clear();
    a->SetEnabled(true);
    world.Step(0.001);
    EXPECT_EQ(lines, (List{"a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(BehaviourTest, DestroyingABehaviourAloneKeepsItsObject) {
    World world;
    Object* o = world.CreateObject("O");
    auto* a = o->AddComponent<Recorder>("a");
    o->AddComponent<Recorder>("b");
    World::Destroy(a);
    // Asking twice before a step must be harmless: b is still there afterwards, and it is the one
    // behaviour left.
    World::Destroy(a);
    world.Step(0.001);
    EXPECT_EQ(o->Behaviours().size(), 1u);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "a.OnDestroy"), lines.end());
}

namespace {
// Made and thrown away in one frame, after that frame's starts: a restart dropping what a run just
// spawned (the bike's engine sound) does this.
struct SpawnAndDrop : Behaviour {
    // Chooses what is thrown away: the whole object, or only the behaviour on it.
    bool whole = true;
    void Update() override {
        if (done)
            return;
        // Spawns on the first Update only; the frames after it just give a wrongly kept Start the
        // chance to run.
        done = true;
        Object* o = GetWorld().CreateObject("Spawned");
        auto* r = o->AddComponent<Recorder>("spawned");
        if (whole)
            World::Destroy(o);
        else
            World::Destroy(r);
    }
    bool done = false;
};
} // namespace

TEST_F(BehaviourTest, WhatIsDestroyedBeforeItsFirstStartIsNeverStarted) {
    for (bool whole : {true, false}) {
        SCOPED_TRACE(whole ? "the object" : "the behaviour alone");
        lines.clear();
        World world;
        world.CreateObject("Spawner")->AddComponent<SpawnAndDrop>()->whole = whole;
        // The first step spawns and destroys. Two more follow because a new behaviour's Start
        // would be due at the beginning of the next frame.
        for (int i = 0; i < 3; ++i)
            world.Step(0.02);
        EXPECT_EQ(std::find(lines.begin(), lines.end(), "spawned.Start"), lines.end());
        EXPECT_NE(std::find(lines.begin(), lines.end(), "spawned.OnDestroy"), lines.end());
    }
}

namespace {
// Claiming without a rule leaves the slot with the first holder, and the latecomer's object is
// destroyed.
struct Controller : Behaviour, Singleton<Controller> {
    void Awake() override { ClaimInstance(); }
    void OnDestroy() override { ReleaseInstance(); }
};
// Under LastWins the slot passes to the newcomer instead.
struct Newest : Behaviour, Singleton<Newest> {
    void Awake() override { ClaimInstance(SingletonRule::LastWins); }
    void OnDestroy() override { ReleaseInstance(); }
};
} // namespace

TEST_F(BehaviourTest, DuplicateSingletonDestroysItself) {
    World world;
    Object* first = world.CreateObject("First");
    auto* c = first->AddComponent<Controller>();
    Object* second = world.CreateObject("Second");
    second->AddComponent<Controller>();
    // The second object is only marked when its claim fails; this step removes it, so FindObject
    // no longer sees it.
    world.Step(0.001);
    EXPECT_EQ(Controller::Instance(), c);
    EXPECT_EQ(world.FindObject("Second"), nullptr);
    EXPECT_NE(world.FindObject("First"), nullptr);

    auto* n1 = world.CreateObject("N1")->AddComponent<Newest>();
    auto* n2 = world.CreateObject("N2")->AddComponent<Newest>();
    EXPECT_NE(n1, n2);
    // No step is needed here, since the slot changes hands while n2 is being added.
    EXPECT_EQ(Newest::Instance(), n2);
}

TEST_F(BehaviourTest, SingletonSlotClearsWithItsWorld) {
    {
        World world;
        world.CreateObject("C")->AddComponent<Controller>();
    }
    // The slot is static and outlives the world, so without the release in OnDestroy it would
    // point at a destroyed object.
    EXPECT_EQ(Controller::Instance(), nullptr);
}

namespace {
struct Counting : System {
    int frames = 0;
    void OnFrame(float, float) override { ++frames; }
};
// Adds systems from its own step, as a screen does that makes its helper on first use.
struct Spawning : System {
    void OnFrame(float, float) override {
        // Holds only until the first Counting exists, so the sixteen are added in one step and
        // never again.
        if (!GetWorld().GetSystem<Counting>())
            for (int i = 0; i < 16; ++i)
                GetWorld().AddSystem<Counting>();
    }
};
} // namespace

TEST(WorldSystems, ASystemAddedDuringAStepIsSteppedAndTheStepGoesOn) {
    World world;
    world.AddSystem<Spawning>();
    world.Step(1.0 / 60.0);
    Counting* added = world.GetSystem<Counting>();
    ASSERT_NE(added, nullptr);
    // A system added in the middle of a step still gets its OnFrame in that step, exactly once.
    // Adding sixteen is likely to make a growing list move in memory, which would break a loop
    // holding a reference into it.
    EXPECT_EQ(added->frames, 1);
    world.Step(1.0 / 60.0);
    EXPECT_EQ(added->frames, 2);
}
