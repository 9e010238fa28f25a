// The reward rules apart from any screen: the wheel's angles, ease and ticks, how the wheel, the
// lucky cards and the board fill, who wins, and what a won card adds to. A data manager on a small
// catalogue stands for the game's.

#include "ui/rewards/RewardRules.h"

#include "data/DataManager.h"
#include "engine/core/Log.h"
#include "engine/platform/Random.h"
#include "engine/platform/Settings.h"
#include "tests/data/DataFixtures.h"
#include "tests/engine/platform/TempFolder.h"
#include "ui/rewards/RewardWidgets.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>

namespace game {
namespace {

using namespace rewards;

RewardModel Gold(int value) {
    RewardModel r;
    r.Type = REWARD_TYPE::GOLD;
    r.Value = value;
    return r;
}
// The reward's own type is CARD, and what the card builds is told by the target type and ID. Value
// is the number of cards.
RewardModel Card(REWARD_TYPE target, int id, int value = 1) {
    RewardModel r;
    r.Type = REWARD_TYPE::CARD;
    r.TargetType = target;
    r.TargetID = id;
    r.Value = value;
    return r;
}

// Bike 1 free, bikes 2 … 7 built by 10 cards each, bike 8 bought with gold; helmet 3 and
// character 2 built by cards; the card catalogue lists the six card bikes, then a helmet and a
// character card.
Catalogues CardCatalogues() {
    Catalogues c = testing::SmallCatalogues();
    c.bikes.listCars.clear();
    for (int id = 1; id <= 8; ++id) {
        CarModel car;
        car.ID = id;
        car.Name = "bike " + std::to_string(id);
        car.Unlock = id == 1;
        car.UnlockByCard = id >= 2 && id <= 7;
        car.PriceCard = car.UnlockByCard ? 10 : 0;
        car.BaseColor = 1;
        c.bikes.listCars.push_back(car);
    }
    // List positions are one below the IDs: index 2 is helmet 3 and index 1 is character 2. The
    // small catalogue has to hold at least that many of each.
    c.helmets.listItems[2].UnlockByCard = true;
    c.helmets.listItems[2].PriceCard = 6;
    c.characters.listItems[1].UnlockByCard = true;
    c.characters.listItems[1].PriceCard = 5;
    c.cards.type = CUSTOM_TYPE::CARD;
    // IDs follow the list size, so the order of the calls below fixes the positions: the helmet is
    // at index 0, bike 2 at index 1 and bike 7 at index 6. A bike's card is thus at its ID minus
    // one, which a later test relies on.
    auto cardEntry = [&](REWARD_TYPE type, int id) {
        CustomModel card;
        card.ID = static_cast<int>(c.cards.listItems.size()) + 1;
        card.Type = CUSTOM_TYPE::CARD;
        card.TargetType = type;
        card.TargetID = id;
        c.cards.listItems.push_back(card);
    };
    cardEntry(REWARD_TYPE::HELMET, 3);
    for (int id = 2; id <= 7; ++id)
        cardEntry(REWARD_TYPE::CAR, id);
    cardEntry(REWARD_TYPE::CHARACTER, 2);
    return c;
}

class RewardRulesTest : public ::testing::Test {
protected:
    // The data manager is given pointers to the fixture's catalogues and settings rather than its
    // own. Clock and seed are fixed so that a run does not depend on the day or on chance.
    void SetUp() override {
        engine::Log::SetConsole(false);
        catalogues = CardCatalogues();
        DataManagerDef def;
        def.catalogues = &catalogues;
        def.saveFolder = folder.Path();
        def.saveName = "game";
        def.settings = &settings;
        def.clock = [] { return DateTime::FromUtc(2026, 12, 23, 9, 0, 0); };
        def.seed = 3;
        dm = std::make_unique<DataManager>(def);
        dm->LoadData();
    }

    // The normal table of the game's shape: 8 gold entries, then a bike, a helmet and a rider card.
    std::vector<RewardModel> NormalTable() const {
        std::vector<RewardModel> table;
        for (int v : {50, 100, 150, 200, 250, 300, 500, 1000})
            table.push_back(Gold(v));
        table.push_back(Card(REWARD_TYPE::CAR, 4, 2));
        table.push_back(Card(REWARD_TYPE::HELMET, 3));
        table.push_back(Card(REWARD_TYPE::CHARACTER, 2));
        return table;
    }

