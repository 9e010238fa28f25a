#pragma once

#include <memory>
#include <string>

union SDL_Event;
struct SDL_Window;

namespace engine {

enum class VideoBackend { Window, Offscreen, Null };

struct VideoDef {
    std::string title = "Crestline";
    int width = 1280;
    int height = 720;
    VideoBackend backend = VideoBackend::Window;
    bool vsync = true;
    bool resizable = true;
    bool highDpi = true;
    bool fullscreen = false;
};

struct PixelSize {
    int width = 0;
    int height = 0;
    bool operator==(const PixelSize&) const = default;
};

// Where frames go: a desktop window, an offscreen EGL surface or nowhere at all.
// The window and offscreen backends own an OpenGL 3.3 core context; the null one has none,
// so everything above must run without GL when HasGl() is false.
class Video {
public:
    virtual ~Video() = default;
    virtual VideoBackend Backend() const = 0;
    virtual bool HasGl() const = 0;
    // Size in window coordinates (what pointer events use) and in framebuffer pixels (high-DPI).
    virtual PixelSize WindowSize() const = 0;
    virtual PixelSize DrawableSize() const = 0;
    virtual void Present() = 0;
    virtual void SetVsync(bool on) = 0;
    virtual bool Vsync() const = 0;
    virtual void SetFullscreen(bool on) = 0;
    virtual bool Fullscreen() const = 0;
    virtual void ToggleFullscreen() { SetFullscreen(!Fullscreen()); }
    // Reacts to window events (resize, F11). Returns true when the event was used.
    virtual bool HandleEvent(const SDL_Event& event) = 0;
    // Size changes made by the player or by the test (the null backend has no other source).
    virtual void Resize(int width, int height) = 0;
    virtual SDL_Window* NativeWindow() const { return nullptr; }
    virtual void* NativeContext() const { return nullptr; }
};

struct VideoResult {
    std::unique_ptr<Video> video;
    std::string error;
};

// Opens the backend asked for. A window or offscreen backend that cannot start returns an error;
// the caller decides whether to fall back to CreateNullVideo.
VideoResult CreateVideo(const VideoDef& def);
std::unique_ptr<Video> CreateNullVideo(int width, int height);

// "window", "offscreen", "null" (used by command-line flags).
const char* VideoBackendName(VideoBackend backend);

} // namespace engine
