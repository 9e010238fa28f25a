/*
 * Puts a playable level together and runs it in two ways: in a window or offscreen for a person,
 * and without rendering to check that courses can be finished. Both ways build a world, add
 * systems, register the race scene and item templates, give a LevelController its selection and
 * then load the scene, whose RaceStarter begins the run. From there the caller steps the world at
 * a fixed rate. The checks poll the controller's state after each step, and their finishing times
 * can be written back to the catalogue as BaseTime values.
 */
#include "level/LevelApp.h"

#include "data/Catalogues.h"
#include "data/Model.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/FileRead.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Video.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/UISystem.h"
#include "level/GameItems.h"
#include "level/Level.h"
#include "level/LevelController.h"
#include "level/LevelRules.h"
#include "level/LevelView.h"
#include "level/UIIngame.h"
#include "packages/bike/BikeAndCharacter.h"
#include "packages/bike/BikeLayers.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>

namespace game {

namespace {

// Begins the run once the race scene is up.
class RaceStarter : public engine::Behaviour {
public:
    // Needs a LevelController to exist before the scene starts. The routine is started on the
    // controller, not on this component.
    void Start() override {
        LevelController* controller = LevelController::instance();
        if (!controller) {
            engine::Log::Warning("[Level] race scene without a level controller: nothing to play");
            return;
        }
        controller->StartRoutine(controller->StartLevel());
    }
};

const char* ModeName(int mode) {
    return ToString(static_cast<LEVEL_MODE>(mode));
}

} // namespace

// Builds the Level object with its camera and the UIIngame object. Without startRun no RaceStarter
// is added, so the scene comes up without beginning a run.
void BuildRaceScene(engine::Scene& scene, bool startRun) {
    engine::World& world = scene.GetWorld();
    engine::Object* levelObject = scene.CreateObject("Level");
    // The shell's race scene may bring its own camera: the course takes it over rather than
    // drawing the world twice.
    engine::Object* cameraObject = nullptr;
    // Looks at root objects alone, not their children, and does not stop at a match, so with
    // several cameras the last root wins.
    for (size_t i = 0; i < scene.RootCount(); ++i)
        if (engine::Object* root = scene.Root(i); root != levelObject && root->GetComponent<engine::Camera>())
            cameraObject = root;
    if (cameraObject) {
        cameraObject->SetParent(levelObject, false);
    } else {
        cameraObject = world.CreateObject("Camera", levelObject);
        cameraObject->AddComponent<engine::Camera>();
    }
    auto* camera = cameraObject->GetComponent<engine::Camera>();
    camera->view.fieldOfView = CameraFieldOfView;
    camera->view.nearPlane = 0.3f;
    camera->view.farPlane = 1500.0f;
    camera->view.clearColor = {0.55f, 0.75f, 0.95f, 1.0f};
    // A few degrees down onto the riding plane.
    cameraObject->SetLocalRotation(LevelViewRotation() *
                                   glm::angleAxis(glm::radians(7.0f), engine::Vec3(1, 0, 0)));
    cameraObject->SetLocalPosition(ToView({0.0f, 2.0f, -5.0f}));
    // The camera is complete before Level is added, and Level gets it through its public field.
    auto* level = levelObject->AddComponent<Level>();
    level->camera = cameraObject;
    if (startRun)
        levelObject->AddComponent<RaceStarter>();

    engine::Object* hud = scene.CreateObject("UIIngame");
    hud->AddComponent<UIIngame>();
    // The HUD is created along with the scene but left inactive, so it stays off until other code
    // activates it.
    hud->SetActive(false);
}

// Can be called again on the same world: a race scene already registered under the name is kept,
// and the templates are not registered twice.
void RegisterLevelContent(engine::World& world) {
    if (!world.HasScene(RaceSceneName))
        world.RegisterScene(RaceSceneName, [](engine::Scene& scene) { BuildRaceScene(scene); });
    // The Coin template stands for the whole set; if it is present, the other game items are taken
    // as registered too.
    if (!world.GetResources().HasTemplate(GameItemPath("Coin")))
        RegisterGameItems(world.GetResources());
}

// Adds each requested system unless the world already has one, so a caller may add its own first
// and keep its pointer to it.
void AddLevelSystems(engine::World& world, const LevelSystemsDef& def) {
    if (def.physics) {
        auto* physics = world.GetSystem<engine::PhysicsSystem>();
        if (!physics)
            physics = world.AddSystem<engine::PhysicsSystem>();
        // Also on a physics system someone else added: bikes, ground and triggers need the table.
        packages::bike::ApplyBikeLayerTable(physics->Physics().Layers());
    }
    if (def.tweens && !world.GetSystem<engine::TweenSystem>())
        world.AddSystem<engine::TweenSystem>();
    if (def.input && !world.GetSystem<engine::InputSystem>())
        world.AddSystem<engine::InputSystem>();
    if (def.audio && !world.GetSystem<engine::AudioSystem>())
        world.AddSystem<engine::AudioSystem>();
}

// Copies the catalogue fields and the chosen bike. Name and data stay at their defaults; the
// course is named through TerrainFile instead.
LevelSelection SelectionFor(const LevelModel& record, int carId) {
    LevelSelection s;
    s.ID = record.ID;
    s.Mode = static_cast<int>(record.Mode);
    s.BaseTime = record.BaseTime;
    s.Theme = ToString(record.Theme);
    s.TerrainFile = record.TerrainData;
    s.CarID = carId;
    return s;
}

// Tries the mode as a name first, then as a number. "CLASSIC:5" takes the first branch; "3:12"
// takes the second and gives mode 3, id 12. The error pointer may be null.
std::optional<LevelAddress> ParseLevelAddress(const std::string& text, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<LevelAddress> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    // Splits at the first colon; a later one ends up in the id and fails its digit test.
    size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size() || text.size() > 32)
        return fail("expected MODE:ID, for example 0:5 or CLASSIC:5");
    std::string mode = text.substr(0, colon), id = text.substr(colon + 1);
    LevelAddress a;
    LEVEL_MODE named;
    if (Parse(mode, named)) {
        a.mode = static_cast<int>(named);
    } else if (mode.find_first_not_of("0123456789") == std::string::npos && mode.size() <= 2) {
        // At most two digits reach this point, so the conversion cannot overflow. "04" is accepted
        // as 4, while "5" is refused by the range test below.
        a.mode = std::stoi(mode);
        if (a.mode > 4)
            return fail("mode " + mode + " does not exist (0 to 4)");
    } else {
        return fail("unknown mode '" + mode + "'");
    }
    if (id.find_first_not_of("0123456789") != std::string::npos || id.size() > 4)
        return fail("level ID '" + id + "' is not a number");
    a.id = std::stoi(id);
    if (a.id < 1)
        return fail("level IDs start at 1");
    return a;
}

