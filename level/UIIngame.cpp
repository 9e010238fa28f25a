/*
 * Runs the riding HUD: clock, coins, flip captions, end banners and the on-screen controls.
 * FixedUpdate copies the level's figures from LevelController while play is on, and the finish and
 * fail banners call back into it when they end, so the level's outcome waits for them. Throttle,
 * brake and lean queries merge touch, keys, controller and tilt. Widgets exist only where there is
 * a UI system; the texts and counters therefore live in plain members, and widget pointers are
 * tested before use. HoldButtons share one record of pointers, which lets a finger slide from one
 * button to the next.
 */
#include "level/UIIngame.h"

#include "data/DataManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/input/MenuKeys.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Strings.h"
#include "engine/ui/UIBuilder.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UISystem.h"
#include "level/GameSetting.h"
#include "level/Level.h"
#include "level/LevelController.h"
#include "packages/bike/BikeAndCharacter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace game {

using engine::Vec2;
using engine::Vec4;

// ---- HoldButton

void HoldButton::Slide(const engine::PointerEventData& e) {
    // Only the latest position of each pointer is kept. It goes into the shared record, not this
    // button's own set, so the other buttons can see the finger in their Update.
    Shared().sliding[e.pointerId] = e.position;
}

// The input system's word comes first. The shared set decides only when there is no input system
// or it does not know the pointer.
bool HoldButton::IsDown(std::int64_t pointer) const {
    if (auto* input = const_cast<engine::World&>(GetWorld()).GetSystem<engine::InputSystem>())
        if (const engine::Pointer* p = input->Get().GetPointer(pointer))
            return p->down;
    return Shared().down.count(pointer) != 0;
}

// Two records are kept: the shared one says that the pointer is down at all, the button's own set
// says that it presses this button.
void HoldButton::OnPointerDown(const engine::PointerEventData& e) {
    Shared().down.insert(e.pointerId);
    pointers.insert(e.pointerId);
}

// The finger may have slid onto another button by now. That one is not told here; its next Update
// finds the pointer up and drops it.
void HoldButton::OnPointerUp(const engine::PointerEventData& e, bool) {
    Shared().down.erase(e.pointerId);
    Shared().sliding.erase(e.pointerId);
    pointers.erase(e.pointerId);
}

void HoldButton::OnPointerEnter(const engine::PointerEventData& e) {
    // A hovering mouse is not a press: only a pointer that is down presses by sliding on.
    if (IsDown(e.pointerId))
        pointers.insert(e.pointerId);
}

// The shared record stays as it is, since the finger is still down and may press the next button
// it enters.
void HoldButton::OnPointerExit(const engine::PointerEventData& e) {
    pointers.erase(e.pointerId);
}

void HoldButton::Update() {
    // A finger lifted over this button after it went down on another one.
    for (auto it = pointers.begin(); it != pointers.end();)
        it = IsDown(*it) ? std::next(it) : pointers.erase(it);
    // A finger held down and slid: it presses whichever button it is over now. The press stays
    // with the button it began on, so every button looks at the sliding fingers itself.
    if (!IsLive())
        return;
    // For a finger sliding from the brake to the throttle, the brake's pass removes it and the
    // throttle's pass adds it, both from the same shared position. Each button changes only its
    // own set, so the order of their updates does not matter.
    engine::UIRect rect = GetRect().CanvasRect();
    for (auto& [id, at] : Shared().sliding) {
        if (!IsDown(id))
            continue;
        if (rect.Contains(at))
            pointers.insert(id);
        else
            pointers.erase(id);
    }
}

// Clears this button's presses so that it does not come back held when shown again. The shared
// record is left alone because the other buttons use it.
void HoldButton::OnDisable() {
    pointers.clear();
    UIBehaviour::OnDisable();
}

// ---- UIIngame

namespace {

// Fetched anew at each use and possibly null, so every caller tests it.
LevelController* Controller() {
    return LevelController::instance();
}

} // namespace

