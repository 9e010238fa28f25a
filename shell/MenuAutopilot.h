#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/System.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Button;
class World;
} // namespace engine

namespace game {

// One row of the menu autopilot's table: when its screen is up, which button to tap. button
// answers the button to tap now, or null while its screen is not up (or not settled).
struct AutopilotRow {
    std::string what; // "complete next", logged as "[Autopilot] complete next"
    std::function<engine::Button*()> button;
};

// The autopilot's table, one per world. Each subsystem's screen registration adds its rows; the
// rows are tried in the order they were added, and the first that names a button wins the frame.
class AutopilotTable : public engine::System {
public:
    void Add(AutopilotRow row) { rows.push_back(std::move(row)); }
    // Before every row added so far (rows that must hold the others back, such as a full-screen ad).
    void AddFront(AutopilotRow row) { rows.insert(rows.begin(), std::move(row)); }
    const std::vector<AutopilotRow>& Rows() const { return rows; }

private:
    std::vector<AutopilotRow> rows;
};
// The world's table; a world built without one gets an empty one here, before its first frame.
AutopilotTable& Autopilot(engine::World& world);

// A row for popup T: once it is shown, has stopped moving and is on screen, the button pick names.
template <class T> AutopilotRow TapOn(std::string what, std::function<engine::Button*(T&)> pick);

// Plays the menus the way a player would, for soak runs (--autopilot), by the world's table: drive
// from the garage, Next on the complete screen, replay on the fail and time-up screens, close the
// skip offer, continue from the pause screen. It only taps buttons that are on screen and can be
// tapped, and waits a moment on each screen as a player would.
class MenuAutopilot : public engine::Behaviour {
public:
    // Seconds (unscaled) a screen must have been still before the autopilot taps.
    float thinkTime = 0.6f;

    void Update() override;

    int Taps() const { return taps; }
    // What it tapped last ("garage drive", "complete next", ...).
    const std::string& LastTap() const { return lastTap; }

private:
    bool Tap(engine::Button* button, const std::string& what);

    const void* screen = nullptr;
    double screenSince = 0.0;
    int taps = 0;
    std::string lastTap;
};

} // namespace game

#include "shell/UIManager.h"

namespace game {

template <class T> AutopilotRow TapOn(std::string what, std::function<engine::Button*(T&)> pick) {
    return {std::move(what), [pick]() -> engine::Button* {
                T* popup = UIManager::GetUI<T>();
                if (!popup || !popup->IsShow() || popup->Animating() ||
                    !popup->GetObject().ActiveInHierarchy())
                    return nullptr;
                return pick(*popup);
            }};
}

} // namespace game
