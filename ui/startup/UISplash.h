#pragma once

#include "engine/core/Math.h"
#include "engine/core/System.h"
#include "shell/PopupBase.h"

#include <functional>

namespace engine {
class Button;
class Label;
class Object;
class World;
} // namespace engine

namespace game {

// Where the ads code shows the display ads of these screens: the opening medium rectangle (or
// native panel) of the start-up choice popups and the medium rectangle of the rate popup. Empty
// slots show nothing.
class StartupAdSlots : public engine::System {
public:
    std::function<void(bool show)> openingAd;
    std::function<void(bool show)> defaultMrec;
};
StartupAdSlots& StartupAds(engine::World& world);

// The base of the start-up choice popups (language, age): a countdown that closes the popup by
// itself ("Auto close and show later in 10s") and a done button that appears a moment after the
// player has chosen something. However the popup ends (done, countdown, a double tap), the game
// goes on exactly once per showing.
class UISplash : public PopupBase {
public:
    // Remote values outside these bounds (or not finite) are brought inside them.
    static constexpr float MinAutoClose = 1.0f;
    static constexpr float MaxAutoClose = 120.0f;
    static constexpr float DefaultAutoClose = 10.0f;
    static constexpr float MaxDelayDone = 10.0f;
    static constexpr float DefaultDelayDone = 0.5f;

    // The countdown keeps running after the player chose something.
    bool ForceAutoClose = false;
    engine::Button* btnDone = nullptr;
    engine::Label* txtAutoClose = nullptr;
    // What hides with the countdown text once the player chose something (the text's own object
    // when unset).
    engine::Object* autoCloseParent = nullptr;

    // Runs once when the popup is done (the boot's InitGame when empty).
    std::function<void()> onDone;

    float TimeAutoClose() const;
    float TimeDelayDone() const;
    static float ClampAutoClose(float seconds);
    static float ClampDelayDone(float seconds);

    void OnEnable() override;
    void Update() override;

    // Goes on into the game; only the first call of a showing does anything.
    void LoadGame();
    bool IsSelected() const { return isSelected; }
    bool WaitClose() const { return waitClose; }
    bool Finished() const { return finished; }
    float CurrentTime() const { return currentTime; }

protected:
    void ShowCompleted() override;
    void HideStart() override;
    // A choice was made: the done button comes after its delay, and the countdown stops (or, with
    // ForceAutoClose, starts again).
    void MarkSelected();
    // Called by LoadGame before the game goes on, when the countdown ran out (saved false).
    virtual void OnClosing(bool /*chosen*/) {}

    float currentTime = 0.0f;
    bool isSelected = false;
    bool waitClose = true;

private:
    engine::Routine DelayDone();
    void ShowCountdown();
    engine::Object* Countdown() const;
    // The done button stands beside the countdown line, or in the middle when the line has gone.
    void PlaceDone(bool alone);
    bool besideKnown = false;
    engine::Vec2 besideAnchorMin{0.0f}, besideAnchorMax{0.0f}, besidePosition{0.0f}, besidePivot{0.5f};
    bool finished = false;
    bool delayStarted = false;
    int shownSeconds = -1;
};

} // namespace game