void UIIngame::Awake() {
    // Build has to come before ApplyDriveSide, which moves the buttons Build made. Once a side is
    // recorded, asking for it again does nothing, so buttons made later would keep the unmirrored
    // layout.
    Build();
    DataManager* dm = DataManager::Instance();
    ApplyDriveSide(dm ? dm->_player.driveDirect : DriveDirect::Left);
    Listen(GameSetting::OnDriveDirectChanged, [this](DriveDirect side) { ApplyDriveSide(side); });
}

void UIIngame::ApplyDriveSide(DriveDirect side) {
    if (side != DriveDirect::Left && side != DriveDirect::Right)
        side = DriveDirect::Left; // a save from elsewhere may hold anything
    // Mirroring twice gives the first layout back, so asking again for the current side must not
    // touch the buttons.
    if (side == driveSide)
        return;
    driveSide = side;
    for (HoldButton* button :
         {SpeedUpButton, BrakeButton, RotateClockwiseButton, RotateCounterClockwiseButton}) {
        auto* rect = button ? button->GetObject().GetComponent<engine::RectTransform>() : nullptr;
        if (!rect)
            continue;
        // Saved first because the next line overwrites it. As an example, the throttle at anchor 1
        // and offset -170 ends at anchor 0 and offset 170, the same distance from the other edge.
        const float minX = rect->anchorMin.x;
        rect->anchorMin.x = 1.0f - rect->anchorMax.x;
        rect->anchorMax.x = 1.0f - minX;
        rect->pivot.x = 1.0f - rect->pivot.x;
        rect->anchoredPosition.x = -rect->anchoredPosition.x;
    }
}

// Banner tweens carry two targets, this object for sequences and fades and the text's rect for the
// slide. Both hold raw pointers, so both are killed here.
void UIIngame::OnDestroy() {
    if (auto* tweens = GetWorld().GetSystem<engine::TweenSystem>()) {
        tweens->Manager().Kill(this);
        if (txtWin)
            tweens->Manager().Kill(txtWin->GetComponent<engine::RectTransform>());
    }
}

// Puts the HUD back to its riding state. It can run twice for one Show, which is harmless as it
// only sets values. bannerUp must be cleared before ApplyControlsVisible, which reads it.
void UIIngame::OnEnable() {
    bannerUp = false;
    // Update compares this with the current frame, so that the key press that brought the HUD back
    // is not taken for a new pause.
    shownFrame = GetWorld().Time().FrameCount();
    if (btnPause)
        btnPause->SetActive(true);
    ApplyControlsVisible();
    if (win)
        win->SetActive(false);
    if (fail)
        fail->SetActive(false);
}