// Reading and validating fail separately: an unreadable file gives one fixed message, while
// invalid content gives the reader's whole list of errors.
std::optional<LevelData> LoadLevelCatalogue(std::string* error) {
    auto text = engine::Resources::LoadText("catalogues/levels.json");
    if (!text) {
        if (error)
            *error = "catalogues/levels.json: cannot read";
        return std::nullopt;
    }
    ContentResult<LevelData> read = ReadLevelData("catalogues/levels.json", *text);
    if (!read.Ok()) {
        if (error)
            for (const std::string& e : read.errors)
                *error += e + "\n";
        return std::nullopt;
    }
    return read.value;
}

// Adds the playability rules on top of the plain file read. A read failure is passed on unchanged,
// so its message keeps the reader's wording.
packages::terrain::CourseReadResult LoadPlayableCourse(const std::string& path) {
    packages::terrain::CourseReadResult read = packages::terrain::LoadCourseFile(path);
    if (!read.Ok())
        return read;
    auto fail = [&](const std::string& member, const std::string& problem) {
        packages::terrain::CourseReadResult r;
        r.error = path + ": " + member + ": " + problem;
        return r;
    };
    if (read.data->Shapes.empty() || read.data->Shapes[0].CombinationType != 0)
        return fail("Shapes", "the first shape must add ground (CombinationType 0)");
    bool start = false, finish = false;
    const std::vector<std::string>& names = GameItemNames();
    for (size_t i = 0; i < read.data->Objects.size(); ++i) {
        const std::string& name = read.data->Objects[i].Name;
        if (std::find(names.begin(), names.end(), name) == names.end()) {
            // The list of valid names is built just for the message, when a name has already
            // failed. The first unknown object ends the check.
            std::string known;
            for (const std::string& n : names)
                known += (known.empty() ? "" : ", ") + n;
            return fail("Objects[" + std::to_string(i) + "].Name",
                        "\"" + name + "\" is no course template (" + known + ")");
        }
        // The flags only ever turn on, so the order of the objects does not matter and a repeated
        // start or finish is accepted.
        start = start || name == "StartPoint";
        finish = finish || name == "FinishPoint";
    }
    if (!start || !finish)
        return fail("Objects", start ? "no FinishPoint" : "no StartPoint");
    return read;
}

