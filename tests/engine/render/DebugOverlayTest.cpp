/*
 * Tests the debug overlay first as plain state and then on screen. Key events, frame times, log
 * lines and panels are fed in directly and read back without a window. The last test draws on an
 * offscreen GL context and compares the window's pixels with the renderer's captured frame.
 */
#include "engine/render/DebugOverlay.h"

#include "engine/render/Batch2D.h"
#include "engine/render/Renderer.h"
#include "tests/engine/render/GlTestContext.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

namespace engine {
namespace {

// Builds a key-down event as SDL would send it; a nonzero repeat marks the auto-repeat of a held
// key.
SDL_Event Key(SDL_Keycode key, int repeat = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.repeat = static_cast<Uint8>(repeat);
    return e;
}

TEST(DebugOverlay, F3TogglesItAndOtherKeysPassThrough) {
    DebugOverlay overlay;
    EXPECT_FALSE(overlay.Visible());
    EXPECT_FALSE(overlay.HandleEvent(Key(SDLK_SPACE)));
    // An auto-repeat of F3 is neither consumed nor acted on, otherwise holding the key would make
    // the overlay flicker.
    EXPECT_FALSE(overlay.HandleEvent(Key(SDLK_F3, 1)));
    EXPECT_FALSE(overlay.Visible());
    EXPECT_TRUE(overlay.HandleEvent(Key(SDLK_F3)));
    EXPECT_TRUE(overlay.Visible());
    EXPECT_TRUE(overlay.HandleEvent(Key(SDLK_F3)));
    EXPECT_FALSE(overlay.Visible());
}

TEST(DebugOverlay, KeepsABoundedHistoryOfFramesAndLogLines) {
    DebugOverlay overlay;
    for (int i = 0; i < DebugOverlay::FrameHistory + 50; ++i) {
        // The first 50 frames last 1 s and the rest 0.02 s. Exactly those 50 must drop out of the
        // history: the average is then 20 ms, and a single slow frame left behind would raise it.
        overlay.RecordFrame(i < 50 ? 1.0f : 0.02f);
    }
    EXPECT_EQ(overlay.FrameTimes().size(), size_t(DebugOverlay::FrameHistory));
    EXPECT_NEAR(overlay.AverageFrameMs(), 20.0f, 1e-3f);
    // Keeps the test output quiet; the overlay must still receive the lines with the console off.
    Log::SetConsole(false);
    for (size_t i = 0; i < DebugOverlay::LogHistory + 5; ++i) {
        Log::Info("[Test] line " + std::to_string(i));
    }
    Log::SetConsole(true);
    auto lines = overlay.LogLines();
    ASSERT_EQ(lines.size(), DebugOverlay::LogHistory);
    // The loop ends at index LogHistory + 4, so that line must be the newest, with the "I " prefix
    // for its level.
    EXPECT_EQ(lines.back(), "I [Test] line " + std::to_string(DebugOverlay::LogHistory + 4));
}

TEST(DebugOverlay, PanelsAreReplacedByName) {
    DebugOverlay overlay;
    overlay.AddPanel("Objects", [] {});
    overlay.AddPanel("Scenes", [] {});
    // Reusing a name replaces the panel, so three calls leave two panels.
    overlay.AddPanel("Objects", [] {});
    EXPECT_EQ(overlay.PanelCount(), 2u);
    overlay.RemovePanel("Objects");
    EXPECT_EQ(overlay.PanelCount(), 1u);
}

TEST(DebugOverlay, ShownOnTheWindowButAbsentFromTheScreenshot) {
    Video* video = testing::OffscreenVideo();
    ASSERT_NE(video, nullptr);
    DebugOverlay overlay;
    ASSERT_TRUE(overlay.Attach(*video));
    overlay.SetVisible(true);
    overlay.RecordFrame(0.016f);
    Renderer renderer;
    GlyphAtlas atlas(256);
    Batch2D ui(atlas);
    const PixelSize size = video->DrawableSize();
    renderer.BeginFrame(size.width, size.height);
    // An opaque black background, so any brightness found later comes from the overlay.
    ui.FillRect({0, 0, float(size.width), float(size.height)}, Fill(glm::vec4(0, 0, 0, 1)));
    renderer.RenderUi(ui);
    renderer.EndFrame();
    // Drawn after EndFrame, when the renderer's own frame is complete. This order is what keeps
    // the overlay out of the captured image.
    overlay.Render(size.width, size.height);
    Image window = DebugOverlay::ReadWindowPixels(size.width, size.height);
    Image shot = renderer.CaptureFrame();
    // The overlay window sits at the top-left: the window shows it, the kept frame stays black.
    EXPECT_GT(int(window.At(60, 40).x) + window.At(60, 40).y + window.At(60, 40).z, 30);
    EXPECT_EQ(shot.At(60, 40), glm::u8vec4(0, 0, 0, 255));
}

} // namespace
} // namespace engine