void UIIngame::Build() {
    if (built)
        return;
    // Set before the UI system is looked for, so a HUD built without one does not try again later.
    built = true;
    engine::World& world = GetWorld();
    auto* ui = world.GetSystem<engine::UISystem>();
    if (!ui)
        return; // headless: the HUD keeps its state without widgets
    engine::Object& root = GetObject();
    if (!root.GetComponent<engine::Canvas>())
        root.AddComponent<engine::Canvas>()->sortOrder = 5; // under the popups (pause, fail) at 10
    engine::UIBuilder b(world, ui->GetSkin());
    auto* rootRect = root.GetComponent<engine::RectTransform>();
    if (!rootRect)
        rootRect = root.AddComponent<engine::RectTransform>();

    top = b.Node(&root, "Top", {0.5f, 1.0f}, {1920, 140}, {0, -80});
    engine::Object* levelNode = b.Node(top, "LevelText", {0.5f, 0.5f}, {400, 50}, {0, 28});
    levelLabel = b.Text(levelNode, levelText, 40, "text", "bold");
    levelLabel->outlineWidth = 3.0f;
    engine::Object* clockNode = b.Node(top, "Clock", {0.5f, 0.5f}, {400, 60}, {0, -26});
    clockLabel = b.Text(clockNode, clockText, 52, "gold", "bold");
    clockLabel->outlineWidth = 3.0f;
    gapNode = b.Node(top, "Gap", {0.5f, 0.5f}, {500, 44}, {0, -80});
    gapLabel = b.Text(gapNode, "", 34, "text", "bold");
    gapLabel->outlineWidth = 3.0f;
    // Hidden until ShowGap gets a usable number.
    gapNode->SetActive(false);

    // The count sits between the coin and the pill's rounded end, clear of both.
    constexpr float coinPill = 290.0f, coinPad = 32.0f, countLeft = 132.0f;
    engine::Object* coins = b.Node(top, "Coins", {0.0f, 0.5f}, {coinPill, 90}, {190, 0});
    b.Panel(coins, 45.0f);
    engine::Object* coinIcon = b.Node(coins, "Icon", {0.0f, 0.5f}, {70, 70}, {50, 0});
    b.IconText(coinIcon, engine::Icon::Coin, 52, "gold");
    // The width left for the number is 290 - 132 - 32 = 126; a wider pill gives the count the same
    // amount more.
    engine::Object* coinCount =
        b.Node(coins, "Count", {0.0f, 0.5f}, {coinPill - countLeft - coinPad, 70}, {countLeft, 0});
    coinLabel = b.Text(coinCount, "0", 44, "text", "bold");

    btnPause = b.Node(top, "btnPause", {1.0f, 0.5f}, {110, 110}, {-90, 0});
    Listen(b.RoundButton(btnPause, engine::Icon::Pause)->onClick, [this] { OnPause(); });
    engine::Object* zoom = b.Node(top, "btnZoom", {1.0f, 0.5f}, {110, 110}, {-220, 0});
    Listen(b.RoundButton(zoom, engine::Icon::Search)->onClick, [this] { OnZoom(); });

    controlGroup = b.Node(&root, "ControlGroup");
    controlGroup->GetComponent<engine::RectTransform>()->Stretch();
    auto hold = [&](const char* name, Vec2 anchor, Vec2 at, const char* icon, const Vec4& colour) {
        engine::Object* o = b.Node(controlGroup, name, anchor, {190, 190}, at);
        auto* image = o->AddComponent<engine::UIImage>();
        image->color = colour;
        image->style.circle = true;
        image->style.shadowBlur = 12.0f;
        image->style.outlineWidth = 4.0f;
        image->style.outlineColor = Vec4(1, 1, 1, 0.7f);
        b.IconText(o, icon, 80, "text");
        auto* button = o->AddComponent<HoldButton>();
        // All four buttons point at this HUD's own record, which is what makes sliding between
        // them work. They must not outlive the HUD.
        button->shared = &holdPointers;
        return button;
    };
    const Vec4 glass(0.1f, 0.12f, 0.18f, 0.55f);
    // Leaning sits at the left edge, brake and throttle at the right. ApplyDriveSide swaps the two
    // groups by mirroring these offsets, so they should stay measured from their own edge.
    RotateCounterClockwiseButton = hold("LeanBack", {0, 0}, {170, 170}, engine::Icon::Undo, glass);
    RotateClockwiseButton = hold("LeanForward", {0, 0}, {400, 170}, engine::Icon::Replay, glass);
    BrakeButton = hold("Brake", {1, 0}, {-400, 170}, engine::Icon::Stop, Vec4(0.75f, 0.2f, 0.2f, 0.6f));
    SpeedUpButton = hold("SpeedUp", {1, 0}, {-170, 170}, engine::Icon::Bolt, Vec4(0.2f, 0.7f, 0.35f, 0.6f));

    flipParent = b.Node(&root, "Flips", {0.5f, 0.5f}, {800, 400}, {0, 200});

    win = b.Node(&root, "Win");
    win->GetComponent<engine::RectTransform>()->Stretch();
    txtWin = b.Node(win, "txtWin", {0.5f, 0.5f}, {1200, 200}, {-1500, 29});
    engine::Label* finish = b.Text(txtWin, "", 150, "gold", "bold");
    finish->SetTextKey("level.hud.finish");
    finish->outlineWidth = 8.0f;
    finish->outlineColor = Vec4(0.35f, 0.15f, 0.0f, 1.0f);

    fail = b.Node(&root, "Fail");
    fail->GetComponent<engine::RectTransform>()->Stretch();
    auto* dim = fail->AddComponent<engine::UIImage>();
    dim->color = Vec4(0.0f, 0.0f, 0.0f, 0.45f);
    // Taps pass through the dimming layer instead of stopping at it.
    dim->raycastTarget = false;
    failImages.push_back(dim);
    engine::Object* failText = b.Node(fail, "txtFail", {0.5f, 0.5f}, {1200, 200}, {0, 29});
    engine::Label* crashed = b.Text(failText, "", 150, "text", "bold");
    crashed->SetTextKey("level.hud.crashed");
    crashed->color = Vec4(0.95f, 0.2f, 0.15f, 1.0f);
    crashed->outlineWidth = 8.0f;
    failLabels.push_back(crashed);
    win->SetActive(false);
    fail->SetActive(false);
    // Comes after the image and label are in their lists, since SetFailAlpha reaches them only
    // through those.
    SetFailAlpha(0.0f);
}

