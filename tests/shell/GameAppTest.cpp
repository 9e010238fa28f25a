#include "app/GameApp.h"

#include "engine/core/Log.h"
#include "tests/engine/platform/TempFolder.h"
#include "tests/engine/render/GlTestContext.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

SDL_Event Key(Uint32 type, SDL_Keycode sym, SDL_Scancode code) {
    SDL_Event event{};
    event.type = type;
    event.key.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = sym;
    event.key.keysym.scancode = code;
    return event;
}

} // namespace

// Keys pressed while the offscreen game runs go through the game's own event loop.
TEST(GameApp, F3InTheEventLoopTogglesTheDebugOverlay) {
    // Keeps the GL driver loaded after the game closes its own video, so the leak check can read it.
    ASSERT_NE(engine::testing::OffscreenVideo(), nullptr);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    for (int press = 0; press < 2; ++press) {
        SDL_Event down = Key(SDL_KEYDOWN, SDLK_F3, SDL_SCANCODE_F3);
        SDL_Event up = Key(SDL_KEYUP, SDLK_F3, SDL_SCANCODE_F3);
        ASSERT_EQ(SDL_PushEvent(&down), 1);
        ASSERT_EQ(SDL_PushEvent(&up), 1);
    }
    test::TempFolder folder;
    game::AppOptions options;
    options.offscreen = true;
    options.seconds = 0.2;
    options.dataDir = folder.Path().string();
    engine::Log::SetConsole(false);
    engine::LogCapture log;
    EXPECT_EQ(game::RunGame(options), 0);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    EXPECT_EQ(log.Count("[DebugOverlay] shown"), 1);
    EXPECT_EQ(log.Count("[DebugOverlay] hidden"), 1);
}
