/*
 * Checks the two things the loading screen waits for before it hands over: a full bar and a
 * finished boot. Without the opening ads the bar needs 30 s, so the boot is long done; when the
 * ads event is raised the bar runs ahead and the boot decides. The tips turn on their own timer
 * meanwhile.
 */
#include "shell/UILoading.h"

#include "tests/sdk/ServiceStandIns.h"
#include "tests/shell/ShellTestWorld.h"

#include <gtest/gtest.h>

using namespace engine;
using shelltest::ShellTestWorld;

namespace {

// Consent that never comes back: the opening ads are never loaded unless a test says so.
class UILoadingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Goes in before the scene loads, so loading starts with a consent step that drops its
        // callback.
        sdktest::Install(*game.world, std::make_unique<sdktest::ConsentFn>([](std::function<void()>) {}));
        game.LoadMainScene();
    }
    ShellTestWorld game;
};

} // namespace

TEST_F(UILoadingTest, AdsReadyAfterOneSecondFillTheBarInAboutSixTenthsThenItWaitsForTheBoot) {
    game.RunFor(1.0);
    EXPECT_NEAR(game.loading()->FillAmount(), 1.0f / 30.0f, 0.01f);
    sdk::Services::Of(*game.world).GetBannerAds().OnFirstAdsLoaded.Raise();
    EXPECT_FLOAT_EQ(game.loading()->TargetLoad(), 1.0f);
    ASSERT_TRUE(game.RunUntil([&] { return game.loading()->FillAmount() >= 1.0f; }, 2.0));
    // The bar stood at 1/30 after 1 s. The other 29/30 at 50/30 of a bar per second take 29/50 =
    // 0.58 s, so it is full at about 1.58 s.
    EXPECT_NEAR(game.Since(), 1.0 + 29.0 / 50.0, 0.05);
    EXPECT_FALSE(game.loading()->HandedOver());
    ASSERT_TRUE(game.RunUntil([&] { return game.loading()->HandedOver(); }, 3.0));
    EXPECT_NEAR(game.Since(), game.route()->CheckUpdateTime(), 2.0 / 60)
        << "hands over once the boot is done";
    EXPECT_FALSE(game.loading()->TimerLoad());
}

TEST_F(UILoadingTest, WithoutTheOpeningAdsTheBarTakesTheFullThirtySeconds) {
    ASSERT_TRUE(game.RunUntil([&] { return game.loading()->HandedOver(); }, 40.0));
    EXPECT_NEAR(game.Since(), 30.0, 0.05);
    ASSERT_TRUE(game.RunUntil([&] { return game.GarageShown(); }, 1.0));
}

TEST_F(UILoadingTest, TipsChangeEveryTwoAndAHalfSecondsInTurn) {
    const int count = static_cast<int>(game.loading()->lstTip.size());
    ASSERT_GT(count, 1);
    // Reading 0.1 s after the start keeps the later reads, at 2.6 s and beyond, clear of the
    // moment a tip changes.
    game.RunFor(0.1);
    int first = game.loading()->TipIndex();
    game.RunFor(2.5);
    EXPECT_EQ(game.loading()->TipIndex(), (first + 1) % count);
    game.RunFor(2.5 * count);
    EXPECT_EQ(game.loading()->TipIndex(), (first + 1) % count) << "round the list and back";
}