// readKeyboard silences the keys here; Axis and Pad do not look at it, so a controller still
// steers when it is off.
bool UIIngame::Key(int scancode) const {
    if (!readKeyboard)
        return false;
    auto* input = const_cast<engine::World&>(GetWorld()).GetSystem<engine::InputSystem>();
    return input && input->Get().GetKey(static_cast<SDL_Scancode>(scancode));
}

float UIIngame::Axis(int axis) const {
    auto* input = const_cast<engine::World&>(GetWorld()).GetSystem<engine::InputSystem>();
    return input ? input->Get().GetAxis(static_cast<SDL_GameControllerAxis>(axis)) : 0.0f;
}

bool UIIngame::Pad(int button) const {
    auto* input = const_cast<engine::World&>(GetWorld()).GetSystem<engine::InputSystem>();
    return input && input->Get().GetButton(static_cast<SDL_GameControllerButton>(button));
}

// Inside the dead zone the result is exactly zero, so neither lean test, above zero or below zero,
// is met by a device held nearly level.
float UIIngame::TiltX() const {
    auto* input = const_cast<engine::World&>(GetWorld()).GetSystem<engine::InputSystem>();
    float x = input ? input->Get().Acceleration().x : 0.0f;
    return std::abs(x) < tiltDeadZone ? 0.0f : x;
}

// Any one source is enough. The trigger has to pass 0.3 of its travel, so a slight touch does not
// open the throttle.
bool UIIngame::SpeedUpPressed() {
    return (SpeedUpButton && SpeedUpButton->pressing()) || Key(SDL_SCANCODE_RIGHT) || Key(SDL_SCANCODE_W) ||
           Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > 0.3f || Pad(SDL_CONTROLLER_BUTTON_A);
}

bool UIIngame::BrakePressed() {
    return (BrakeButton && BrakeButton->pressing()) || Key(SDL_SCANCODE_LEFT) || Key(SDL_SCANCODE_S) ||
           Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT) > 0.3f || Pad(SDL_CONTROLLER_BUTTON_B);
}

// The bike faces right: clockwise tips the nose down (lean forward), counter-clockwise lifts it.
bool UIIngame::RotateClockwisePressed() {
    // Tilt is read only when there is no lean button, as in a HUD without widgets; with the button
    // in place, keys and stick are the other sources.
    bool other = Key(SDL_SCANCODE_D) || Key(SDL_SCANCODE_DOWN) || Axis(SDL_CONTROLLER_AXIS_LEFTX) > 0.3f;
    if (RotateClockwiseButton)
        return RotateClockwiseButton->pressing() || other;
    return TiltX() > 0.0f || other;
}

