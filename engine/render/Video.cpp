#include "engine/render/Video.h"

#include "engine/core/Log.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <epoxy/gl.h>
#include <link.h>

#if defined(__SANITIZE_ADDRESS__)
// The leak checker of this toolchain guesses where a thread's dynamic TLS block starts from an old
// C library layout. The GL driver's block lands on that guess now and then, purely by where the heap
// happens to put it, and the checker then scans a made-up range and dies at exit (a run that passed,
// reported as failed). The blocks are heap memory reached through the thread's own TLS, which is
// still scanned, so nothing they point to can be reported as a leak without the interception.
extern "C" __attribute__((used)) const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
#endif

namespace engine {

namespace {

// The GL driver (and the libraries it pulls in) is loaded with the context and unloaded with it. A
// driver that keeps allocations until exit would then leave the leak checker with addresses in a
// module that is gone, which no suppression can name, so a real leak there would drown in the
// noise. Pinning every loaded module keeps the driver mapped until the process ends.
void KeepLoadedModulesUntilExit() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0')
                if (void* handle = dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE))
                    dlclose(handle);
            return 0;
        },
        nullptr);
}

class NullVideo final : public Video {
public:
    NullVideo(int width, int height) : size{width, height} {}
    VideoBackend Backend() const override { return VideoBackend::Null; }
    bool HasGl() const override { return false; }
    PixelSize WindowSize() const override { return size; }
    PixelSize DrawableSize() const override { return size; }
    void Present() override { ++presented; }
    void SetVsync(bool on) override { vsync = on; }
    bool Vsync() const override { return vsync; }
    void SetFullscreen(bool on) override { fullscreen = on; }
    bool Fullscreen() const override { return fullscreen; }
    bool HandleEvent(const SDL_Event&) override { return false; }
    void Resize(int width, int height) override { size = {width, height}; }

private:
    PixelSize size;
    bool vsync = true;
    bool fullscreen = false;
    int presented = 0;
};

class SdlVideo final : public Video {
public:
    ~SdlVideo() override {
        if (context != nullptr) {
            SDL_GL_DeleteContext(context);
        }
        if (window != nullptr) {
            SDL_DestroyWindow(window);
        }
        if (ownsSdlVideo) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }

