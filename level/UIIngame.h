#pragma once

#include "data/Model.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/UIPointerEvent.h"
#include "level/LevelRules.h"
#include "packages/bike/IBikeInput.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace engine {
class Label;
class Object;
class RectTransform;
class UIImage;
} // namespace engine

namespace game {

// The fingers on the HUD's hold buttons, shared by the buttons of one HUD: which went down on any
// of them and are not lifted yet, and where each sliding finger is now, in canvas units.
struct HoldPointers {
    std::set<std::int64_t> down;
    std::map<std::int64_t, engine::Vec2> sliding;
};

// An on-screen button held down by one or more fingers at once. A pointer presses it by going
// down on it, or by sliding onto it while down; hovering mouse does not. Sliding off, lifting,
// hiding or disabling releases it.
class HoldButton : public engine::UIBehaviour, public engine::PointerHandler {
public:
    bool pressing() const { return !pointers.empty(); }

    bool WantsPress() const override { return true; }
    bool WantsHover() const override { return true; }
    bool WantsDrag() const override { return true; }
    void OnBeginDrag(const engine::PointerEventData& e) override { Slide(e); }
    void OnDrag(const engine::PointerEventData& e) override { Slide(e); }
    void OnEndDrag(const engine::PointerEventData& e) override { Shared().sliding.erase(e.pointerId); }
    void OnPointerDown(const engine::PointerEventData& e) override;
    void OnPointerUp(const engine::PointerEventData& e, bool released) override;
    void OnPointerEnter(const engine::PointerEventData& e) override;
    void OnPointerExit(const engine::PointerEventData& e) override;
    void Update() override;
    void OnDisable() override;

    // The fingers this button shares with the other buttons of its HUD (null: its own).
    HoldPointers* shared = nullptr;

private:
    HoldPointers& Shared() { return shared ? *shared : own; }
    const HoldPointers& Shared() const { return shared ? *shared : own; }
    void Slide(const engine::PointerEventData& e);
    bool IsDown(std::int64_t pointer) const;
    std::set<std::int64_t> pointers;
    HoldPointers own;
};

// The in-level HUD and the player's input source: four buttons (throttle, brake, lean forward,
// lean back), the keyboard and game controllers answer the bike's questions. Keys: Right or W
// throttle, Left or S brake, Up or A lean back (nose up), Down or D lean forward. The on-screen
// buttons show while the player touches or clicks, and step aside while they drive with keys or a
// controller. It shows the level, the clock, flip captions and the finish and crash banners.
class UIIngame : public engine::Behaviour, public packages::bike::IBikeInput {
public:
    static constexpr float FinishBannerTime = 1.45f;
    static constexpr float FailBannerTime = 1.6f;
    static constexpr float FlipCaptionTime = 1.5f;
    static constexpr float LowTimeWarning = 10.0f;

    HoldButton* SpeedUpButton = nullptr;
    HoldButton* BrakeButton = nullptr;
    HoldButton* RotateClockwiseButton = nullptr;
    HoldButton* RotateCounterClockwiseButton = nullptr;
    bool readKeyboard = true;
    // A replay is watched, not ridden: the control buttons stay away.
    bool playbackOnly = false;
    // Tilt below this many g counts as level (sensor noise with the phone held flat).
    float tiltDeadZone = 0.08f;

    bool SpeedUpPressed() override;
    bool BrakePressed() override;
    bool RotateClockwisePressed() override;
    bool RotateCounterClockwisePressed() override;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void FixedUpdate() override;
    // Escape or the controller's Start pauses a run in play (desktop habit); Escape or B closes the
    // course overview.
    void Update() override;

    void Show();
    void Hide();
    // Shows "Level <levelId>", or the name when one is given.
    void ResetUI(int levelId, const std::string& name = {});
    // The gap to the raced ghost under the clock: seconds behind (positive) or ahead; none hides it.
    void ShowGap(std::optional<float> seconds);
    const std::string& GapText() const { return gapText; }
    // The time limit is reached: the clock reads zero and the low-time tick stops.
    void TimeOver();
    // Stops the finish and crash banners before they hand over (a restart).
    void CancelBanners();
    // Whether the on-screen control buttons are meant to show (touch or mouse in use).
    bool TouchControlsShown() const { return touchControls; }
    void ShowFinish();
    void ShowFail();
    void OnPause();
    void OnZoom();
    // Left keeps the lean buttons under the left thumb and the throttle and brake under the right;
    // Right mirrors the four across the screen.
    void ApplyDriveSide(DriveDirect side);
    DriveDirect DriveSide() const { return driveSide; }

    const std::string& ClockText() const { return clockText; }
    const std::string& LevelText() const { return levelText; }
    int TotalFlip() const { return totalFlip; }
    bool AnimTime() const { return animTime; }
    // Captions on screen, oldest first.
    const std::vector<std::string>& Captions() const { return captions; }
    engine::Object* Win() const { return win; }
    engine::Object* Fail() const { return fail; }
    engine::Object* ControlGroup() const { return controlGroup; }
    engine::Object* TxtWin() const { return txtWin; }
    float FailAlpha() const { return failAlpha; }
    void SetFailAlpha(float a);

    // One step of the flip rule; FixedUpdate calls it with the bike's state.
    void StepFlips(bool hasBike, bool grounded, bool upsideDown);

private:
    void Build();
    void SetClock(float shown);
    // The low-time tick, looping at the player's sound setting.
    void SetTicking(bool on);
    void ApplyControlsVisible();
    engine::Routine CaptionRoutine(int number);
    bool Key(int scancode) const;
    float Axis(int axis) const;
    bool Pad(int button) const;
    float TiltX() const;

    FlipTracker flips;
    // The fingers shared by this HUD's four hold buttons.
    HoldPointers holdPointers;
    int totalFlip = 0;
    bool animTime = false;
    std::string clockText = "00:00:00";
    std::string levelText;
    std::string gapText;
    std::vector<std::string> captions;
    std::vector<engine::Object*> captionObjects;
    float failAlpha = 0.0f;
    bool built = false;
    bool touchControls = true;
    bool bannerUp = false;
    long shownFrame = -1;
    DriveDirect driveSide = DriveDirect::Left;

    engine::Object* top = nullptr;
    engine::Object* controlGroup = nullptr;
    engine::Object* btnPause = nullptr;
    engine::Object* win = nullptr;
    engine::Object* txtWin = nullptr;
    engine::Object* fail = nullptr;
    engine::Object* flipParent = nullptr;
    engine::Label* clockLabel = nullptr;
    engine::Label* levelLabel = nullptr;
    engine::Label* coinLabel = nullptr;
    engine::Object* gapNode = nullptr;
    engine::Label* gapLabel = nullptr;
    std::vector<engine::UIImage*> failImages;
    std::vector<engine::Label*> failLabels;
};

} // namespace game