bool UIIngame::RotateCounterClockwisePressed() {
    bool other = Key(SDL_SCANCODE_A) || Key(SDL_SCANCODE_UP) || Axis(SDL_CONTROLLER_AXIS_LEFTX) < -0.3f;
    if (RotateCounterClockwiseButton)
        return RotateCounterClockwiseButton->pressing() || other;
    return TiltX() < 0.0f || other;
}

// OnEnable is called outright so that the banners and controls are reset even if the object was
// active already.
void UIIngame::Show() {
    GetObject().SetActive(true);
    OnEnable();
}

void UIIngame::Hide() {
    // Stopped while the source is still live: an inactive one would keep its loop.
    SetTicking(false);
    // Cleared together with the sound: FixedUpdate starts the tick only when the warning changes,
    // so after a resume inside the low-time range it sees a change and starts it again.
    animTime = false;
    GetObject().SetActive(false);
}

// The warning flag goes with the sound here too, and the clock is set to zero outright rather than
// left at the last step's value.
void UIIngame::TimeOver() {
    SetTicking(false);
    animTime = false;
    SetClock(0.0f);
}

// Ends a banner without its outcome: killing the sequence also drops the callback that would
// complete or fail the game. Stopping all routines ends waiting flip captions as well; ResetUI
// removes the labels and the count they leave. The controls and pause button come back through
// OnEnable, not here.
void UIIngame::CancelBanners() {
    if (auto* tweens = GetWorld().GetSystem<engine::TweenSystem>()) {
        tweens->Manager().Kill(this);
        if (txtWin)
            tweens->Manager().Kill(txtWin->GetComponent<engine::RectTransform>());
    }
    // The headless banners wait in routines.
    StopAllRoutines();
    bannerUp = false;
    if (win)
        win->SetActive(false);
    if (fail)
        fail->SetActive(false);
    SetFailAlpha(0.0f);
}

// The controls show only when the player is pointing, no banner is up and this is not a playback.
// Whoever changes one of these calls this again or sets the group directly.
void UIIngame::ApplyControlsVisible() {
    if (controlGroup)
        controlGroup->SetActive(touchControls && !bannerUp && !playbackOnly);
}

// Prepares the HUD for a fresh run. captions and captionObjects are matched by index, so they are
// emptied together; an entry without a widget is null.
void UIIngame::ResetUI(int levelId, const std::string& name) {
    flips.Reset();
    totalFlip = 0;
    for (engine::Object* o : captionObjects)
        if (o)
            engine::World::Destroy(o);
    captionObjects.clear();
    captions.clear();
    SetClock(0.0f);
    levelText =
        name.empty() ? engine::Tr(GetWorld(), "level.hud.level", {{"level", std::to_string(levelId)}}) : name;
    if (levelLabel) {
        if (name.empty())
            levelLabel->SetTextKey("level.hud.level", {{"level", std::to_string(levelId)}});
        else
            levelLabel->SetText(levelText);
    }
    // With a time limit the clock counts down, so it starts at the limit instead of zero.
    if (LevelController* c = Controller(); c && c->config.UseTimeUp)
        SetClock(c->config.TimeUpValue);
}

void UIIngame::ShowGap(std::optional<float> seconds) {
    // No value, NaN and infinity all hide the line and clear the text.
    if (!seconds || !std::isfinite(*seconds)) {
        gapText.clear();
        if (gapNode)
            gapNode->SetActive(false);
        return;
    }
    char number[32];
    // The sign is always printed: 1.5 gives +1.50 and -0.25 gives -0.25. A gap of exactly zero is
    // coloured as being ahead.
    std::snprintf(number, sizeof number, "%+.2f", static_cast<double>(*seconds));
    gapText = engine::Tr(GetWorld(), "ghost.hud.gap", {{"gap", number}});
    if (!gapLabel || !gapNode)
        return;
    gapNode->SetActive(true);
    gapLabel->SetText(gapText);
    // Ahead of the best run in green, behind it in red.
    gapLabel->color =
        *seconds <= 0.0f ? engine::Vec4(0.3f, 0.85f, 0.54f, 1.0f) : engine::Vec4(1.0f, 0.4f, 0.33f, 1.0f);
}

