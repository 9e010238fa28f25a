// Opens the UI gallery in a window or offscreen, runs it for a number of frames and saves the last
// one as a PNG. Offscreen needs no display: SDL_VIDEODRIVER=offscreen crestline-gallery --out g.png
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Gallery.h"
#include "engine/ui/UISystem.h"

#include <SDL.h>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace {

// A frame count of 0 means run until the window is closed, and then no picture is saved.
struct Options {
    int frames = 90;
    int width = 1280;
    int height = 720;
    bool window = false;
    std::string out = "gallery.png";
    std::string root; // the working folder, else the source tree the tool was built from
};

void Usage() {
    std::cout << "crestline-gallery [--frames N] [--size WxH] [--out file.png] [--window] [--root dir]\n"
                 "  Renders the UI gallery. Offscreen by default: stops after N frames (90) and writes\n"
                 "  the last frame to --out. With --window it stays open until closed (N 0) or N frames.\n";
}

// Fills the options from left to right, so a later argument overrides an earlier one. Returns
// false on an unknown option or a missing or bad value; --help exits directly.
bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Consumes the following argument as a value, or gives null at the end of the line.
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "--help" || a == "-h") {
            Usage();
            std::exit(0);
        } else if (a == "--window") {
            // Clears the frame limit, so --frames must come after --window to take effect:
            // --window --frames 120 stops after 120 frames.
            o.window = true;
            o.frames = 0;
        } else if (a == "--frames") {
            const char* v = next();
            char* end = nullptr;
            long n = v ? std::strtol(v, &end, 10) : -1;
            // The null test must come first, since end is only set when there was a value to
            // parse. A non-zero *end catches trailing text such as 90x.
            if (!v || *end || n < 0 || n > 1000000)
                return false;
            o.frames = static_cast<int>(n);
        } else if (a == "--size") {
            const char* v = next();
            if (!v || std::sscanf(v, "%dx%d", &o.width, &o.height) != 2 || o.width < 16 || o.height < 16 ||
                o.width > 8192 || o.height > 8192)
                return false;
        } else if (a == "--out") {
            const char* v = next();
            if (!v || !*v)
                return false;
            o.out = v;
        } else if (a == "--root") {
            const char* v = next();
            if (!v || !*v)
                return false;
            o.root = v;
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!Parse(argc, argv, options)) {
        Usage();
        return 2;
    }
    // Has to happen before CreateVideo, as SDL reads the variable when its video starts. The final
    // 0 keeps a driver the user has already set.
    if (!options.window)
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::VideoDef def;
    def.title = "Crestline UI gallery";
    def.width = options.width;
    def.height = options.height;
    def.backend = options.window ? engine::VideoBackend::Window : engine::VideoBackend::Offscreen;
    def.vsync = options.window;
    engine::VideoResult video = engine::CreateVideo(def);
    if (!video.video) {
        std::cerr << "crestline-gallery: " << video.error << "\n";
        return 1;
    }

    engine::World world;
    auto* input = world.AddSystem<engine::InputSystem>();
    world.AddSystem<engine::TweenSystem>();
    auto* render = world.AddSystem<engine::RenderSystem>(*video.video);
    engine::UISystemDef uiDef;
    uiDef.root = options.root;
    auto* ui = world.AddSystem<engine::UISystem>(uiDef);
    ui->AttachTo(*render);
    engine::BuildGallery(world);

    bool running = true;
    for (int frame = 0; running && (options.frames == 0 || frame < options.frames); ++frame) {
        SDL_Event event;
        // Drains all waiting events before the step, so the frame sees current input. After a quit
        // event the current frame still completes.
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT)
                running = false;
            video.video->HandleEvent(event);
            input->Get().HandleEvent(event);
        }
        // Read every frame, so a resized window reaches the input system before the step.
        engine::PixelSize size = video.video->WindowSize();
        input->Get().SetScreenSize(engine::Vec2(size.width, size.height));
        // Requested before the step that draws the last frame: with 90 frames that is frame 89.
        if (options.frames != 0 && frame == options.frames - 1 && !options.out.empty())
            render->RequestScreenshot(options.out);
        // The fixed step ties animation to the frame count, not the clock: 90 frames are always
        // 1.5 s of gallery time.
        world.Step(1.0 / 60.0);
    }
    // A failed screenshot only shows up here, after the loop, and turns into exit code 1.
    if (options.frames != 0 && !options.out.empty()) {
        if (!render->LastScreenshotError().empty()) {
            std::cerr << "crestline-gallery: " << render->LastScreenshotError() << "\n";
            return 1;
        }
        std::cout << "wrote " << options.out << "\n";
    }
    return 0;
}
