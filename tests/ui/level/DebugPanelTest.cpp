// The hidden admin panel on the booted game: it exists only where the debug keys are on, shows
// exactly while the debug switch is on, and its three actions.
#include "engine/ui/Dropdown.h"
#include "shell/DebugManager.h"
#include "tests/ui/level/ScreensWorld.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

namespace {

using game::DebugManager;
using screenstest::ScreensWorld;

// The debug keys switched on for the worlds built while it lives.
struct DebugKeysOn {
    // Build this before the ScreensWorld: locals are destroyed in reverse order, so the variable
    // is set before the world exists and stays set until it is gone.
    DebugKeysOn() { setenv("CRESTLINE_DEBUG_KEYS", "1", 1); }
    // Runs on an early ASSERT return too, so a failed test does not leave the keys on for the next
    // one in the process.
    ~DebugKeysOn() { unsetenv("CRESTLINE_DEBUG_KEYS"); }
};

// The profile as a fresh load of the save sees it.
std::unique_ptr<game::DataManager> Reread(ScreensWorld& game) {
    // A second DataManager on the same folder and save name sees only what has reached the disk.
    // Call FlushSaves first when a pending change should show up here.
    game::DataManagerDef def;
    def.catalogues = &shelltest::GameCatalogues();
    def.saveFolder = game.folder.Path();
    def.saveName = "test";
    def.settings = &game.settings;
    auto reread = std::make_unique<game::DataManager>(def);
    reread->LoadData();
    return reread;
}

TEST(DebugPanel, ExistsOnlyWithTheDebugKeysAndShowsExactlyWhileDebugModeIsOn) {
#ifdef NDEBUG
    {
        // With NDEBUG the variable decides whether a panel exists, so it is cleared first. The
        // inner scope ends this world before the next is built, because Instance() is shared by
        // the whole process.
        unsetenv("CRESTLINE_DEBUG_KEYS");
        ScreensWorld release;
        release.Boot();
        EXPECT_EQ(DebugManager::Instance(), nullptr) << "a release build has no admin panel";
        EXPECT_FALSE(release.Data().DebugMode);
    }
#endif
    DebugKeysOn keys;
    ScreensWorld game;
    game.Boot();
    DebugManager* manager = DebugManager::Instance();
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(manager->GameAdmin, nullptr);
    EXPECT_FALSE(manager->GameAdmin->ActiveSelf());
    EXPECT_EQ(manager->GameAdmin->Parent(), &game.garage()->GetObject()) << "it stands beside the garage";
    // The same call switches both ways: the first turns debug mode on and shows the panel, the
    // second at the end turns it off and hides it.
    manager->ChangeDebugMode();
    EXPECT_TRUE(game.Data().DebugMode);
    EXPECT_TRUE(manager->GameAdmin->ActiveInHierarchy());
    EXPECT_EQ(manager->ddLevel->Options().size(),
              game.Data().GetMode(static_cast<int>(game::LEVEL_MODE::CLASSIC))->levels.size());
    manager->ChangeDebugMode();
    EXPECT_FALSE(manager->GameAdmin->ActiveSelf());
}

TEST(DebugPanel, GoldIsAddedWithSaturationAndNotSaved) {
    DebugKeysOn keys;
    ScreensWorld game;
    game.Boot();
    DebugManager* manager = DebugManager::Instance();
    ASSERT_NE(manager, nullptr);
    int raised = 0;
    manager->Listen(manager->OnAddCurrency, [&] { ++raised; });
    constexpr std::int32_t Max = std::numeric_limits<std::int32_t>::max();
    struct Case {
        std::int32_t before, after;
    };
    // Taken from the disk before any gift, as the value the save must still hold at the end.
    const std::int32_t saved = Reread(game)->_player.currentGold;
    // A gift is 10000, so 1234 becomes 11234. Max - 5 would overflow and stops at Max, and Max
    // stays where it is. The event is raised even then, hence four raises for four cases.
    for (const Case c : {Case{0, 10000}, Case{1234, 11234}, Case{Max - 5, Max}, Case{Max, Max}}) {
        SCOPED_TRACE(c.before);
        game.Player().currentGold = c.before;
        manager->OnCurrency();
        EXPECT_EQ(game.Player().currentGold, c.after);
    }
    EXPECT_EQ(raised, 4);
    // Writes whatever is waiting. The stored gold stays the same, which shows that OnCurrency
    // alone asks for no save.
    game.Data().FlushSaves();
    EXPECT_EQ(Reread(game)->_player.currentGold, saved) << "the gift is written with the next save";
}

TEST(DebugPanel, TheLevelJumpStaysWithinTheClassicLevelsAndStartsThatLevel) {
    DebugKeysOn keys;
    ScreensWorld game;
    game.Boot();
    DebugManager* manager = DebugManager::Instance();
    ASSERT_NE(manager, nullptr);
    manager->ChangeDebugMode();
    const int count =
        static_cast<int>(game.Data().GetMode(static_cast<int>(game::LEVEL_MODE::CLASSIC))->levels.size());
    // A probe sharing the panel's list, so the cases do not ride; a list with more entries than
    // the mode has levels (or a stale one) still lands on a level.
    auto* probe = game.world->CreateObject("Probe")->AddComponent<DebugManager>();
    probe->ddLevel = manager->ddLevel;
    std::vector<int> chosen;
    probe->Listen(probe->OnSelectLevel, [&](int id) { chosen.push_back(id); });
    // With count + 40 entries the index count + 30 is valid for the dropdown although the mode has
    // no such level.
    manager->ddLevel->SetOptions(std::vector<std::string>(static_cast<size_t>(count) + 40, "Level"));
    struct Case {
        int index, id;
    };
    // The level ID is the index plus one, held to the last level: index 4 gives 5, count - 1 gives
    // count, and count + 30 also gives count.
    for (const Case c : {Case{0, 1}, Case{4, 5}, Case{count - 1, count}, Case{count + 30, count}}) {
        SCOPED_TRACE(c.index);
        manager->ddLevel->SetValue(c.index, false);
        probe->OnLevel();
        // Stops before back() is called on an empty vector, should OnLevel raise nothing.
        ASSERT_FALSE(chosen.empty());
        EXPECT_EQ(chosen.back(), c.id);
        EXPECT_EQ(game.Player().currentLevel, c.id);
    }
    engine::World::Destroy(&probe->GetObject());
    game.Step();
    // The panel's own jump rides the level in CLASSIC, whatever mode the garage was on.
    game.Player().currentMode = static_cast<int>(game::LEVEL_MODE::CANDY);
    // Index 2 stands for level ID 3, the ID expected once the ride is on.
    manager->ddLevel->SetValue(2, false);
    manager->OnLevel();
    ASSERT_TRUE(game.RunUntil([&] { return game.controller->IsPlay(); }, 15.0));
    ASSERT_TRUE(game.controller->CurrentLevel());
    EXPECT_EQ(game.controller->CurrentLevel()->ID, 3);
    EXPECT_EQ(game.controller->CurrentLevel()->Mode, 0);
}

TEST(DebugPanel, UnlockAllUnlocksEveryItemAndLevelTellsAndSaves) {
    DebugKeysOn keys;
    ScreensWorld game;
    game.Boot();
    DebugManager* manager = DebugManager::Instance();
    ASSERT_NE(manager, nullptr);
    manager->UnlockAll();
    game.RunFor(0.4);
    EXPECT_EQ(game.ToastText(), "Unlock all game asset");
    // The unlocks have to be on disk before Reread, since the checks below look at the file's
    // content and not at the running game.
    game.Data().FlushSaves();
    // Owns the manager that the reference below points into, so it has to outlive the loops.
    std::unique_ptr<game::DataManager> loaded = Reread(game);
    game::DataManager& reread = *loaded;
    for (const game::CarModel& car : reread.cars.listCars)
        EXPECT_TRUE(car.Unlock) << "bike " << car.ID;
    for (game::CustomData* kind : {&reread.chars, &reread.helmets, &reread.wheels})
        for (const game::CustomModel& item : kind->listItems)
            EXPECT_TRUE(item.Unlock) << item.ID;
    for (game::LevelModel* level : reread.levels.AllLevels())
        EXPECT_TRUE(level->Unlock) << level->ID;
}

// A bare world has no DataManager, so each action must return early: no event is raised, yet the
// panel still registers itself as the instance.
TEST(DebugPanel, WithoutADataManagerNothingHappens) {
    engine::World world;
    DebugManager* manager = world.CreateObject("DebugManager")->AddComponent<DebugManager>();
    int raised = 0;
    manager->Listen(manager->OnAddCurrency, [&] { ++raised; });
    manager->Listen(manager->OnSelectLevel, [&](int) { ++raised; });
    manager->UnlockAll();
    manager->OnCurrency();
    manager->OnLevel();
    manager->ChangeDebugMode();
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(DebugManager::Instance(), manager);
    engine::World::Destroy(&manager->GetObject());
    world.Step(0.02);
    EXPECT_EQ(DebugManager::Instance(), nullptr) << "a destroyed panel lets go";
}

} // namespace