void UIIngame::SetClock(float shown) {
    clockText = FormatClock(shown);
    if (clockLabel)
        clockLabel->SetText(clockText);
}

void UIIngame::FixedUpdate() {
    LevelController* c = Controller();
    // Outside play nothing moves: the clock, coins and flips keep their last state through a pause
    // or a banner.
    if (!c || !c->IsPlay())
        return;
    float shown = c->timeLevel;
    if (c->config.UseTimeUp) {
        // With a limit of 60 and 52 seconds ridden this shows 8; once the limit has passed it
        // stays at 0 instead of going negative.
        shown = std::max(0.0f, c->config.TimeUpValue - c->timeLevel);
        bool warn = shown < LowTimeWarning;
        // Acts on the change only. Calling SetTicking at every step would restart the clip each
        // time.
        if (warn != animTime)
            SetTicking(warn);
        animTime = warn;
        if (clockLabel)
            clockLabel->color = animTime ? Vec4(1.0f, 0.3f, 0.25f, 1.0f) : Vec4(1.0f, 0.83f, 0.36f, 1.0f);
    }
    SetClock(shown);
    if (coinLabel)
        coinLabel->SetText(std::to_string(c->CoinCollected));
    auto* bike = c->bikeAndCharacter;
    // Without a bike both states are passed as false, and the flip counter is told so by its first
    // argument.
    StepFlips(bike != nullptr, bike && bike->IsGrounded(), bike && bike->IsUpsideDown());
}

// Two counts go up for each flip. totalFlip numbers the captions and falls back to zero when one
// expires, while the controller's FlipCount is not reduced here.
void UIIngame::StepFlips(bool hasBike, bool grounded, bool upsideDown) {
    if (!flips.Step(hasBike, grounded, upsideDown))
        return;
    totalFlip++;
    if (LevelController* c = Controller())
        c->FlipCount++;
    // The number is passed by value, so the caption keeps it even if totalFlip changes while the
    // routine waits.
    StartRoutine(CaptionRoutine(totalFlip));
}

engine::Routine UIIngame::CaptionRoutine(int number) {
    std::string text = engine::Tr(GetWorld(), "level.hud.flip", {{"count", std::to_string(number)}});
    captions.push_back(text);
    engine::Object* label = nullptr;
    if (auto* ui = GetWorld().GetSystem<engine::UISystem>(); ui && flipParent) {
        engine::UIBuilder b(GetWorld(), ui->GetSkin());
        label = b.Node(flipParent, "FlipCaption", {0.5f, 0.5f}, {600, 120}, {0, 0});
        engine::Label* l = b.Text(label, text, 90, "gold", "bold");
        l->outlineWidth = 6.0f;
        if (auto* tweens = GetWorld().GetSystem<engine::TweenSystem>()) {
            auto* rect = label->GetComponent<engine::RectTransform>();
            tweens->Manager()
                .To<float>([rect] { return rect->anchoredPosition.y; },
                           [rect](float y) { rect->anchoredPosition.y = y; }, 120.0f, FlipCaptionTime)
                .SetEase(engine::Ease::OutSine)
                .SetTarget(label);
        }
    }
    // Pushed even when null, to keep this list in step with captions.
    captionObjects.push_back(label);
    co_await engine::WaitSeconds(FlipCaptionTime);
    // As the rule has it: the count starts over even if a newer flip came meanwhile.
    totalFlip = 0;
    // Looked up afresh because other captions may have come or gone during the wait. If two carry
    // the same text, the first found is the older one, whose time is up first. If the text is
    // gone, as after ResetUI, nothing is destroyed.
    auto it = std::find(captions.begin(), captions.end(), text);
    if (it != captions.end()) {
        size_t index = static_cast<size_t>(it - captions.begin());
        captions.erase(it);
        if (index < captionObjects.size()) {
            // The rise tween writes through the label's rect, so it is killed before the label is
            // destroyed.
            if (captionObjects[index]) {
                if (auto* tweens = GetWorld().GetSystem<engine::TweenSystem>())
                    tweens->Manager().Kill(captionObjects[index]);
                engine::World::Destroy(captionObjects[index]);
            }
            captionObjects.erase(captionObjects.begin() + static_cast<long>(index));
        }
    }
}

