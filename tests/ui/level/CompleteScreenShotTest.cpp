// The complete screen drawn offscreen at the end of its count, over a sky-and-hills backdrop, and
// written to complete-screen.png in the test output folder to be looked at.

#include "data/DataManager.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Settings.h"
#include "engine/render/RenderSystem.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIBuilder.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UISystem.h"
#include "level/GameSetting.h"
#include "level/LevelController.h"
#include "level/ScoreText.h"
#include "shell/UIManager.h"
#include "tests/data/DataFixtures.h"
#include "tests/platform/TempFolder.h"
#include "tests/render/GlTestContext.h"
#include "ui/level/LevelScreens.h"
#include "ui/level/UIComplete.h"
#include "ui/level/UIFail.h"
#include "ui/level/UIPause.h"
#include "ui/level/UISetting.h"
#include "ui/level/UISkipLevel.h"
#include "ui/level/UITimeUp.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

Vec2 WindowPoint(UISystem& ui, RectTransform& rect) {
    Vec2 c = rect.CanvasRect().Center();
    float scale = ui.PixelSize().y / 1080.0f;
    return {c.x * scale, ui.WindowSize().y - c.y * scale};
}

TEST(CompleteScreenShot, TheCountedScreenLooksFinished) {
    Log::SetConsole(false);
    setenv("MESA_GL_VERSION_OVERRIDE", "3.3", 0);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    VideoDef vdef;
    vdef.backend = VideoBackend::Offscreen;
    vdef.width = 960;
    vdef.height = 540;
    vdef.vsync = false;
    // Kept to the end of the run like the shared test context, so the leak checker can still name
    // the GL driver's own allocations.
    static Video* kept = CreateVideo(vdef).video.release();
    ASSERT_NE(kept, nullptr);
    Video& video = *kept;

    test::TempFolder folder;
    Settings settings(folder / "settings.json");
    game::Catalogues catalogues = game::testing::SmallCatalogues();
    {
        World world;
        world.AddSystem<TweenSystem>();
        auto* render = world.AddSystem<RenderSystem>(video);
        render->SetKeepFrame(true);
        ASSERT_NE(render->GetRenderer(), nullptr);
        UISystemDef udef;
        udef.root = engine::testing::SourceRoot();
        auto* ui = world.AddSystem<UISystem>(udef);
        ui->AttachTo(*render);
        ui->SetScreenSize({960.0f, 540.0f});

        game::DataManagerDef def;
        def.catalogues = &catalogues;
        def.saveFolder = folder.Path();
        def.saveName = "game";
        def.settings = &settings;
        def.clock = [] { return game::DateTime::FromUtc(2026, 12, 23, 9, 0, 0); };
        auto* dm = world.CreateObject("DataManager")->AddComponent<game::DataManager>(def);
        dm->LoadData();
        dm->_player.currentLevel = 3;
        dm->_player.completeCount = 4;
        dm->CurrentLevel()->BaseGold = 300;
        auto* controller = world.CreateObject("LevelController")->AddComponent<game::LevelController>();
        game::LevelSelection selection;
        selection.ID = 3;
        selection.BaseTime = 30;
        controller->SetLevel(selection);
        controller->FlipCount = 4;
        controller->CoinCollected = 12;
        // A finished run: 31.4 s on a 30 s course earns three stars (up to 35 s).
        controller->timeLevel = controller->Time = 31.4f;
        controller->Star = 3;

        // The stored quality goes onto the renderer.
        dm->_player.quality = 1;
        game::GameSetting::ApplyStoredQuality(world);
        EXPECT_EQ(render->GetRenderer()->MsaaSamples(), 1);
        dm->_player.quality = 3;
        game::GameSetting::ApplyStoredQuality(world);
        EXPECT_EQ(render->GetRenderer()->MsaaSamples(), 4);

        UIBuilder b(world, ui->GetSkin());
        Object* canvasObject = world.CreateObject("Canvas");
        canvasObject->AddComponent<RectTransform>();
        auto* canvas = canvasObject->AddComponent<Canvas>();
        canvas->referenceResolution = {1920.0f, 1080.0f};
        // The course behind: sky, far hills and the ground.
        Object* sky = b.Node(canvasObject, "Sky");
        sky->GetComponent<RectTransform>()->Stretch();
        UIImage* skyImage = b.Fill(sky, "accent");
        skyImage->color = Vec4(0.45f, 0.68f, 0.93f, 1.0f);
        skyImage->style.gradientBottom = Vec4(0.86f, 0.9f, 0.88f, 1.0f);
        for (int i = 0; i < 5; ++i) {
            Object* hill =
                b.Node(canvasObject, "Hill", {0.0f, 0.0f}, {900.0f, 700.0f}, {200.0f + 420.0f * i, -120.0f});
            UIImage* h = b.Fill(hill, "good");
            h->color = Vec4(0.28f + 0.03f * i, 0.55f, 0.3f, 1.0f);
            h->style.circle = true;
        }
        Object* manager = b.Node(canvasObject, "UIManager");
        manager->GetComponent<RectTransform>()->Stretch();
        Object* popups = b.Node(manager, "Popups");
        popups->GetComponent<RectTransform>()->Stretch();
        manager->AddComponent<game::UIManager>();
        game::LevelScreensBuilt screens = game::BuildLevelScreens(b, popups);

        game::UIManager::ShowPopup<game::UIComplete>(true);
        // Coarse frames keep the software renderer quick; the count runs on the same clock.
        for (int i = 0; i < 20 * 7; ++i)
            world.Step(1.0 / 20.0);
        ASSERT_TRUE(screens.complete->btnNext->ActiveSelf());
        EXPECT_EQ(screens.complete->Counter(3)->Value(), 770);

        Image frame = render->GetRenderer()->CaptureFrame();
        ASSERT_EQ(frame.width, 960);
        const std::string path = ::testing::TempDir() + "complete-screen.png";
        EXPECT_EQ(SavePng(frame, path), "");
        std::printf("complete screen written to %s\n", path.c_str());

        // Every lit star is drawn in gold at its slot, the Next button in the accent colour.
        for (int i = 0; i < 3; ++i) {
            Vec2 at = WindowPoint(*ui, *screens.complete->Stars->Child(i)->GetComponent<RectTransform>());
            glm::u8vec4 c = frame.At(static_cast<int>(at.x), static_cast<int>(at.y));
            EXPECT_GT(c.x, 200) << "star " << i;
            EXPECT_GT(c.y, 160) << "star " << i;
            EXPECT_LT(c.z, 140) << "star " << i;
        }
        Vec2 next = WindowPoint(*ui, screens.complete->nextButton->GetRect());
        glm::u8vec4 n = frame.At(static_cast<int>(next.x) - 60, static_cast<int>(next.y) + 14);
        EXPECT_GT(n.x, 200);
        EXPECT_LT(n.z, 120);
        // The run's time and the star times read beside the stars.
        EXPECT_EQ(screens.complete->txtFinishTime->Text(), "00:31:40");
        EXPECT_EQ(screens.complete->txtTime3Star->Text(), "00:35:00");
        EXPECT_EQ(screens.complete->txtTime2Star->Text(), "00:50:00");
        EXPECT_EQ(screens.complete->txtInAll->Text(), "With the X3 reward: 3,080 gold in all");

        // The pause screen with the focus on Restart, as a player on keys sees it.
        screens.complete->GetObject().SetActive(false);
        screens.pause->Show();
        for (int f = 0; f < 20; ++f)
            world.Step(1.0 / 20.0);
        ui->Navigation().SetFocus(screens.pause->btnRestart);
        world.Step(1.0 / 20.0);
        Image pause = render->GetRenderer()->CaptureFrame();
        const std::string pausePath = ::testing::TempDir() + "pause-screen.png";
        EXPECT_EQ(SavePng(pause, pausePath), "");
        std::printf("pause screen written to %s\n", pausePath.c_str());
        // The ring sits just outside the focused button's edge, in the focus colour.
        RectTransform& restart = screens.pause->btnRestart->GetRect();
        Vec2 centre = WindowPoint(*ui, restart);
        const float half = restart.CanvasRect().Height() * 0.5f * ui->PixelSize().y / 1080.0f;
        glm::u8vec4 ring = pause.At(static_cast<int>(centre.x), static_cast<int>(centre.y - half - 4.0f));
        EXPECT_GT(ring.x, 180);
        EXPECT_GT(ring.y, 150);
        // Nothing rings the other buttons.
        RectTransform& home = screens.pause->btnHome->GetRect();
        Vec2 homeCentre = WindowPoint(*ui, home);
        glm::u8vec4 clear =
            pause.At(static_cast<int>(homeCentre.x), static_cast<int>(homeCentre.y - half - 4.0f));
        EXPECT_LT(clear.y, 150);
        EXPECT_TRUE(screens.pause->keyHelp->ActiveInHierarchy());
        screens.pause->GetObject().SetActive(false);
        // Pictures of the other screens for a look, when asked for.
        if (std::getenv("CRESTLINE_SCREEN_PICTURES")) {
            game::PopupBase* others[] = {screens.fail, screens.timeUp, screens.pause, screens.setting,
                                         screens.skip};
            const char* names[] = {"fail", "timeup", "pause", "setting", "skip"};
            for (int i = 0; i < 5; ++i) {
                screens.complete->GetObject().SetActive(false);
                for (game::PopupBase* p : others)
                    p->GetObject().SetActive(false);
                others[i]->Show();
                for (int f = 0; f < 80; ++f)
                    world.Step(1.0 / 20.0);
                Image shot = render->GetRenderer()->CaptureFrame();
                SavePng(shot, ::testing::TempDir() + "screen-" + names[i] + ".png");
            }
        }
        for (game::PopupBase* p :
             std::initializer_list<game::PopupBase*>{screens.complete, screens.fail, screens.timeUp,
                                                     screens.pause, screens.setting, screens.skip})
            game::UIManager::Unregister(p);
    }
}

} // namespace