    // The order of these members matters. The settings path is built from the folder, so the
    // folder comes first, and the data manager is declared after everything it points to, so it is
    // destroyed before them.
    test::TempFolder folder;
    engine::Settings settings{folder / "settings.json"};
    Catalogues catalogues;
    std::unique_ptr<DataManager> dm;
    // A fixed seed makes the shuffles and draws repeat from run to run.
    engine::Random random{99};
};

TEST(WheelMath, AnglesEaseAndEndOfASpin) {
    // A slot's angle is its index times 360 over the number of slots, plus an optional offset:
    // slot 3 of 10 with offset 5 gives 3 * 36 + 5 = 113.
    EXPECT_NEAR(SlotAngle(1, 11), 32.727272f, 1e-4f);
    EXPECT_FLOAT_EQ(SlotAngle(3, 10, 5.0f), 113.0f);
    // The wheel turns to negative angles: eleven full turns, 11 * 360 = 3960, and then the slot's
    // own angle.
    EXPECT_FLOAT_EQ(FinalAngle(0.0f), -3960.0f);
    EXPECT_NEAR(FinalAngle(SlotAngle(4, 11)), -(130.909088f + 3960.0f), 1e-3f);

    struct Case {
        float t, eased;
    };
    // The eased values are those of 6t^5 - 15t^4 + 10t^3. At 0.25 that is 0.00586 - 0.05859 +
    // 0.15625 = 0.10352, and at 0.75 it is one minus that. Times outside 0 to 1 are clamped, so a
    // late frame cannot swing the wheel past its end.
    for (const Case& c : {Case{-1.0f, 0.0f}, Case{0.0f, 0.0f}, Case{0.25f, 0.103515625f}, Case{0.5f, 0.5f},
                          Case{0.75f, 0.896484375f}, Case{1.0f, 1.0f}, Case{3.0f, 1.0f}}) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(SpinEase(c.t), c.eased, 1e-6f);
    }
    const float start = -200.0f, final = FinalAngle(SlotAngle(2, 11));
    EXPECT_FLOAT_EQ(SpinAngle(start, final, 0.0f), start);
    // A spin lasts four seconds, so two seconds is t = 0.5, where the ease is exactly one half.
    EXPECT_NEAR(SpinAngle(start, final, 2.0f), start + (final - start) * 0.5f, 1e-3f);
    // The last frame lands exactly, however far the clock overshoots.
    EXPECT_EQ(SpinAngle(start, final, 4.0f), final);
    EXPECT_EQ(SpinAngle(start, final, 4.37f), final);
    // The next spin starts from the end position, kept in (-360, 0].
    const float next = NextStartAngle(final);
    EXPECT_LE(next, 0.0f);
    EXPECT_GT(next, -360.0f);
    // Whole turns drop out: slot 2 of 11 ends at -(65.4545 + 3960), and removing the 3960 leaves
    // -65.4545.
    EXPECT_NEAR(next, -65.4545f, 1e-3f);
    // Negative and positive zero compare equal, so this checks the value and not the sign.
    EXPECT_EQ(NextStartAngle(-3960.0f), -0.0f);
}

TEST(WheelMath, ThePointerTicksOncePerSlotAndNeverOnAWheelWithoutTwoSlots) {
    std::vector<float> ten;
    for (int i = 0; i < 10; ++i)
        ten.push_back(SlotAngle(i, 10));
    // A spin from 0 to -(36 + 3960) in 4 s at 60 frames a second: one tick per 36 degrees passed.
    int ticks = 0, sector = 0;
    // Slot 1 of ten is at 36 degrees, so the spin ends at -3996.
    const float final = FinalAngle(ten[1]);
    for (int frame = 1; frame <= 240; ++frame) {
        const float angle = SpinAngle(0.0f, final, static_cast<float>(frame) / 60.0f);
        std::optional<int> index = TickIndex(angle, ten);
        ASSERT_TRUE(index.has_value());
        if (*index != sector) {
            // Adding the difference keeps the count right even if one frame crosses several
            // boundaries. Here the ease is steepest halfway, at 1.875 times the mean speed, or
            // about 31 degrees a frame, so a 36 degree slot is not jumped.
            ticks += std::abs(*index - sector);
            sector = *index;
        }
    }
    EXPECT_EQ(ticks, 111); // (36 + 3960) / 36
    // The index is the angle over the slot width, cut towards zero: -71.9 / 36 is -1.997 and gives
    // -1, while -72 is exactly two slots and gives -2.
    EXPECT_EQ(TickIndex(-71.9f, ten), -1);
    EXPECT_EQ(TickIndex(-72.0f, ten), -2);

    // Guards: no slots, one slot, or a first boundary at zero width give no ticks (and no crash).
    EXPECT_FALSE(TickIndex(-50.0f, {}).has_value());
    EXPECT_FALSE(TickIndex(-50.0f, {0.0f}).has_value());
    EXPECT_FALSE(TickIndex(-50.0f, {-36.0f, 0.0f, 36.0f}).has_value());
}

TEST_F(RewardRulesTest, TheNormalWheelPutsUsefulCardsFirstThenTheTableShuffled) {
    const std::vector<RewardModel> table = NormalTable();
    std::vector<RewardModel> slots = FillNormalWheel(*dm, table, random);
    ASSERT_EQ(slots.size(), 11u);
    EXPECT_EQ(slots[0].TargetType, REWARD_TYPE::CAR);
    EXPECT_EQ(slots[1].TargetType, REWARD_TYPE::HELMET);
    EXPECT_EQ(slots[2].TargetType, REWARD_TYPE::CHARACTER);
    // The three useful cards leave eight of the 11 slots, just enough for the eight gold entries.
    // Their order is random, so they are compared as a multiset, which would also reveal an amount
    // dealt twice.
    std::multiset<int> golds;
    for (std::size_t i = 3; i < slots.size(); ++i) {
        EXPECT_EQ(slots[i].Type, REWARD_TYPE::GOLD);
        golds.insert(slots[i].Value);
    }
    EXPECT_EQ(golds, (std::multiset<int>{50, 100, 150, 200, 250, 300, 500, 1000}));

    // Owned or complete targets drop out: with every card target of no more use, the wheel is
    // the first 11 table entries in some order.
    dm->cars.Get(4)->Unlock = true;
    // Six cards is the full price of helmet 3, so it counts as complete although it was never
    // unlocked. The bike and the rider drop out the other way, by being owned.
    dm->GetHelmet(3)->CurrentCard = 6;
    dm->GetChar(2)->Unlock = true;
    slots = FillNormalWheel(*dm, table, random);
    ASSERT_EQ(slots.size(), 11u);
    std::multiset<int> values, expected;
    // The table has exactly 11 entries, so all of them are dealt, cards included. Useless cards
    // lose their place at the front but not their place on the wheel.
    for (std::size_t i = 0; i < 11; ++i) {
        values.insert(slots[i].Value);
        expected.insert(table[i].Value);
    }
    EXPECT_EQ(values, expected);

    // More useful cards than slots: the cards alone, none of the table after them.
    std::vector<RewardModel> cards;
    for (int i = 0; i < 12; ++i)
        cards.push_back(Card(REWARD_TYPE::CAR, 2 + i % 2));
    // The twelve cards alternate between bikes 2 and 3. Repeats are kept, and the usual 11 slots
    // are no upper limit, so users of the result must go by its size.
    EXPECT_EQ(FillNormalWheel(*dm, cards, random).size(), 12u);
}

TEST(WheelFill, AnItemSpinInterleavesItsCardWithGold) {
    const RewardModel card = ItemCard(REWARD_TYPE::CAR, 4, "bike 4", "", "icon/bike");
    std::vector<RewardModel> table;
    for (int v : {50, 100, 150, 200, 300, 400})
        table.push_back(Gold(v));
    // A card among the item table's first five joins the cards and breaks the alternation: the
    // table is data, and the catalogue check keeps the first five gold.
    table.insert(table.begin() + 2, Card(REWARD_TYPE::HELMET, 1));
    // The first five entries are now 50, 100, the helmet card, 150 and 200. Four gold slots
    // alternate with the item's card, then the remaining two copies follow, and the helmet comes
    // last in slot 10.
    const std::vector<RewardModel> slots = FillItemWheel(card, table);
    std::string layout;
    for (const RewardModel& r : slots)
        layout += r.Type == REWARD_TYPE::CARD ? 'C' : 'G';
    EXPECT_EQ(layout, "CGCGCGCGCCC");
    EXPECT_EQ(slots[1].Value, 50);
    EXPECT_EQ(slots[7].Value, 200);
    EXPECT_EQ(slots[10].TargetType, REWARD_TYPE::HELMET);

    table.erase(table.begin() + 2);
    std::string full;
    for (const RewardModel& r : FillItemWheel(card, table))
        full += r.Type == REWARD_TYPE::CARD ? 'C' : 'G';
    // With five gold entries the alternation is complete: six copies of the card in the even slots
    // and gold in the odd ones. The sixth entry, 400, is not used.
    EXPECT_EQ(full, "CGCGCGCGCGC");
    EXPECT_EQ(FirstCardSlot(FillItemWheel(card, table)), 0);
}

TEST(WheelDraw, GoldWinsEquallyAndAWheelWithoutGoldStillDraws) {
    engine::Random random(5);
    std::vector<RewardModel> slots = {Card(REWARD_TYPE::CAR, 2), Gold(50), Card(REWARD_TYPE::CAR, 3),
                                      Gold(100), Gold(150)};
    std::map<int, int> wins;
    const int draws = 9000;
    for (int i = 0; i < draws; ++i)
        ++wins[DrawGoldSlot(slots, random)];
    // Counting creates a map entry for each slot drawn, so a single win of a card slot would make
    // the size more than three.
    EXPECT_EQ(wins.size(), 3u) << "only gold slots win";
    // Each of the three gold slots should win about 3000 of the 9000 draws. The margin of 300 is
    // more than six standard deviations, so chance alone hardly breaks it.
    for (int slot : {1, 3, 4})
        EXPECT_NEAR(wins[slot], draws / 3, draws / 30) << slot;

    std::vector<RewardModel> cardsOnly = {Card(REWARD_TYPE::CAR, 2), Card(REWARD_TYPE::CAR, 3)};
    for (int i = 0; i < 50; ++i) {
        // Without gold the draw falls back to any slot, so a wheel of cards still yields a valid
        // index.
        const int won = DrawGoldSlot(cardsOnly, random);
        EXPECT_TRUE(won == 0 || won == 1);
    }
    // Minus one means there is no slot to win, or no card among them, and must not be used as an
    // index.
    EXPECT_EQ(DrawGoldSlot({}, random), -1);
    EXPECT_EQ(DrawAnySlot({}, random), -1);
    EXPECT_EQ(FirstCardSlot({Gold(1)}), -1);
}

TEST_F(RewardRulesTest, WonCardsBuildTheirOwnKindOfItem) {
    // A copy, because granting may mark entries in the card catalogue and the fixture's own list
    // should stay as built.
    CustomData cards = catalogues.cards;
    struct Case {
        const char* what;
        RewardModel reward;
        bool counts;
        // A function rather than a number, so the same counter can be read before and after the
        // grant. Cases without a target return a constant 0.
        std::function<int()> count;
    };
    const Case cases[] = {
        {"bike", Card(REWARD_TYPE::CAR, 4, 2), true, [&] { return dm->cars.Get(4)->CurrentCard; }},
        {"helmet", Card(REWARD_TYPE::HELMET, 3, 2), true, [&] { return dm->GetHelmet(3)->CurrentCard; }},
        {"rider", Card(REWARD_TYPE::CHARACTER, 2, 2), true, [&] { return dm->GetChar(2)->CurrentCard; }},
        {"bike not built by cards", Card(REWARD_TYPE::CAR, 8, 2), false,
         [&] { return dm->cars.Get(8)->CurrentCard; }},
        {"no such bike", Card(REWARD_TYPE::CAR, 99, 2), false, [] { return 0; }},
        {"gold", Gold(100), false, [] { return 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = c.count();
        // The return value and the counter must agree: an accepted reward adds its Value of 2, and
        // a refused one adds nothing. Bike 8 exists but is not built by cards, so it is refused
        // just like the unknown bike 99.
        EXPECT_EQ(GrantGachaCard(*dm, &cards, c.reward), c.counts);
        EXPECT_EQ(c.count(), before + (c.counts ? 2 : 0));
    }
    // A card for an owned target marks its card catalogue entry.
    dm->cars.Get(5)->Unlock = true;
    EXPECT_TRUE(GrantGachaCard(*dm, &cards, Card(REWARD_TYPE::CAR, 5)));
    // Index 4 is the card of bike 5 and index 3 that of bike 4, which is not owned and must stay
    // unmarked.
    EXPECT_TRUE(cards.listItems[4].Unlock);
    EXPECT_FALSE(cards.listItems[3].Unlock);
}

TEST_F(RewardRulesTest, LuckyCardsDealBlueprintsForBikesNotYetOwned) {
    const std::vector<RewardModel> normal = {Gold(50), Gold(100), Gold(200)};
    bool allOwned = false;
    // allOwned is passed by reference and set by the call, so one variable is carried through the
    // whole test. Six are listed because just the bike entries count, not the helmet or the
    // character card.
    LuckyCardFill fill = FillLuckyCards(*dm, catalogues.cards, normal, 0, allOwned, random);
    EXPECT_EQ(fill.listed, 6);
    EXPECT_EQ(fill.offered.size(), 3u);
    for (const RewardModel& r : fill.offered) {
        EXPECT_EQ(r.Type, REWARD_TYPE::CARD);
        EXPECT_EQ(r.TargetType, REWARD_TYPE::CAR);
    }

    // Four of the six owned: two rewarded cards, the two bikes left.
    for (int id : {2, 3, 5, 7})
        dm->cars.Get(id)->Unlock = true;
    // With only bikes 4 and 6 left, the offer shrinks to two instead of repeating a bike. Their
    // order is random, so the IDs are compared as a set.
    fill = FillLuckyCards(*dm, catalogues.cards, normal, 0, allOwned, random);
    EXPECT_EQ(fill.owned, 4);
    ASSERT_EQ(fill.offered.size(), 2u);
    std::set<int> ids{fill.offered[0].TargetID, fill.offered[1].TargetID};
    EXPECT_EQ(ids, (std::set<int>{4, 6}));
    EXPECT_FALSE(allOwned);

    // From the eighth box the normal table joins in.
    std::set<int> seen;
    // Offers are random, so 60 fills are gathered to let each possible reward turn up. Gold is
    // stored as a negative amount, which keeps it apart from the bike IDs in the same set.
    for (int i = 0; i < 60; ++i)
        for (const RewardModel& r :
             FillLuckyCards(*dm, catalogues.cards, normal, 7, allOwned, random).offered)
            seen.insert(r.Type == REWARD_TYPE::GOLD ? -r.Value : r.TargetID);
    EXPECT_EQ(seen, (std::set<int>{4, 6, -50, -100, -200}));

    // All six owned: the normal table alone, and it stays so.
    dm->cars.Get(4)->Unlock = true;
    dm->cars.Get(6)->Unlock = true;
    // The box count is 0 again, below the eighth box, so the gold comes from all bikes being owned
    // and not from the count.
    fill = FillLuckyCards(*dm, catalogues.cards, normal, 0, allOwned, random);
    EXPECT_TRUE(allOwned);
    EXPECT_EQ(fill.offered.size(), 3u);
    for (const RewardModel& r : fill.offered)
        EXPECT_EQ(r.Type, REWARD_TYPE::GOLD);
}

TEST_F(RewardRulesTest, ATurnedLuckyCardCountsTowardsItsOwnKind) {
    // The card carries a Value of 5 but adds only one: a turned card counts as a single card
    // whatever its Value says.
    EXPECT_TRUE(CountLuckyCard(*dm, Card(REWARD_TYPE::HELMET, 3, 5)));
    EXPECT_EQ(dm->GetHelmet(3)->CurrentCard, 1);
    // The bike with the same ID is left alone.
    EXPECT_EQ(dm->cars.Get(3)->CurrentCard, 0);
    EXPECT_TRUE(CountLuckyCard(*dm, Card(REWARD_TYPE::CAR, 3)));
    EXPECT_EQ(dm->cars.Get(3)->CurrentCard, 1);
    // An unknown bike and a gold reward have no card counter to raise, so both are refused with
    // false.
    EXPECT_FALSE(CountLuckyCard(*dm, Card(REWARD_TYPE::CAR, 42)));
    EXPECT_FALSE(CountLuckyCard(*dm, Gold(50)));
}

TEST(LuckyBoard, TheRingRunsClockwiseFromTheTopLeft) {
    const engine::Vec2 tile(170.0f, 140.0f);
    const float s = 180.0f, h = 150.0f;
    // Positions are measured from the board's centre with y upwards. The step is tile size plus
    // the gap of 10, so 180 across and 150 down; four columns lie at -1.5, -0.5, 0.5 and 1.5
    // steps.
    const engine::Vec2 expected[10] = {{-1.5f * s, h},   {-0.5f * s, h},   {0.5f * s, h},  {1.5f * s, h},
                                       {1.5f * s, 0.0f}, {1.5f * s, -h},   {0.5f * s, -h}, {-0.5f * s, -h},
                                       {-1.5f * s, -h},  {-1.5f * s, 0.0f}};
    // The ring is the edge of a board four wide and three high: two rows of four and one tile on
    // each side between them.
    ASSERT_EQ(BoardTileCount(4), 10);
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE(k);
        const engine::Vec2 at = BoardTilePosition(k, 4, tile, 10.0f);
        EXPECT_FLOAT_EQ(at.x, expected[k].x);
        EXPECT_FLOAT_EQ(at.y, expected[k].y);
    }
    struct Steps {
        int result, steps;
    };
    // The marker makes three laps of 10 and then walks on to the result, so 1 takes 31 steps.
    // Result 0 takes a full fourth lap, 40 steps, instead of stopping at 30. Results outside the
    // ring are clamped: -3 counts as 0 and 25 as 9.
    for (const Steps& c : {Steps{1, 31}, Steps{0, 40}, Steps{9, 39}, Steps{-3, 40}, Steps{25, 39}}) {
        SCOPED_TRACE(c.result);
        EXPECT_EQ(BoardSteps(10, 4, c.result), c.steps);
    }
    // An empty board has nowhere to go and gives no steps.
    EXPECT_EQ(BoardSteps(0, 4, 1), 0);
}

TEST(DailyCalendar, DaysLookClaimedTodayOrLocked) {
    PlayerModel p;
    p.dayLogin = 3;
    RewardModel day;
    struct Case {
        int id;
        bool claimed;
        DailyLook look;
    };
    // With the login day at 3, earlier days look claimed and later ones locked whatever the flag
    // says. The flag matters for day 3 alone: it is open until today's reward is taken, and then
    // it looks locked, not claimed.
    for (const Case& c : {Case{1, false, DailyLook::Claimed}, Case{2, false, DailyLook::Claimed},
                          Case{3, false, DailyLook::Today}, Case{3, true, DailyLook::Locked},
                          Case{4, false, DailyLook::Locked}, Case{7, true, DailyLook::Locked}}) {
        SCOPED_TRACE(c.id);
        day.ID = c.id;
        p.dailyReward = c.claimed;
        EXPECT_EQ(LookOf(day, p), c.look);
    }
    std::vector<RewardModel> table(2);
    table[0].ID = 1;
    table[1].ID = 2;
    // The day is looked up by ID, not by position, and the result points into the table itself, so
    // it is valid only as long as the table is. A day without an entry gives null.
    EXPECT_EQ(TodaysReward(table, 2), &table[1]);
    EXPECT_EQ(TodaysReward(table, 5), nullptr);
}

TEST(DailyCalendar, TheCountdownReadsAsATimeSpan) {
    const std::int64_t second = DateTime::TicksPerSecond;
    // The fraction has seven digits, one for each tick: a second is ten million ticks, so 1234567
    // extra ticks read as .1234567.
    EXPECT_EQ(TimeSpanText((5 * 3600 + 12 * 60 + 9) * second + 1234567), "05:12:09.1234567");
    EXPECT_EQ(TimeSpanText(0), "00:00:00.0000000");
    // A countdown that has already passed reads as zero rather than as a negative time.
    EXPECT_EQ(TimeSpanText(-5 * second), "00:00:00.0000000");
    // From a full day on, the days come first with a dot: 26 hours and one second is one day, two
    // hours and one second.
    EXPECT_EQ(TimeSpanText((26 * 3600 + 1) * second), "1.02:00:01.0000000");
}

} // namespace
} // namespace game