// The sound source is added on first use. An inactive source is left untouched, so a stop has to
// be asked for while the HUD is still active.
void UIIngame::SetTicking(bool on) {
    if (!GetWorld().GetSystem<engine::AudioSystem>())
        return;
    auto* tick = GetObject().GetComponent<engine::SoundSource>();
    if (!tick)
        tick = GetObject().AddComponent<engine::SoundSource>();
    if (!tick->IsActiveAndEnabled())
        return;
    if (!on) {
        tick->Source().Stop();
        return;
    }
    DataManager* data = DataManager::Instance();
    tick->Source().SetClip(engine::AudioSystem::Of(GetWorld()).Clip("sfx/tick"));
    tick->Source().SetLoop(true);
    // The volume is read when the loop starts; without a profile it plays at full.
    tick->Source().SetVolume(data ? data->_player.sound : 1.0f);
    tick->Source().Play();
}

// The dimming layer reaches only 0.45 at full strength, as in Build: an alpha of 0.5 gives the
// layer 0.225 and the text 0.5.
void UIIngame::SetFailAlpha(float a) {
    failAlpha = a;
    for (engine::UIImage* i : failImages)
        i->color.w = 0.45f * a;
    for (engine::Label* l : failLabels)
        l->color.w = a;
}

// Hides the controls and slides the finish text through. Waits and moves add up to 0.2 + 0.5 +
// 0.25 + 0.5 = 1.45 seconds, and only then is CompleteGame called.
void UIIngame::ShowFinish() {
    bannerUp = true;
    if (controlGroup)
        controlGroup->SetActive(false);
    if (btnPause)
        btnPause->SetActive(false);
    if (win)
        win->SetActive(true);
    auto* tweens = GetWorld().GetSystem<engine::TweenSystem>();
    engine::RectTransform* rect = txtWin ? txtWin->GetComponent<engine::RectTransform>() : nullptr;
    if (!tweens || !rect) {
        // The lambda takes self as a parameter instead of capturing it: parameters are kept in the
        // coroutine's frame, while captures live in the lambda object, which is gone before the
        // wait ends.
        StartRoutine([](UIIngame* self) -> engine::Routine {
            co_await engine::WaitSeconds(FinishBannerTime);
            if (LevelController* c = Controller())
                c->CompleteGame();
            (void)self;
        }(this));
        return;
    }
    // Put back to the left each time, since the last banner left the text at 1500.
    rect->anchoredPosition = Vec2(-1500.0f, 29.0f);
    engine::TweenManager& m = tweens->Manager();
    // The inner lambdas hold rect by value because they run long after this function has returned.
    // m is held by reference only for building the sequence below.
    auto moveX = [&m, rect](float x, float duration) {
        return m
            .To<float>([rect] { return rect->anchoredPosition.x; },
                       [rect](float v) { rect->anchoredPosition.x = v; }, x, duration)
            .SetTarget(rect);
    };
    // The overshoot belongs to this banner only, not to every later back ease.
    m.CreateSequence()
        .AppendInterval(0.2f)
        .Append(moveX(0.0f, 0.5f).SetEase(engine::Ease::OutBack, 1.02f))
        .AppendInterval(0.25f)
        .Append(moveX(1500.0f, 0.5f).SetEase(engine::Ease::Linear))
        .AppendCallback([] {
            // The controller is looked up when the banner ends, not when it starts, so one that
            // has gone by then is simply skipped.
            if (LevelController* c = Controller())
                c->CompleteGame();
        })
        .SetTarget(this);
}