// Plays one level until quit or until the requested seconds have passed. Returns 2 when the
// course, theme or level asked for is no good, 1 when the catalogue, video or screenshot fails,
// and 0 otherwise. A course file takes precedence over a level address.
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
        // Typed addresses start at 1, so ID 0 cannot coincide with one of them.
        selection.ID = 0;
        selection.Name = OwnCourseCaption(options.courseFile);
        selection.Theme = ToString(theme);
        // The course already read and checked travels inside the selection.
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
    // Must run before the video is created, because SDL reads the variable when it starts. The
    // final 0 keeps a driver the user has already set.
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
    // Declared after the video, so the world and its render system are destroyed first, while the
    // video they refer to still exists.
    engine::World world("0_MainScene");
    // Added ahead of AddLevelSystems, which then finds it and leaves it in place; the loop below
    // needs this pointer to feed events.
    auto* input = world.AddSystem<engine::InputSystem>();
    AddLevelSystems(world, {.audio = true});
    auto* render = world.AddSystem<engine::RenderSystem>(*video.video);
    engine::UISystemDef uiDef;
    uiDef.root = engine::Resources::ContentRoot().parent_path().string();
    auto* ui = world.AddSystem<engine::UISystem>(uiDef);
    ui->AttachTo(*render);
    RegisterLevelContent(world);

    engine::Object* main = world.CreateObject("LevelController");
    auto* controller = main->AddComponent<LevelController>();
    controller->autopilot = options.autopilot;
    controller->SetLevel(selection);
    // There is no garage in this program, so going back to it clears the bike and starts the same
    // level again.
    controller->screens.backToGarage = [&world, controller, &out](const std::string& message) {
        out << "run over (" << message << "); riding again\n";
        controller->ClearBike();
        controller->StartRoutine(controller->StartLevel());
        (void)world;
    };
    world.LoadSceneAsync(RaceSceneName);

    const double frame = 1.0 / 60.0;
    // Two seconds give 120 frames. Zero or less gives -1, which the loop treats as no limit.
    const int frames = options.seconds > 0 ? static_cast<int>(std::lround(options.seconds / frame)) : -1;
    for (int i = 0; frames < 0 || i < frames; ++i) {
        SDL_Event event;
        // Drains the queue before the step, so the frame sees all waiting input. Both the video
        // and the input system get each event.
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT)
                world.RequestQuit();
            video.video->HandleEvent(event);
            input->Get().HandleEvent(event);
        }
        if (world.QuitRequested())
            break;
        engine::PixelSize size = video.video->WindowSize();
        // Set again on each frame so that input follows a resized window.
        input->Get().SetScreenSize(engine::Vec2(size.width, size.height));
        // Requested before the last step, so that step is the one that can capture it.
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

namespace {

// Throttle held from start to finish, no lean and no brake.
class ThrottleOnly : public packages::bike::IBikeInput {
public:
    bool SpeedUpPressed() override { return true; }
    bool BrakePressed() override { return false; }
    bool RotateClockwisePressed() override { return false; }
    bool RotateCounterClockwisePressed() override { return false; }
};

} // namespace

