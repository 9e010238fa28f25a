/*
 * Covers window size, fullscreen, vsync and key handling on two video backends that need no
 * visible window. The null backend is created directly and must keep its state without any GL. The
 * offscreen backend comes from a test helper and is checked for a GL context and a framebuffer
 * that follows the window size.
 */
#include "engine/render/Video.h"

#include "tests/engine/render/GlTestContext.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(NullVideo, RunsWithoutGlAndTracksSize) {
    VideoDef def;
    def.backend = VideoBackend::Null;
    def.width = 1280;
    def.height = 720;
    VideoResult r = CreateVideo(def);
    ASSERT_TRUE(r.video) << r.error;
    Video& v = *r.video;
    EXPECT_FALSE(v.HasGl());
    EXPECT_EQ(v.DrawableSize(), (PixelSize{1280, 720}));
    v.Resize(800, 600);
    EXPECT_EQ(v.WindowSize(), (PixelSize{800, 600}));
    v.ToggleFullscreen();
    EXPECT_TRUE(v.Fullscreen());
    v.SetVsync(false);
    EXPECT_FALSE(v.Vsync());
    // Presenting must be harmless even though there is no GL context to swap.
    v.Present();
    EXPECT_STREQ(VideoBackendName(v.Backend()), "null");
}

TEST(OffscreenVideo, HasAGlContextAndAFramebufferOfTheWindowSize) {
    Video* v = testing::OffscreenVideo();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->Backend(), VideoBackend::Offscreen);
    EXPECT_TRUE(v->HasGl());
    EXPECT_EQ(v->DrawableSize(), (PixelSize{320, 180}));
    v->Present();
}

TEST(OffscreenVideo, ResizeChangesTheFramebuffer) {
    Video* v = testing::OffscreenVideo();
    ASSERT_NE(v, nullptr);
    v->Resize(400, 300);
    EXPECT_EQ(v->WindowSize(), (PixelSize{400, 300}));
    EXPECT_EQ(v->DrawableSize(), (PixelSize{400, 300}));
    // Goes back to 320 by 180, the size the test before this one expects from the same helper.
    v->Resize(320, 180);
    EXPECT_EQ(v->DrawableSize(), (PixelSize{320, 180}));
}

TEST(OffscreenVideo, F11TogglesFullscreenAndOtherKeysAreLeftAlone) {
    Video* v = testing::OffscreenVideo();
    ASSERT_NE(v, nullptr);
    // Zero initialisation leaves the repeat counter at 0, so the letter key counts as a first
    // press and is refused only because of its key code.
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_a;
    EXPECT_FALSE(v->HandleEvent(e));
    e.key.keysym.sym = SDLK_F11;
    e.key.repeat = 1;
    EXPECT_FALSE(v->HandleEvent(e)) << "key repeat must not flicker the window";
    e.key.repeat = 0;
    const bool before = v->Fullscreen();
    EXPECT_TRUE(v->HandleEvent(e));
    // The offscreen driver may refuse fullscreen; then the flag must not pretend otherwise.
    if (v->Fullscreen() != before) {
        // If the mode did change, a second press must restore it, which also leaves the video in
        // the mode it started in.
        EXPECT_TRUE(v->HandleEvent(e));
        EXPECT_EQ(v->Fullscreen(), before);
    }
}

} // namespace
} // namespace engine