// Works like ShowFinish but fades instead of sliding: 0.3 + 0.5 + 0.5 + 0.3 = 1.6 seconds pass
// before FailGame is called.
void UIIngame::ShowFail() {
    bannerUp = true;
    if (controlGroup)
        controlGroup->SetActive(false);
    if (btnPause)
        btnPause->SetActive(false);
    if (fail)
        fail->SetActive(true);
    SetFailAlpha(0.0f);
    auto* tweens = GetWorld().GetSystem<engine::TweenSystem>();
    if (!tweens) {
        StartRoutine([](UIIngame* self) -> engine::Routine {
            co_await engine::WaitSeconds(FailBannerTime);
            (void)self;
            if (LevelController* c = Controller())
                c->FailGame();
        }(this));
        return;
    }
    engine::TweenManager& m = tweens->Manager();
    // failAlpha is both where a fade reads its start and where SetFailAlpha writes, so one tween
    // moves the layer and the text together.
    auto fade = [&m, this](float to, float duration) {
        return m.To<float>([this] { return failAlpha; }, [this](float a) { SetFailAlpha(a); }, to, duration)
            .SetEase(engine::Ease::Linear)
            .SetTarget(this);
    };
    m.CreateSequence()
        .AppendInterval(0.3f)
        .Append(fade(1.0f, 0.5f))
        .AppendInterval(0.5f)
        .Append(fade(0.0f, 0.3f))
        .AppendCallback([] {
            if (LevelController* c = Controller())
                c->FailGame();
        })
        .SetTarget(this);
}

void UIIngame::Update() {
    auto* input = GetWorld().GetSystem<engine::InputSystem>();
    // With readKeyboard off this whole pass is skipped: the controls' switching and the pause and
    // back keys, the controller's included.
    if (!input || !readKeyboard)
        return;
    const engine::Input& in = input->Get();
    // The buttons follow the hands: shown for touch and the mouse, aside for keys and controllers.
    const bool pointing = in.LastDevice() == engine::InputDevice::Pointer;
    if (pointing != touchControls) {
        // Recorded before the call, because ApplyControlsVisible reads it. The test above keeps
        // the group from being set again every frame.
        touchControls = pointing;
        ApplyControlsVisible();
    }
    bool asked = in.GetKeyDown(SDL_SCANCODE_ESCAPE) || in.GetButtonDown(SDL_CONTROLLER_BUTTON_START);
    LevelController* c = Controller();
    if (!c)
        return;
    // The Escape that closed the pause screen in this frame is not a new pause.
    if (asked && c->IsPlay() && GetWorld().Time().FrameCount() != shownFrame) {
        OnPause();
        // Ends the pass here so that the same press is not also read as a step back out of the
        // zoomed map.
        return;
    }
    // While paused with the map zoomed, going back goes through the same call as the zoom button.
    if (engine::MenuKeys::BackDown(in) && c->isPause && c->level && c->level->IsZoom())
        OnZoom();
}

// One button for two states. In play it pauses; in a pause it resumes only when there is no pause
// screen to do that and the map is not zoomed.
void UIIngame::OnPause() {
    LevelController* c = Controller();
    if (!c)
        return;
    if (c->IsPlay()) {
        // The game is paused before the screen opens, and showPause is checked first so that the
        // HUD is not hidden with nothing to take its place.
        c->PauseGame(true);
        if (c->screens.showPause) {
            // The pause screen stands alone: the HUD and its low-time tick go until play resumes.
            Hide();
            c->screens.showPause();
        }
    } else if (c->isPause && !c->screens.showPause && !(c->level && c->level->IsZoom())) {
        // No pause screen yet: the same button resumes.
        c->PauseGame(false);
    }
}

void UIIngame::OnZoom() {
    if (LevelController* c = Controller())
        c->ZoomMap();
}

} // namespace game
