#include "app/GameApp.h"

#include "analytics/AnalyticsSetup.h"
#include "app/GameWorld.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Settings.h"
#include "engine/platform/WebSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Video.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/UISystem.h"
#include "level/LevelBenchmark.h"
#include "sdk/Services.h"
#include "sdk/ads/AdNetwork.h"
#include "shell/StartupContent.h"
#include "ui/startup/StoreLinks.h"

#include <SDL.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace game {

using namespace engine;

namespace {

constexpr double FixedFrame = 1.0 / 60.0;
constexpr const char* WindowWidthKey = "window.width";
constexpr const char* WindowHeightKey = "window.height";
constexpr const char* FullscreenKey = "window.fullscreen";

// The window's size and fullscreen state, kept in the stored settings as the player changes them
// (not at quit: closing the window saves nothing).
void RememberWindow(Video& video) {
    Settings& settings = Settings::Shared();
    PixelSize size = video.WindowSize();
    if (!video.Fullscreen() && size.width > 0 && size.height > 0) {
        settings.SetInt(WindowWidthKey, size.width);
        settings.SetInt(WindowHeightKey, size.height);
    }
    settings.SetInt(FullscreenKey, video.Fullscreen() ? 1 : 0);
    FileResult saved = settings.Save();
    if (!saved.Ok())
        Log::Warning("[GameApp] Window settings not saved: " + saved.message);
}

} // namespace

void DispatchInputEvent(const SDL_Event& event, RenderSystem& render, Input& input) {
    if (render.Overlay().HandleEvent(event))
        return;
    input.HandleEvent(event);
}

bool HaveDisplay() {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (display && *display) || (wayland && *wayland);
}

const char* NoDisplayHelp() {
    return "crestline: no display found.\n"
           "  Run offscreen:  crestline --offscreen --seconds 10 --screenshot shot.png\n"
           "  Run headless:   crestline --headless --seconds 60\n";
}

