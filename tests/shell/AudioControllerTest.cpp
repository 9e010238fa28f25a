/*
 * Runs the audio controller inside a real world with a loaded profile and checks what reaches its
 * music and sound sources. A test writes the volumes into the profile, lets the fixture create the
 * controller and step one frame, and then reads the sources. Tests that compare clip times use the
 * derived fixture, whose device moves its play heads with the frames. The last two tests turn to
 * effects with a source of their own and to the object that carries the listener.
 */
#include "shell/AudioController.h"

#include "data/DataManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/platform/Settings.h"
#include "tests/data/DataFixtures.h"
#include "tests/engine/platform/TempFolder.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace engine;
using game::AudioController;

namespace {

// The real OpenAL device (ALSOFT_DRIVERS=null in the test run), a data manager with a fresh
// profile, and the controller on its first frame.
class AudioControllerTest : public ::testing::Test {
protected:
    // Reads kind when it adds the audio system, so a derived fixture has to choose the device
    // before it calls this.
    void SetUp() override {
        AudioDeviceDef audio;
        audio.kind = kind;
        world.AddSystem<AudioSystem>(audio);
        game::DataManagerDef def;
        def.catalogues = &catalogues;
        def.saveFolder = folder.Path();
        def.settings = &settings;
        // A fixed clock, so that nothing the data manager dates depends on the day of the run.
        def.clock = [] { return game::DateTime::FromUtc(2026, 12, 23, 9, 0, 0); };
        dm = world.CreateObject("DataManager")->AddComponent<game::DataManager>(def);
        dm->LoadData();
    }
    // The volumes go into the profile before the component exists, because the controller applies
    // them on its first frame. That frame has already run when the pointer is returned.
    AudioController* Controller(float music, float sound) {
        dm->_player.music = music;
        dm->_player.sound = sound;
        auto* audio = world.CreateObject("Audio")->AddComponent<AudioController>();
        Frame();
        return audio;
    }
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i)
            world.Step(1.0 / 60);
    }

    AudioDeviceDef::Kind kind = AudioDeviceDef::Kind::Output;
    game::Catalogues catalogues = game::testing::SmallCatalogues();
    test::TempFolder folder;
    Settings settings{folder / "settings.json"};
    // Declared after the catalogues, the folder and the settings, so it is destroyed first, while
    // the objects the data manager was given pointers to still exist.
    World world{"0_MainScene"};
    game::DataManager* dm = nullptr;
};

// The silent device moves its play heads on with the frames, so a restart shows in the clip time.
class AudioControllerSilentTest : public AudioControllerTest {
protected:
    void SetUp() override {
        // Has to be set before the base SetUp, which hands it to the audio system.
        kind = AudioDeviceDef::Kind::Silent;
        AudioControllerTest::SetUp();
    }
};

} // namespace

TEST_F(AudioControllerTest, FirstFrameStartsTheLoopedMusicAtTheProfileVolumes) {
    AudioController* audio = Controller(0.6f, 0.3f);
    EXPECT_TRUE(audio->MusicSource()->IsPlaying());
    EXPECT_TRUE(audio->MusicSource()->Loop());
    EXPECT_FLOAT_EQ(audio->MusicSource()->Volume(), 0.6f);
    EXPECT_FLOAT_EQ(audio->SoundSource()->Volume(), 0.3f);
}

TEST_F(AudioControllerTest, UntrustedProfileVolumesAreClampedAndNaNCountsAsFull) {
    // 7 comes down to 1 and -2 up to 0. NaN needs a row of its own: it fails every ordered
    // comparison, so a clamp built on comparisons can let it through.
    struct Case {
        float stored, used;
    } cases[] = {{0.0f, 0.0f}, {0.5f, 0.5f}, {1.0f, 1.0f}, {7.0f, 1.0f}, {-2.0f, 0.0f}, {NAN, 1.0f}};
    // The getters are static and read the profile on each call, so no controller is needed and
    // every row takes effect at once.
    for (auto c : cases) {
        dm->_player.music = c.stored;
        dm->_player.sound = c.stored;
        EXPECT_FLOAT_EQ(AudioController::PlayerMusic(), c.used) << c.stored;
        EXPECT_FLOAT_EQ(AudioController::PlayerSound(), c.used) << c.stored;
    }
}

TEST_F(AudioControllerTest, MusicAtZeroStaysSilentAtEveryScale) {
    AudioController* audio = Controller(0.0f, 1.0f);
    // The scale multiplies the profile volume, so a player who turned the music off hears none at
    // full scale or at half.
    for (float scale : {1.0f, 0.5f}) {
        audio->ScaleMusic(scale);
        EXPECT_FLOAT_EQ(audio->MusicSource()->Volume(), 0.0f);
    }
    // Resuming sets the volume again, which must not bring muted music back.
    audio->PauseAllSound(true);
    audio->ResumeSound();
    EXPECT_FLOAT_EQ(audio->MusicSource()->Volume(), 0.0f);
}

