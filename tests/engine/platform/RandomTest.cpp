/*
 * Pins down the seeded number generator: its exact sequence, its integer ranges without the upper
 * end and its float ranges with both ends. Each test seeds its own generator, so a run gives the
 * same numbers every time.
 */
#include "engine/platform/Random.h"

#include <array>
#include <climits>
#include <gtest/gtest.h>

using engine::Random;

TEST(Random, SameSeedSameSequenceOnEveryMachine) {
    Random a(42), b(42);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(a.NextUInt(), b.NextUInt());
    // Seeding again must drop the state left by the hundred draws above, or the pinned numbers
    // would not match.
    a.Seed(2024);
    // Pinned values: recorded runs and generated opponents rely on the sequence never changing
    // with the compiler or the standard library.
    std::array<int, 5> got{};
    for (int& v : got)
        v = a.Range(1, 100);
    EXPECT_EQ(got, (std::array<int, 5>{19, 50, 32, 31, 26}));
    EXPECT_EQ(Random(1).NextUInt(), 1213301382u);
    EXPECT_NE(Random(1).NextUInt(), Random(2).NextUInt());
}

TEST(Random, IntRangeExcludesMaxAndCoversEveryValue) {
    Random random(7);
    std::array<int, 5> seen{};
    // 5000 draws over the values 1 to 5 average 1000 each, so the floor of 800 leaves room for
    // normal spread.
    for (int i = 0; i < 5000; ++i) {
        int v = random.Range(1, 6);
        ASSERT_GE(v, 1);
        ASSERT_LT(v, 6);
        ++seen[v - 1];
    }
    for (int count : seen)
        EXPECT_GT(count, 800) << "roughly uniform";
}

TEST(Random, IntRangeEdges) {
    Random random(9);
    EXPECT_EQ(random.Range(5, 5), 5) << "empty range gives its start";
    EXPECT_EQ(random.Range(5, 2), 5) << "reversed range gives its start";
    EXPECT_EQ(random.Range(-3, -2), -3);
    for (int i = 0; i < 1000; ++i) {
        // The width of this range is 4294967295, which does not fit in an int, so computing it in
        // int would overflow.
        int v = random.Range(INT_MIN, INT_MAX);
        EXPECT_LT(v, INT_MAX);
    }
}

TEST(Random, FloatRangeIncludesBothEndsInEitherOrder) {
    Random random(11);
    for (int i = 0; i < 2000; ++i) {
        float v = random.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        // The larger end comes first here; the result must still lie between -1.5 and 2.5.
        float r = random.Range(2.5f, -1.5f);
        ASSERT_GE(r, -1.5f);
        ASSERT_LE(r, 2.5f);
    }
    EXPECT_EQ(random.Range(3.0f, 3.0f), 3.0f);
}
