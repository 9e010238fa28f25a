#include "app/LevelRun.h"

#include "app/GameWorld.h"
#include "data/Catalogues.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Video.h"
#include "level/LevelController.h"
#include "shell/SceneNames.h"

#include <SDL.h>
#include <cmath>
#include <cstdlib>
#include <ostream>

namespace game {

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
    if (options.offscreen)
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::VideoDef def;
    def.width = options.width;
    def.height = options.height;
    def.backend = options.offscreen ? engine::VideoBackend::Offscreen : engine::VideoBackend::Window;
    def.vsync = !options.offscreen;
    engine::VideoResult video = engine::CreateVideo(def);
    if (!video.video) {
        err << video.error << "\n";
        return 1;
    }
    GameWorldDef worldDef = LevelWorldDef();
    worldDef.video = video.video.get();
    worldDef.audio.kind = engine::AudioDeviceDef::Kind::Output;
    std::unique_ptr<engine::World> built = BuildGameWorld(worldDef);
    engine::World& world = *built;
    auto* input = world.GetSystem<engine::InputSystem>();
    auto* render = world.GetSystem<engine::RenderSystem>();

    engine::Object* main = world.CreateObject("LevelController");
    auto* controller = main->AddComponent<LevelController>();
    controller->autopilot = options.autopilot;
    controller->SetLevel(selection);
    controller->screens.backToGarage = [&world, controller, &out](const std::string& message) {
        out << "run over (" << message << "); riding again\n";
        controller->ClearBike();
        controller->StartRoutine(controller->StartLevel());
        (void)world;
    };
    world.LoadSceneAsync(scenes::Race);

    const double frame = 1.0 / 60.0;
    const int frames = options.seconds > 0 ? static_cast<int>(std::lround(options.seconds / frame)) : -1;
    for (int i = 0; frames < 0 || i < frames; ++i) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT)
                world.RequestQuit();
            video.video->HandleEvent(event);
            input->Get().HandleEvent(event);
        }
        if (world.QuitRequested())
            break;
        engine::PixelSize size = video.video->WindowSize();
        input->Get().SetScreenSize(engine::Vec2(size.width, size.height));
        if (i == frames - 1 && !options.screenshot.empty())
            render->RequestScreenshot(options.screenshot);
        world.Step(frame);
    }
    if (!options.screenshot.empty()) {
        if (!render->LastScreenshotError().empty()) {
            err << render->LastScreenshotError() << "\n";
            return 1;
        }
        out << "wrote " << options.screenshot << "\n";
    }
    return 0;
}

} // namespace game
