/*
 * Collects log lines and frame times all the time, and shows them in an ImGui window once Attach
 * has succeeded and the overlay is visible. Log lines come in through a sink registered for the
 * object's whole life, and a mutex guards them because they may arrive on other threads. Frame
 * times and panels have no lock, so they belong to the thread that renders. Without ImGui compiled
 * in, Attach returns false and Render draws nothing, while recording goes on.
 */
#include "engine/render/DebugOverlay.h"

#include "engine/render/Image.h"
#include "engine/render/Video.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <epoxy/gl.h>
#include <numeric>

#ifdef CRESTLINE_HAS_IMGUI
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#endif

namespace engine {

DebugOverlay::DebugOverlay() {
    sinkId = Log::AddSink([this](LogLevel level, std::string_view line) {
        static const char* Prefix[] = {"D ", "I ", "W ", "E "};
        std::lock_guard lock(logMutex);
        logLines.push_back(Prefix[static_cast<int>(level)] + std::string(line));
        // Drops the oldest lines, so memory stays bounded however much is logged.
        while (logLines.size() > LogHistory) {
            logLines.pop_front();
        }
    });
}

DebugOverlay::~DebugOverlay() {
    // The sink captures this, so it goes before the log members are destroyed.
    Log::RemoveSink(sinkId);
#ifdef CRESTLINE_HAS_IMGUI
    if (attached) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
    }
#endif
}

bool DebugOverlay::Attach(Video& video) {
#ifdef CRESTLINE_HAS_IMGUI
    // A second call changes nothing and reports true; without GL or a window the result is false.
    if (attached || !video.HasGl() || video.NativeWindow() == nullptr) {
        return attached;
    }
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // no imgui.ini next to the game
    ImGui::StyleColorsDark();
    ImGui::GetStyle().WindowRounding = 6.0f;
    ImGui::GetStyle().Alpha = 0.94f;
    attached = ImGui_ImplSDL2_InitForOpenGL(video.NativeWindow(), video.NativeContext()) &&
               ImGui_ImplOpenGL3_Init("#version 330 core");
    if (!attached) {
        ImGui::DestroyContext();
        Log::Warning("[DebugOverlay] could not start; the overlay stays off");
    }
#else
    (void)video;
#endif
    return attached;
}

bool DebugOverlay::HandleEvent(const SDL_Event& event) {
    // Works even when not attached. Key repeats are ignored, or holding F3 down would make the
    // overlay flicker.
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F3 && event.key.repeat == 0) {
        visible = !visible;
        Log::Info(visible ? "[DebugOverlay] shown" : "[DebugOverlay] hidden");
        return true;
    }
#ifdef CRESTLINE_HAS_IMGUI
    if (attached && visible) {
        ImGui_ImplSDL2_ProcessEvent(&event);
        const ImGuiIO& io = ImGui::GetIO();
        const bool mouse = event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP ||
                           event.type == SDL_MOUSEMOTION || event.type == SDL_MOUSEWHEEL;
        const bool keys = event.type == SDL_KEYDOWN || event.type == SDL_KEYUP || event.type == SDL_TEXTINPUT;
        // ImGui has seen the event either way; it is withheld from the caller only when a widget
        // wants that kind of input.
        return (mouse && io.WantCaptureMouse) || (keys && io.WantCaptureKeyboard);
    }
#endif
    return false;
}

std::deque<std::string> DebugOverlay::LogLines() const {
    std::lock_guard lock(logMutex);
    return logLines;
}

Image DebugOverlay::ReadWindowPixels(int width, int height) {
    Image img(width, height);
    // Framebuffer 0 is the window itself. The read binding is left there afterwards.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
    // GL delivers the bottom row first, while Image keeps the top row first.
    img.FlipVertically();
    return img;
}

void DebugOverlay::RecordFrame(float seconds) {
    frameTimes.push_back(seconds);
    while (frameTimes.size() > FrameHistory) {
        frameTimes.pop_front();
    }
}

float DebugOverlay::AverageFrameMs() const {
    if (frameTimes.empty()) {
        return 0.0f;
    }
    // Frames of 0.01 s and 0.03 s give 0.04 / 2 * 1000 = 20 ms.
    return std::accumulate(frameTimes.begin(), frameTimes.end(), 0.0f) / float(frameTimes.size()) * 1000.0f;
}

void DebugOverlay::AddPanel(const std::string& name, std::function<void()> draw) {
    // Names are unique: adding one again replaces the old panel and moves it to the end of the
    // list.
    RemovePanel(name);
    panels.emplace_back(name, std::move(draw));
}

void DebugOverlay::RemovePanel(const std::string& name) {
    std::erase_if(panels, [&](const auto& p) { return p.first == name; });
}

void DebugOverlay::Render(int width, int height) {
#ifdef CRESTLINE_HAS_IMGUI
    if (!attached || !visible) {
        return;
    }
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    // Replaces the size the SDL backend has just set, so it must come after that call and before
    // ImGui::NewFrame, which lays out with it.
    ImGui::GetIO().DisplaySize = ImVec2(float(width), float(height));
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(420, 360), ImGuiCond_FirstUseEver);
    ImGui::Begin("Crestline debug");
    std::vector<float> ms(frameTimes.begin(), frameTimes.end());
    for (float& v : ms) {
        v *= 1000.0f;
    }
    const float avg = AverageFrameMs();
    char label[64];
    // An average of 20 ms reads as 50 fps; with no frames yet it shows 0 instead of dividing by
    // zero.
    std::snprintf(label, sizeof label, "%.2f ms (%.0f fps)", double(avg), avg > 0 ? 1000.0 / avg : 0.0);
    ImGui::PlotLines("frame", ms.data(), static_cast<int>(ms.size()), 0, label, 0.0f, 40.0f, ImVec2(0, 70));
    if (ImGui::CollapsingHeader("Log", ImGuiTreeNodeFlags_DefaultOpen)) {
        ImGui::BeginChild("log", ImVec2(0, 160), true);
        for (const std::string& line : LogLines()) {
            ImGui::TextUnformatted(line.c_str());
        }
        // Follows the newest line only while the list is already scrolled to its end, so reading
        // older lines is not interrupted.
        if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY()) {
            ImGui::SetScrollHereY(1.0f);
        }
        ImGui::EndChild();
    }
    for (auto& [name, draw] : panels) {
        if (ImGui::CollapsingHeader(name.c_str())) {
            // Runs inside the open window, so its widgets land under this header. It must not add
            // or remove panels, as that would change the list being walked.
            draw();
        }
    }
    ImGui::End();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
#else
    (void)width;
    (void)height;
#endif
}

} // namespace engine
