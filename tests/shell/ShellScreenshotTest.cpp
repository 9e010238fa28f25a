// The loading screen and the garage screen as the player sees them, rendered offscreen through the
// real boot. The pictures are written to the temp folder for a look; the checks pick out the
// parts that must be there.

#include "engine/input/InputSystem.h"
#include "engine/render/Image.h"
#include "engine/ui/Selectable.h"
#include "shell/UIGarage.h"
#include "shell/UIManager.h"
#include "tests/engine/render/GlTestContext.h"
#include "tests/shell/ShellTestWorld.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace engine;
using shelltest::ShellTestWorld;
using shelltest::ShellWorldDef;

namespace {

constexpr int Width = 960;
constexpr int Height = 540;

// The skin's accent: a warm orange.
bool IsAccent(glm::u8vec4 c) {
    return c.x > 200 && c.y > 100 && c.y < 190 && c.z < 110;
}
bool IsBright(glm::u8vec4 c) {
    return c.x > 200 && c.y > 200 && c.z > 200;
}
int CountIn(const Image& img, int x0, int y0, int x1, int y1, bool (*test)(glm::u8vec4)) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += test(img.At(x, y)) ? 1 : 0;
    return n;
}
std::string ShotPath(const std::string& name) {
    auto folder = std::filesystem::temp_directory_path() / "crestline-shots";
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}

// The boot drawn offscreen at 960 x 540, with no network.
ShellWorldDef OffscreenDef() {
    ShellWorldDef def;
    def.network = NetworkReachability::NotReachable;
    def.video = engine::testing::OffscreenVideo();
    if (def.video)
        def.video->Resize(Width, Height);
    return def;
}

} // namespace

TEST(ShellScreenshot, LoadingScreenThenGarage) {
    ShellWorldDef def = OffscreenDef();
    ASSERT_NE(def.video, nullptr);
    ShellTestWorld game(def);
    game.LoadMainScene();

    game.RunFor(1.0);
    Image loading = game.render->GetRenderer()->CaptureFrame();
    ASSERT_EQ(loading.width, Width);
    EXPECT_EQ(SavePng(loading, ShotPath("loading.png")), "");
    // The title in the middle, the full bar near the bottom.
    EXPECT_GT(CountIn(loading, Width / 4, Height / 2 - 60, Width * 3 / 4, Height / 2 + 30, IsBright), 500);
    EXPECT_GT(CountIn(loading, Width / 4, Height - 100, Width * 3 / 4, Height - 70, IsAccent), 2000);

    ASSERT_TRUE(game.RunUntil([&] { return game.GarageShown(); }, 5.0));
    game.RunFor(1.0);
    Image garage = game.render->GetRenderer()->CaptureFrame();
    EXPECT_EQ(SavePng(garage, ShotPath("garage.png")), "");
    // The drive button at the bottom right, the stand's glowing rim in the middle.
    EXPECT_GT(CountIn(garage, Width * 3 / 5, Height * 3 / 4, Width - 20, Height - 10, IsAccent), 4000);
    EXPECT_GT(CountIn(garage, Width / 4, Height / 2, Width * 3 / 4, Height * 4 / 5, IsAccent), 1000);
    // Where the loading bar was, between the course chip and the drive button.
    EXPECT_LT(CountIn(garage, 370, Height - 100, 590, Height - 80, IsAccent), 100)
        << "the loading bar has gone";
}

// The focus ring colour of the skin, a pale gold (the gold of the amounts is deeper).
static bool IsFocus(glm::u8vec4 c) {
    return c.x > 230 && c.y > 200 && c.z > 105 && c.z < 190;
}

TEST(ShellScreenshot, TheGarageShowsWhereTheKeysAre) {
    ShellWorldDef def = OffscreenDef();
    ASSERT_NE(def.video, nullptr);
    ShellTestWorld game(def);
    Input& input = game.world->GetSystem<InputSystem>()->Get();
    game.LoadMainScene();
    ASSERT_TRUE(game.RunUntil([&] { return game.GarageShown(); }, 5.0));
    game.RunFor(0.5);
    game::UIGarage* garage = game::UIManager::GetUI<game::UIGarage>();
    // The settings button, left of the gold chip at the top right.
    const int x0 = 620, y0 = 32, x1 = 686, y1 = 102;
    Image before = game.render->GetRenderer()->CaptureFrame();
    EXPECT_LT(CountIn(before, x0, y0, x1, y1, IsFocus), 30) << "no ring before a key is used";
    auto key = [&](SDL_Scancode k) {
        input.InjectKey(k, true);
        game.Step();
        input.InjectKey(k, false);
        game.Step();
    };
    key(SDL_SCANCODE_UP); // the first key shows the focus on Drive
    EXPECT_EQ(game.ui->Navigation().Focused(), garage->driveButton);
    key(SDL_SCANCODE_UP);
    EXPECT_EQ(game.ui->Navigation().Focused(), garage->settingsButton);
    game.RunFor(0.2);
    Image focused = game.render->GetRenderer()->CaptureFrame();
    EXPECT_EQ(SavePng(focused, ShotPath("garage-focus.png")), "");
    EXPECT_GT(CountIn(focused, x0, y0, x1, y1, IsFocus), 120) << "a ring around the settings button";
}
