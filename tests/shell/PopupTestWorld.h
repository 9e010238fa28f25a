/*
 * Builds a small world in which popups can be shown and hidden frame by frame without a window.
 * The constructor nests canvas, manager and container and adds three hidden popups, each of which
 * writes its hook calls into one shared log. Tests start a transition, move time on with Step or
 * RunFor, and then read the log or the popup. All times are real time of the simulated world, so
 * they go on when the game clock is stopped.
 */
#pragma once

// A portrait screen 1080 x 1920 with the popup manager stretched over its canvas, and a few
// popups that write down what happens to them.

#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "shell/PopupBase.h"
#include "shell/UIManager.h"

#include <string>
#include <vector>

namespace shelltest {

struct PopupLog {
    std::vector<std::string> lines;
    void Add(const std::string& line) { lines.push_back(line); }
    // Compares whole lines, so "A Show" does not count "A ShowStart".
    int Count(const std::string& line) const {
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
};

// The hooks write through log without a null check, so a popup has to get its log and name before
// it is first shown; PopupTestWorld::Add sees to that.
class RecordingPopup : public game::PopupBase {
public:
    PopupLog* log = nullptr;
    std::string name;
    // Stays at -1 until the first ShowStart, and holds the latest one after that.
    double showStartAt = -1;

protected:
    void ShowStart() override {
        showStartAt = GetWorld().Time().RealTimeSinceStart();
        log->Add(name + " ShowStart");
    }
    void ShowCompleted() override { log->Add(name + " ShowCompleted"); }
    void HideStart() override { log->Add(name + " HideStart"); }
};
struct PopupA : RecordingPopup {};
struct PopupB : RecordingPopup {};
struct PopupC : PopupB {}; // a B as far as type queries go
// The constructor adds no popup of this type, so a lookup for it finds nothing.
struct NeverRegistered : RecordingPopup {};

class PopupTestWorld {
public:
    static constexpr double Frame = 1.0 / 60.0;

    PopupTestWorld() {
        world.AddSystem<engine::TweenSystem>();
        ui = world.AddSystem<engine::UISystem>();
        ui->SetScreenSize({1080.0f, 1920.0f});
        engine::Object* canvasObject = world.CreateObject("Canvas");
        auto* canvas = canvasObject->AddComponent<engine::Canvas>();
        canvas->referenceResolution = {1080.0f, 1920.0f};
        managerObject = world.CreateObject("UIManager", canvasObject);
        managerObject->AddComponent<engine::RectTransform>()->Stretch();
        container = world.CreateObject("Popups", managerObject);
        container->AddComponent<engine::RectTransform>()->Stretch();
        a = Add<PopupA>("A");
        b = Add<PopupB>("B");
        c = Add<PopupC>("C");
        // Added last, so that the manager finds all three popups already beneath it.
        manager = managerObject->AddComponent<game::UIManager>();
        ui->LayoutAll();
    }

    template <class T> T* Add(const std::string& name, engine::Object* parent = nullptr) {
        engine::Object* o = world.CreateObject(name, parent ? parent : container);
        auto* rect = o->AddComponent<engine::RectTransform>();
        rect->Place({0.5f, 0.5f}, {800.0f, 400.0f});
        // Switched off before the popup component goes on, so the popup begins hidden.
        o->SetActive(false);
        T* popup = o->AddComponent<T>();
        popup->log = &log;
        popup->name = name;
        return popup;
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            world.Step(Frame);
    }
    void RunFor(double seconds) {
        // Aims half a frame short, so that rounding in the summed frame times cannot add a step:
        // 0.4 s ends at 23.5 frames and therefore takes 24 steps.
        const double end = world.Time().RealTimeSinceStart() + seconds - Frame * 0.5;
        while (world.Time().RealTimeSinceStart() < end)
            Step();
    }
    double Now() const { return world.Time().RealTimeSinceStart(); }
    // Looks at the popup's own switch only; one under a hidden parent can still count as visible.
    static bool Visible(const game::PopupBase* p) { return p->GetObject().ActiveSelf(); }

    engine::World world{"0_MainScene"};
    engine::UISystem* ui = nullptr;
    engine::Object* managerObject = nullptr;
    engine::Object* container = nullptr;
    game::UIManager* manager = nullptr;
    PopupLog log;
    PopupA* a = nullptr;
    PopupB* b = nullptr;
    PopupC* c = nullptr;
};

} // namespace shelltest