// Rides one course in a world of its own with no rendering, and returns at the first outcome it
// sees. Problem is filled in when the ride does not finish; time is set when it does.
CheckResult RideCourse(const LevelSelection& selection, const RideOptions& options) {
    CheckResult result;
    result.mode = selection.Mode;
    result.id = selection.ID;
    engine::World world("0_MainScene");
    // Input is left out because the bike is driven by the throttle stub or by the autopilot.
    AddLevelSystems(world, {.input = false});
    RegisterLevelContent(world);
    engine::Object* main = world.CreateObject("LevelController");
    auto* controller = main->AddComponent<LevelController>();
    ThrottleOnly throttle;
    if (options.style == RideStyle::ThrottleOnly) {
        controller->inputOverride = &throttle;
    } else {
        controller->autopilot = true;
        controller->autopilotSettings = options.autopilot;
    }
    std::string ended;
    // Here a return to the garage is just recorded; the loop below reads the message after the
    // step.
    controller->screens.backToGarage = [&ended](const std::string& message) { ended = message; };
    LevelSelection s = selection;
    s.CarID = options.carId;
    controller->SetLevel(s);
    world.LoadSceneAsync(RaceSceneName);

    // The extra 10 s leave room for loading. A limit of 60 gives (60 + 10) / 0.02, about 3500
    // steps.
    const float limit = options.limit;
    // Loading takes well under a second of game time; the clock runs only while riding.
    const int maxFrames = static_cast<int>((limit + 10.0f) / 0.02f);
    // Gives the bike's x with one decimal for the messages, or 0.0 when there is no bike.
    auto where = [controller] {
        auto* bike = controller->bikeAndCharacter;
        std::ostringstream s;
        s << std::fixed << std::setprecision(1) << (bike ? bike->Position().x : 0.0f);
        return s.str();
    };
    for (int i = 0; i < maxFrames; ++i) {
        world.Step(0.02);
        // Updated before the outcome tests, so coins taken in the last step are counted whichever
        // way the ride ends.
        result.coins = controller->CoinCollected;
        if (!controller->AbortReason().empty()) {
            result.problem = controller->AbortReason();
            return result;
        }
        // Tested before failure and the time limit, so a finish in the same step as either of them
        // still counts as a finish.
        if (controller->isComplete) {
            result.finished = true;
            result.time = controller->timeLevel;
            return result;
        }
        if (controller->isFail) {
            result.problem =
                (controller->failType == FailType::CRASH ? "crashed at x " : "failed at x ") + where();
            return result;
        }
        if (controller->isStart && controller->timeLevel > limit) {
            std::ostringstream s;
            s << "not finished within " << limit << " s (stuck at x " << where() << ")";
            result.problem = s.str();
            return result;
        }
        if (!ended.empty()) {
            result.problem = ended;
            return result;
        }
    }
    // A ride under way would have met the time limit above first, so running out of steps points
    // to a run that did not begin.
    result.problem = "the run never started";
    return result;
}

// Rides a catalogue level with the default riding style and a limit taken from the record. A
// BaseTime of 40 with a slack of 5 allows 45 s.
CheckResult CheckLevel(const LevelModel& record, int mode, const CheckLevelsOptions& options) {
    RideOptions ride;
    ride.carId = options.carId;
    // When new times are being measured the old BaseTime must not cut the ride short, so a flat
    // 600 s applies.
    ride.limit = options.writeBaseTimes ? 600.0f : static_cast<float>(record.BaseTime) + options.slack;
    CheckResult result = RideCourse(SelectionFor(record, options.carId), ride);
    // Uses the mode of the catalogue group rather than the record's own, since WriteBaseTimes
    // matches results by group.
    result.mode = mode;
    return result;
}