TEST_F(AudioControllerSilentTest, ASecondClickRestartsTheSound) {
    AudioController* audio = Controller(1.0f, 1.0f);
    audio->Click();
    // The clip has to outlast one and a half frames, 0.025 s. A shorter one could end within the
    // next frame, and its play head would then say nothing about a restart.
    ASSERT_GT(audio->SoundSource()->Clip()->Duration(), 1.5f / 60);
    Frame(1);
    float into = audio->SoundSource()->Time();
    EXPECT_GT(into, 0.0f);
    audio->Click();
    // A restart puts the play head back behind the point it had reached; a click that was ignored
    // would leave it there or further on.
    EXPECT_LT(audio->SoundSource()->Time(), into);
    EXPECT_TRUE(audio->SoundSource()->IsPlaying());
}

TEST_F(AudioControllerTest, PausingTheEffectsKeepsTheMusicAndResumingKeepsTheLevelScale) {
    AudioController* audio = Controller(0.8f, 1.0f);
    // With false only the effects fall silent, through the volume of their source; with true,
    // further down, the music stops as well.
    audio->PauseAllSound(false);
    EXPECT_TRUE(audio->MusicSource()->IsPlaying());
    EXPECT_FLOAT_EQ(audio->SoundSource()->Volume(), 0.0f);
    audio->ResumeSound();
    EXPECT_TRUE(audio->MusicSource()->IsPlaying());
    EXPECT_FLOAT_EQ(audio->MusicSource()->Volume(), 0.8f);

    // In a level the music plays at half; after an ad it is still at half.
    audio->ScaleMusic(0.5f);
    audio->PauseAllSound(true);
    EXPECT_FALSE(audio->MusicSource()->IsPlaying());
    audio->ResumeSound();
    EXPECT_TRUE(audio->MusicSource()->IsPlaying());
    // The profile's 0.8 times the level's 0.5: the scale has to survive the pause, or the music
    // would come back at 0.8.
    EXPECT_FLOAT_EQ(audio->MusicSource()->Volume(), 0.4f);
}

TEST_F(AudioControllerSilentTest, BackGroundStartsMusicOnlyWhenNoneIsPlaying) {
    AudioController* audio = Controller(1.0f, 1.0f);
    // Ten frames move the play head well off zero, so a restart by BackGround would show as a
    // smaller time.
    Frame(10);
    float into = audio->MusicSource()->Time();
    audio->BackGround();
    EXPECT_GE(audio->MusicSource()->Time(), into);
    audio->MusicSource()->Stop();
    audio->BackGround();
    EXPECT_TRUE(audio->MusicSource()->IsPlaying());
}

TEST_F(AudioControllerTest, WithoutADataManagerEverythingIsSilent) {
    // The getters have to cope without a data manager. The frame after it lets the destruction
    // finish before they look for one.
    World::Destroy(&dm->GetObject());
    Frame();
    EXPECT_EQ(AudioController::PlayerMusic(), 0.0f);
    EXPECT_EQ(AudioController::PlayerSound(), 0.0f);
}

TEST_F(AudioControllerTest, SoundFxPlaysOnItsOwnSourceWhenItHasOne) {
    AudioController* audio = Controller(1.0f, 1.0f);
    Object* o = world.CreateObject("Coin");
    auto* own = o->AddComponent<SoundSource>();
    auto* fx = o->AddComponent<game::SoundFx>();
    fx->clip = "sfx/coin";
    fx->Play();
    EXPECT_TRUE(own->Source().IsPlaying());
    // The shared source stays idle, so an effect with its own source does not cut off a click that
    // is playing.
    EXPECT_FALSE(audio->SoundSource()->IsPlaying());
}

TEST_F(AudioControllerTest, TheListenerFollowsItsTargetAndOutlivesIt) {
    {
        // No holder exists yet, so the call has nothing to move and must report that instead of
        // failing on a null instance.
        LogCapture log;
        game::AudioListenerTarget::LookTarget(nullptr);
        EXPECT_TRUE(log.Contains("AudioListenerTarget")) << "the error names the missing holder";
    }
    auto* holder = world.CreateObject("Listener")->AddComponent<game::AudioListenerTarget>();
    // A scene that brings a holder of its own: it is ignored, and its object stays whole.
    world.CreateObject("SceneCamera")->AddComponent<game::AudioListenerTarget>();
    Frame();
    Object* sceneCamera = world.FindObject("SceneCamera");
    ASSERT_NE(sceneCamera, nullptr);
    EXPECT_FALSE(sceneCamera->IsDestroyed());
    EXPECT_EQ(sceneCamera->GetComponent<AudioListener>(), nullptr) << "one listener, on the first holder";
    EXPECT_EQ(game::AudioListenerTarget::Instance(), holder);
    Object* rider = world.CreateObject("Rider");
    rider->SetPosition({4.0f, 2.0f, 0.0f});
    game::AudioListenerTarget::LookTarget(rider);
    // Moved again after LookTarget, to show that the holder follows the rider each frame and did
    // not just copy its position once.
    rider->SetPosition({10.0f, 3.0f, 0.0f});
    Frame();
    EXPECT_EQ(holder->GetObject().Position(), Vec3(10.0f, 3.0f, 0.0f));
    World::Destroy(rider);
    Frame(2);
    ASSERT_EQ(game::AudioListenerTarget::Instance(), holder);
    // With the rider destroyed, the target reads as null and the holder stays at the last place it
    // followed to, so the listener is not lost with its target.
    EXPECT_EQ(holder->Target(), nullptr);
    EXPECT_EQ(holder->GetObject().Position(), Vec3(10.0f, 3.0f, 0.0f));
}
