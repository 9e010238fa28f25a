#pragma once

#include "engine/core/Log.h"
#include "engine/render/Image.h"

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

union SDL_Event;

namespace engine {

class Video;

// Developer overlay: frame-time graph, recent log lines and panels that other parts register
// (object tree, loaded scenes). Toggled with F3. It draws straight to the window after the frame
// has been kept, so Renderer screenshots never show it; a shot with the overlay reads the window's
// framebuffer after Render (ReadWindowPixels).
class DebugOverlay {
public:
    static constexpr int FrameHistory = 240;
    static constexpr size_t LogHistory = 300;

    DebugOverlay();
    ~DebugOverlay();
    DebugOverlay(const DebugOverlay&) = delete;
    DebugOverlay& operator=(const DebugOverlay&) = delete;

    // Starts the GL side; without it (null video) the overlay still records frames and log lines.
    bool Attach(Video& video);
    bool Attached() const { return attached; }

    void SetVisible(bool on) { visible = on; }
    bool Visible() const { return visible; }
    // Returns true when the event was the toggle key or was taken by an overlay widget.
    bool HandleEvent(const SDL_Event& event);

    void RecordFrame(float seconds);
    const std::deque<float>& FrameTimes() const { return frameTimes; }
    float AverageFrameMs() const;
    // A copy: log lines may arrive from any thread.
    std::deque<std::string> LogLines() const;

    // A named panel drawn with ImGui calls while the overlay is shown.
    void AddPanel(const std::string& name, std::function<void()> draw);
    void RemovePanel(const std::string& name);
    size_t PanelCount() const { return panels.size(); }

    // Draws into the bound framebuffer when visible and attached.
    void Render(int width, int height);
    // The window's framebuffer as it is now, overlay included.
    static Image ReadWindowPixels(int width, int height);

private:
    bool attached = false;
    bool visible = false;
    int sinkId = -1;
    std::deque<float> frameTimes;
    mutable std::mutex logMutex;
    std::deque<std::string> logLines;
    std::vector<std::pair<std::string, std::function<void()>>> panels;
};

} // namespace engine
