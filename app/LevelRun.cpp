/*
 * Plays or replays a single level in a world of its own, without the shell around it. The request
 * is settled first, from a course file or the catalogue plus a recorded run if a replay is wanted,
 * so a mistake ends the call before a window opens. Then the video, the world and the level
 * controller are set up in that order, and a loop of fixed 1/60 s frames runs until the frame
 * count is reached or a quit is requested. A screenshot, if asked for, is taken on the last
 * counted frame.
 */
#include "app/LevelRun.h"

#include "app/GameWorld.h"
#include "data/Catalogues.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/DataFolder.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Video.h"
#include "level/GhostManager.h"
#include "level/LevelController.h"
#include "shell/SceneNames.h"

#include <SDL.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>

namespace game {

// Returns 2 when the request cannot be met (a bad course file, theme, level or ghost), and 1 when
// the catalogue, the video or the screenshot fails.
int RunLevel(const RunLevelOptions& options, std::ostream& out, std::ostream& err) {
    LevelSelection selection;
    if (!options.courseFile.empty()) {
        packages::terrain::CourseReadResult read = LoadPlayableCourse(options.courseFile);
        if (!read.Ok()) {
            err << read.error << "\n";
            return 2;
        }
        THEME_NAME theme;
        if (!Parse(options.theme, theme)) {
            err << "unknown theme \"" << options.theme
                << "\" (AUTUMN, BEACH, FOREST, GEM, WINTER, CANDY or SHEEP)\n";
            return 2;
        }
        // A course file has no catalogue record, so the selection is filled in by hand with ID 0
        // and a caption made from the file's path.
        selection.ID = 0;
        selection.Name = OwnCourseCaption(options.courseFile);
        selection.Theme = ToString(theme);
        selection.data = std::move(read.data);
        selection.CarID = options.carId;
    } else {
        std::string error;
        std::optional<LevelData> catalogue = LoadLevelCatalogue(&error);
        if (!catalogue) {
            err << error << "\n";
            return 1;
        }
        LevelModel* record = catalogue->GetLevel(options.level.id, options.level.mode);
        if (!record) {
            err << "no level " << options.level.mode << ":" << options.level.id << " in the catalogue\n";
            return 2;
        }
        selection = SelectionFor(*record, options.carId);
    }
    std::vector<GhostShot> replayRun;
    if (options.replay) {
        std::optional<GhostData> run;
        if (!options.replayFile.empty()) {
            GhostReadResult read = ReadGhostFile(options.replayFile);
            if (!read.Ok()) {
                err << read.error << "\n";
                return 2;
            }
            run = std::move(read.data);
        } else {
            // Kept runs are looked up by mode and id in the data folder, so an override of that
            // folder has to be set before this call.
            run = LoadKeptGhost(engine::DataFolder::Path(), options.level.mode, options.level.id);
        }
        // A run without shots counts as none, since there would be nothing to play back.
        if (!run || run->Empty()) {
            err << "no kept run of level " << options.level.mode << ":" << options.level.id << " in "
                << engine::DataFolder::Path().string() << " (finish the level once to keep one)\n";
            return 2;
        }
        replayRun = std::move(run->ghostShots);
    }
    if (options.offscreen)
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::VideoDef def;
    def.width = options.width;
    def.height = options.height;
    // Headless is tested first and so wins when both flags are set, as they may be because
    // offscreen is on by default.
    def.backend = options.headless    ? engine::VideoBackend::Null
                  : options.offscreen ? engine::VideoBackend::Offscreen
                                      : engine::VideoBackend::Window;
    def.vsync = !options.offscreen;
    engine::VideoResult video = engine::CreateVideo(def);
    if (!video.video) {
        err << video.error << "\n";
        return 1;
    }
    GameWorldDef worldDef = LevelWorldDef();
    // The world gets a plain pointer to the video. Locals are destroyed in reverse order, so the
    // world declared below goes before the video it draws into.
    worldDef.video = video.video.get();
    // Worlds are silent by default; a level someone watches should be heard.
    worldDef.audio.kind = engine::AudioDeviceDef::Kind::Output;
    std::unique_ptr<engine::World> built = BuildGameWorld(worldDef);
    engine::World& world = *built;
    auto* input = world.GetSystem<engine::InputSystem>();
    auto* render = world.GetSystem<engine::RenderSystem>();

    engine::Object* main = world.CreateObject("LevelController");
    auto* controller = main->AddComponent<LevelController>();
    controller->autopilot = options.autopilot;
    controller->SetLevel(selection);
    // A level world has no garage, so the end of a run clears the bike and starts the level again.
    // The frame count is not touched, so the restarts share the one time span.
    controller->screens.backToGarage = [&world, controller, &out](const std::string& message) {
        out << "run over (" << message << "); riding again\n";
        controller->ClearBike();
        controller->StartRoutine(controller->StartLevel());
        (void)world;
    };
    // A replay ends a moment after the ghost has placed its last shot.
    int frames = -1;
    int i = 0;
    const double frame = 1.0 / 60.0;
    if (options.replay) {
        auto* ghost = main->AddComponent<GhostManager>();
        ghost->standalone = true;
        ghost->standaloneRun = std::move(replayRun);
        // The listener changes the loop's own bound. If the replay ends on frame 300 of a 1200
        // frame run, frames drops to 390, which is 1.5 s more; an earlier end already set is kept.
        ghost->Listen(ghost->OnReplayFinished, [&out, &frames, &i, ghost] {
            char line[96];
            // The replay clock is in milliseconds: 41230 prints as 41.23 s.
            std::snprintf(line, sizeof line, "replay finished: %.2f s of riding\n",
                          static_cast<double>(ghost->replayTime) / 1000.0);
            out << line;
            frames = frames < 0 ? i + 90 : std::min(frames, i + 90);
        });
    }
    world.LoadSceneAsync(scenes::Race);

    if (options.seconds > 0)
        frames = static_cast<int>(std::lround(options.seconds / frame));
    for (; frames < 0 || i < frames; ++i) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            // Only a request; the rest of the queue is still handled, and the loop leaves before
            // stepping another frame.
            if (event.type == SDL_QUIT)
                world.RequestQuit();
            video.video->HandleEvent(event);
            input->Get().HandleEvent(event);
        }
        if (world.QuitRequested())
            break;
        // Read every frame so that pointer positions keep matching a window that has been resized.
        engine::PixelSize size = video.video->WindowSize();
        input->Get().SetScreenSize(engine::Vec2(size.width, size.height));
        // Asked for before the step that draws the picture: with 1200 frames, ahead of step 1199.
        // An open-ended run has no last frame, so the test does not match there.
        if (i == frames - 1 && !options.screenshot.empty() && render)
            render->RequestScreenshot(options.screenshot);
        world.Step(frame);
    }
    if (!options.screenshot.empty() && render) {
        if (!render->LastScreenshotError().empty()) {
            err << render->LastScreenshotError() << "\n";
            return 1;
        }
        out << "wrote " << options.screenshot << "\n";
    }
    return 0;
}

} // namespace game