int RunGame(const AppOptions& options, const LevelPlayDef& play) {
    Log::SetVerbose(options.verbose);
    if (std::string error; !options.logFile.empty() && !Log::SetFile(options.logFile, &error)) {
        std::fprintf(stderr, "crestline: cannot open log file %s: %s\n", options.logFile.c_str(),
                     error.c_str());
        return 2;
    }
    if (!options.dataDir.empty())
        DataFolder::SetOverride(options.dataDir);
    if (FileResult folder = DataFolder::Ensure(); !folder.Ok())
        Log::Error("[GameApp] Data folder " + DataFolder::Path().string() + " unusable: " + folder.message);

    // Offscreen runs make screenshots on machines that usually have no sound card either: mix into
    // OpenAL's null output (quietly) unless the player chose a driver.
    if (options.offscreen)
        setenv("ALSOFT_DRIVERS", "null", 0);

    // Before a window opens: content that fails to load must never reach the player's save.
    StartupContent content = LoadStartupContent(Resources::ContentRoot());
    if (!content.Ok()) {
        Log::Error("[GameApp] Cannot start: the game's content is damaged; reinstall the game or restore "
                   "these files:");
        for (const std::string& error : content.errors)
            Log::Error("[GameApp] " + error);
        return 1;
    }

    // One world at a time: each sound is synthesised once for it, and only its clip keeps the samples.
    SoundLibrary::SetKeepForClips(false);

    std::unique_ptr<Video> video;
    if (options.headless) {
        video = CreateNullVideo(1280, 720);
    } else {
        VideoDef def;
        def.backend = options.offscreen ? VideoBackend::Offscreen : VideoBackend::Window;
        // A benchmark draws every frame as fast as it goes, in the same window size everywhere.
        def.vsync = !options.offscreen && !options.benchmark;
        if (!options.offscreen && !options.benchmark) {
            Settings& settings = Settings::Shared();
            def.width = std::clamp(settings.GetInt(WindowWidthKey, def.width), 640, 7680);
            def.height = std::clamp(settings.GetInt(WindowHeightKey, def.height), 360, 4320);
            def.fullscreen = settings.GetInt(FullscreenKey, 0) == 1;
        }
        VideoResult opened = CreateVideo(def);
        if (!opened.video) {
            std::fprintf(stderr, "crestline: cannot open the %s video: %s\n%s", VideoBackendName(def.backend),
                         opened.error.c_str(), NoDisplayHelp());
            return 1;
        }
        video = std::move(opened.video);
    }

    GameWorldDef worldDef;
    worldDef.video = video.get();
    worldDef.audio.kind = options.headless ? AudioDeviceDef::Kind::Silent : AudioDeviceDef::Kind::Output;
    worldDef.shellDef.data.catalogues = &content.catalogues;
    ApplyConfig(content.config, worldDef.shellDef.data);
    worldDef.shellDef.data.backgroundSaves = true;
    if (options.date) {
        // The calendar starts at the given moment and runs on with the machine's clock.
        const auto& d = *options.date;
        const DateTime start = DateTime::FromUtc(d[0], d[1], d[2], d[3], d[4], d[5]);
        const auto began = std::chrono::steady_clock::now();
        worldDef.shellDef.data.clock = [start, began] {
            const auto spent = std::chrono::steady_clock::now() - began;
            const auto ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(spent).count() / 100;
            return DateTime{start.ticks + ticks, DateTime::KindUtc};
        };
    }
    worldDef.shellDef.logDebug = options.verbose;
    worldDef.play = play;
    worldDef.screens.autopilot = play.autopilot;
    worldDef.ads.enabled = options.ads;
    worldDef.ads.networkFile = options.adsConfig;
    // Runs of fixed frames (headless, offscreen) go faster than the wall clock: ad pacing then
    // follows the frames, so a soak paces its interstitials as a player would see them.
    auto pacedWorld = std::make_shared<World*>(nullptr);
    if (options.headless || options.offscreen || options.benchmark) {
        const double wallStart =
            std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
        worldDef.ads.clock = [pacedWorld, wallStart] {
            return wallStart + (*pacedWorld ? (*pacedWorld)->Time().RealTimeSinceStart() : 0.0);
        };
    }
    if (options.quality > 0)
        worldDef.sessionQuality = options.quality - 1;
    worldDef.analytics.fromSettings = true;
    worldDef.analytics.manager.service.localFile = options.remoteConfig;
    // The first start on a machine measures which quality holds 60 fps and stores it.
    worldDef.autoChooseQuality = true;

    int exitCode = 0;
    {
        std::unique_ptr<World> built = BuildGameWorld(worldDef);
        World& world = *built;
        *pacedWorld = &world;
        sdk::Services::Of(world).Use(MakeGameAnalytics());
        sdk::Services::Of(world).Use(MakeGameAttribution());
        auto* input = world.GetSystem<InputSystem>();
        auto* ui = world.GetSystem<UISystem>();
        auto* render = world.GetSystem<RenderSystem>();
        // The screenshot is read after the last frame was shown.
        render->SetKeepFrame(!options.screenshot.empty());
        // Store pages open in the desktop's browser only for a player at a window.
        StoreLinks::Of(world).logOnly =
            options.headless || options.offscreen || options.benchmark || play.autopilot;

        // Fixed frames also keep a benchmark's ride the same on every machine, with no limiter.
        const bool fixedFrames = options.headless || options.offscreen || options.benchmark;
        double played = 0.0;
        auto last = std::chrono::steady_clock::now();
        // Only a minimize and the restore after it leave and return to the game (a focus change
        // is no return, so alt-tab brings no app-open ad).
        bool minimized = false;
        while (!world.QuitRequested() && (options.seconds < 0 || played < options.seconds)) {
            if (!options.headless) {
                SDL_Event event;
                while (SDL_PollEvent(&event)) {
                    if (event.type == SDL_QUIT) {
                        world.RequestQuit();
                        continue;
                    }
                    if (event.type == SDL_WINDOWEVENT && options.ads) {
                        if (event.window.event == SDL_WINDOWEVENT_MINIMIZED && !minimized) {
                            minimized = true;
                            adsdk::Network::Of(world).TriggerAppState(adsdk::AppState::Background);
                        } else if (event.window.event == SDL_WINDOWEVENT_RESTORED && minimized) {
                            minimized = false;
                            adsdk::Network::Of(world).TriggerAppState(adsdk::AppState::Foreground);
                        }
                    }
                    bool fullscreenBefore = video->Fullscreen();
                    if (video->HandleEvent(event)) {
                        PixelSize size = video->WindowSize();
                        ui->SetScreenSize(Vec2(size.width, size.height),
                                          Vec2(video->DrawableSize().width, video->DrawableSize().height));
                        input->Get().SetScreenSize(Vec2(size.width, size.height));
                        if (video->Backend() == VideoBackend::Window &&
                            (event.type == SDL_WINDOWEVENT || fullscreenBefore != video->Fullscreen()))
                            RememberWindow(*video);
                        continue;
                    }
                    DispatchInputEvent(event, *render, input->Get());
                }
                if (world.QuitRequested())
                    break;
            }
            double frame = FixedFrame;
            if (!fixedFrames) {
                auto now = std::chrono::steady_clock::now();
                frame = std::chrono::duration<double>(now - last).count();
                last = now;
            }
            world.Step(frame);
            played += frame;
            // Without vsync (a driver that refuses it) the frame limiter keeps to the target rate.
            if (!fixedFrames && !video->Vsync() && world.Time().TargetFrameRate() > 0) {
                double budget = 1.0 / world.Time().TargetFrameRate();
                double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - last).count();
                if (spent < budget)
                    SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
            }
        }

        if (!options.screenshot.empty()) {
            Renderer* renderer = render->GetRenderer();
            std::string error =
                renderer ? renderer->SaveScreenshot(options.screenshot) : "nothing was rendered";
            if (!error.empty()) {
                Log::Error("[GameApp] Screenshot " + options.screenshot + " not written: " + error);
                exitCode = 1;
            } else {
                Log::Info("[GameApp] Screenshot written to " + options.screenshot);
            }
        }
        // A benchmark whose level never started fails the run.
        if (options.benchmark)
            if (auto* run = world.FindObjectOfType<BenchmarkRun>(true); run && run->Failed())
                exitCode = 1;
    }
    return exitCode;
}

} // namespace game