namespace {

// Puts the measured times into the catalogue file and leaves its other values as they were. Levels
// that were not ridden or not finished keep their BaseTime.
bool WriteBaseTimes(const std::vector<CheckResult>& results, std::ostream& out) {
    auto path = engine::Resources::Resolve("catalogues/levels.json");
    const auto text =
        engine::ReadFileText(path ? *path : std::filesystem::path(), engine::ReadCap::Catalogue);
    if (!path || !text.Ok()) {
        out << "cannot read catalogues/levels.json\n";
        return false;
    }
    // The ordered type keeps the keys in file order when written back. With exceptions turned off,
    // bad JSON comes back as a discarded value, tested next.
    nlohmann::ordered_json root = nlohmann::ordered_json::parse(text.value, nullptr, false);
    if (root.is_discarded() || !root.contains("Modes")) {
        out << "catalogues/levels.json is not a level catalogue\n";
        return false;
    }
    int written = 0;
    for (auto& modeJson : root["Modes"]) {
        LEVEL_MODE mode;
        if (!modeJson.contains("Mode") || !modeJson["Mode"].is_string() ||
            !Parse(modeJson["Mode"].get<std::string>(), mode))
            continue;
        for (auto& level : modeJson["levels"]) {
            for (const CheckResult& r : results)
                if (r.finished && r.mode == static_cast<int>(mode) && level.value("ID", -1) == r.id) {
                    // Rounded up to whole seconds, so the measured ride fits within its own
                    // BaseTime: 41.2 becomes 42.
                    level["BaseTime"] = static_cast<int>(std::ceil(r.time));
                    ++written;
                }
        }
    }
    // Opening truncates the file, so this waits until the old content has been read, parsed and
    // updated in memory.
    std::ofstream file(*path, std::ios::trunc);
    file << root.dump(2) << "\n";
    out << "wrote " << written << " BaseTime values to " << path->string() << "\n";
    return static_cast<bool>(file);
}

} // namespace

// Rides the selected levels in catalogue order and prints a line for each, then the totals.
// Returns 0 when none failed, which includes a filter that matches no level.
int CheckLevels(const CheckLevelsOptions& options, std::ostream& out) {
    std::string error;
    std::optional<LevelData> catalogue = LoadLevelCatalogue(&error);
    if (!catalogue) {
        out << error << "\n0 passed, 1 failed\n";
        return 1;
    }
    out << "riding with bike " << options.carId << std::endl;
    int passed = 0, failed = 0;
    std::vector<CheckResult> results;
    for (const LevelMode& mode : catalogue->Modes) {
        int m = static_cast<int>(mode.Mode);
        if (!options.modes.empty() &&
            std::find(options.modes.begin(), options.modes.end(), m) == options.modes.end())
            continue;
        for (const LevelModel& level : mode.levels) {
            // An onlyId of 0 means no filter on the ID; an empty modes list likewise admits all
            // modes.
            if (options.onlyId && level.ID != options.onlyId)
                continue;
            CheckResult r = CheckLevel(level, m, options);
            // While measuring, finishing is enough. Otherwise the time must also fit: with
            // BaseTime 40 and slack 5, 44.9 s passes and 45.1 s does not.
            bool ok = r.finished && (options.writeBaseTimes || r.time <= level.BaseTime + options.slack);
            // The snprintf calls are bounded by this size, so an overlong problem text is cut off
            // rather than overrunning the buffer.
            char line[256];
            if (r.finished)
                std::snprintf(line, sizeof line, "%-8s %2d  %6.2f s  (BaseTime %d)  %s", ModeName(m),
                              level.ID, r.time, level.BaseTime, ok ? "passed" : "FAILED: too slow");
            else
                std::snprintf(line, sizeof line, "%-8s %2d     --     (BaseTime %d)  FAILED: %s", ModeName(m),
                              level.ID, level.BaseTime, r.problem.c_str());
            // Flushed after each ride, so progress shows during a long check.
            out << line << std::endl;
            (ok ? passed : failed)++;
            results.push_back(r);
        }
    }
    if (options.writeBaseTimes)
        WriteBaseTimes(results, out);
    out << passed << " passed, " << failed << " failed" << std::endl;
    return failed == 0 ? 0 : 1;
}

} // namespace game
