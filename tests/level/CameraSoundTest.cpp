/*
 * Feeds speeds by hand into the follow camera and the bike sound and checks how each smooths them:
 * the camera by a mean over a fixed number of samples, the sound by easing its pitch over time. No
 * frames are stepped, so the results depend on nothing but the values passed in.
 */
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "level/JX_BikeSound.h"
#include "level/JX_CameraFollow.h"

#include <gtest/gtest.h>

using game::JX_BikeSound;
using game::JX_CameraFollow;

TEST(JX_CameraFollow, PullsBackWithTheMeanSpeedOfTheLastThirtySamples) {
    JX_CameraFollow follow;
    EXPECT_EQ(follow.Offset(), engine::Vec3(0, 1, -3.5f));
    for (int i = 0; i < JX_CameraFollow::Samples; ++i)
        follow.AddSample({13.0f, 0.0f});
    EXPECT_NEAR(follow.Offset().y, 2.0f, 1e-5f);
    EXPECT_NEAR(follow.Offset().z, -5.5f, 1e-5f);
    // A sudden stop eases in over the samples rather than snapping.
    float previous = follow.Offset().z;
    // Each zero pushes one 13 out of the window, so the mean drops a little every time and reaches
    // 0 only with the last sample.
    for (int i = 1; i <= JX_CameraFollow::Samples; ++i) {
        follow.AddSample({0.0f, 0.0f});
        EXPECT_GT(follow.Offset().z, previous) << i;
        previous = follow.Offset().z;
    }
    EXPECT_NEAR(previous, -3.5f, 1e-5f);
}

TEST(JX_BikeSound, PitchFollowsSpeedAndFreezesAfterACrash) {
    engine::World world;
    auto* sound = world.CreateObject("Bike")->AddComponent<JX_BikeSound>();
    sound->Step(8.0f, 16.0f, false, 0.02f);
    EXPECT_FLOAT_EQ(sound->Pitch(), 1.375f) << "a 0.02 s step reaches the target at once";
    EXPECT_TRUE(sound->Playing());
    // 0.005 s is a quarter of the 0.02 s that covers the whole gap, so the pitch goes a quarter of
    // the way from 1.375 to 2, to 1.53125.
    sound->Step(16.0f, 16.0f, false, 0.005f);
    EXPECT_FLOAT_EQ(sound->Pitch(), 1.375f + (2.0f - 1.375f) * 0.25f);
    float pitch = sound->Pitch(), volume = sound->Volume();
    // With the crash flag set, the speed of 0 is not taken up: pitch and volume keep their last
    // values.
    sound->Step(0.0f, 16.0f, true, 0.02f);
    EXPECT_EQ(sound->Pitch(), pitch);
    EXPECT_EQ(sound->Volume(), volume);
    // With the sound setting at zero the engine is silent but keeps running.
    sound->PlayerSound = 0.0f;
    sound->Step(12.0f, 16.0f, false, 0.02f);
    EXPECT_EQ(sound->Volume(), 0.0f);
    EXPECT_TRUE(sound->Playing());
}