    std::string Open(const VideoDef& def) {
        backend = def.backend;
        if (backend == VideoBackend::Offscreen) {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        }
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            return std::string("SDL video did not start: ") + SDL_GetError();
        }
        ownsSdlVideo = true;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        // The renderer draws into its own multisampled target, so the window needs none.
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);

        Uint32 flags = SDL_WINDOW_OPENGL;
        if (def.resizable) {
            flags |= SDL_WINDOW_RESIZABLE;
        }
        if (def.highDpi) {
            flags |= SDL_WINDOW_ALLOW_HIGHDPI;
        }
        if (backend == VideoBackend::Offscreen) {
            flags |= SDL_WINDOW_HIDDEN;
        }
        window = SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  def.width, def.height, flags);
        if (window == nullptr) {
            return std::string("window could not be created: ") + SDL_GetError();
        }
        SDL_SetWindowMinimumSize(window, 320, 180);
        context = SDL_GL_CreateContext(window);
        if (context == nullptr) {
            return std::string("OpenGL 3.3 core context could not be created: ") + SDL_GetError();
        }
        SDL_GL_MakeCurrent(window, context);
        KeepLoadedModulesUntilExit();
        if (epoxy_gl_version() < 33) {
            return "OpenGL 3.3 is required, the driver offers " + std::to_string(epoxy_gl_version() / 10) +
                   "." + std::to_string(epoxy_gl_version() % 10);
        }
        SetVsync(def.vsync);
        SDL_SysWMinfo wm;
        SDL_VERSION(&wm.version);
        if (SDL_GetWindowWMInfo(window, &wm) == SDL_TRUE && wm.subsystem == SDL_SYSWM_X11) {
            xDisplay = wm.info.x11.display;
            xWindow = wm.info.x11.window;
        }
        if (def.fullscreen) {
            SetFullscreen(true);
        }
        RefreshRealSize();
        Log::Info(std::string("[Video] ") + VideoBackendName(backend) + " " + std::to_string(def.width) +
                  "x" + std::to_string(def.height) + ", " +
                  reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ", GL " +
                  reinterpret_cast<const char*>(glGetString(GL_VERSION)));
        return {};
    }

    VideoBackend Backend() const override { return backend; }
    bool HasGl() const override { return context != nullptr; }
    PixelSize WindowSize() const override {
        if (realSize.width > 0) {
            return realSize;
        }
        PixelSize s;
        SDL_GetWindowSize(window, &s.width, &s.height);
        return s;
    }
    PixelSize DrawableSize() const override {
        if (realSize.width > 0) {
            return realSize; // X11 windows have no separate pixel scale
        }
        PixelSize s;
        SDL_GL_GetDrawableSize(window, &s.width, &s.height);
        return s;
    }
    void Present() override {
        SDL_GL_SwapWindow(window);
        RefreshRealSize();
    }
    void SetVsync(bool on) override {
        vsync = on;
        // Adaptive vsync first; plain vsync where the driver lacks it.
        if (on && SDL_GL_SetSwapInterval(-1) == 0) {
            return;
        }
        SDL_GL_SetSwapInterval(on ? 1 : 0);
    }
    bool Vsync() const override { return vsync; }
    void SetFullscreen(bool on) override {
        if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
            fullscreen = on;
        } else {
            Log::Warning(std::string("[Video] fullscreen switch failed: ") + SDL_GetError());
        }
        RefreshRealSize();
    }
    bool Fullscreen() const override { return fullscreen; }
    bool HandleEvent(const SDL_Event& event) override {
        if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F11 && event.key.repeat == 0) {
            ToggleFullscreen();
            return true;
        }
        const bool resized = event.type == SDL_WINDOWEVENT &&
                             SDL_GetWindowFromID(event.window.windowID) == window &&
                             (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                              event.window.event == SDL_WINDOWEVENT_RESIZED);
        if (resized) {
            RefreshRealSize();
        }
        return resized;
    }
    void Resize(int width, int height) override {
        SDL_SetWindowSize(window, width, height);
        RefreshRealSize();
    }
    SDL_Window* NativeWindow() const override { return window; }
    void* NativeContext() const override { return context; }

private:
    // SDL takes a fullscreen switch for done at once, with the screen's size, even where no window
    // manager carries it out and the window keeps its old size; a frame of SDL's size would then be
    // shown cropped. On X11 the window's size is asked of the server itself, after every frame and
    // every change, so the frame, the viewport and the canvas always have the size on screen.
    void RefreshRealSize() {
        if (xDisplay == nullptr) {
            return;
        }
        XWindowAttributes attributes;
        if (XGetWindowAttributes(xDisplay, xWindow, &attributes) != 0 && attributes.width > 0 &&
            attributes.height > 0) {
            realSize = {attributes.width, attributes.height};
        }
    }

    VideoBackend backend = VideoBackend::Window;
    SDL_Window* window = nullptr;
    Display* xDisplay = nullptr;
    ::Window xWindow = 0;
    PixelSize realSize;
    SDL_GLContext context = nullptr;
    bool ownsSdlVideo = false;
    bool vsync = true;
    bool fullscreen = false;
};

} // namespace

VideoResult CreateVideo(const VideoDef& def) {
    VideoResult result;
    if (def.backend == VideoBackend::Null) {
        result.video = CreateNullVideo(def.width, def.height);
        return result;
    }
    auto video = std::make_unique<SdlVideo>();
    result.error = video->Open(def);
    if (result.error.empty()) {
        result.video = std::move(video);
    } else {
        Log::Error("[Video] " + result.error);
    }
    return result;
}

std::unique_ptr<Video> CreateNullVideo(int width, int height) {
    return std::make_unique<NullVideo>(width, height);
}

const char* VideoBackendName(VideoBackend backend) {
    switch (backend) {
    case VideoBackend::Window:
        return "window";
    case VideoBackend::Offscreen:
        return "offscreen";
    case VideoBackend::Null:
        return "null";
    }
    return "unknown";
}

} // namespace engine
