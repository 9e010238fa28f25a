#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/tween/Ease.h"

#include <functional>

namespace engine {
class FadeGroup;
class FocusScope;
class RectTransform;
} // namespace engine

namespace game {

struct PlayerModel;

enum class PopupAnim { None, SlideIn, SlideOut, FadeIn, FadeOut };
enum class MoveDirection { ParentPosition, TopScreenEdge, RightScreenEdge, BottomScreenEdge, LeftScreenEdge };

// The base of every screen. It slides in from a screen edge (or fades in) and slides or fades out
// again, always on real time, so screens keep moving while the game clock is stopped. While a
// transition runs, further Show and Hide requests are refused; both say whether they were taken,
// so a caller that chains navigation on a callback can react to a refusal.
class PopupBase : public engine::Behaviour {
public:
    using Callback = std::function<void()>;
    static constexpr float MaxTime = 10.0f;

    // Entrance
    PopupAnim animationIn = PopupAnim::SlideIn;
    engine::Ease easeIn = engine::Ease::OutCubic;
    MoveDirection positionStart = MoveDirection::BottomScreenEdge;
    float timeIn = 0.25f;
    float timeDelayIn = 0.0f;
    // Exit
    PopupAnim animationOut = PopupAnim::SlideOut;
    engine::Ease easeOut = engine::Ease::InCubic;
    MoveDirection positionOut = MoveDirection::BottomScreenEdge;
    float timeOut = 0.175f;
    float timeDelayOut = 0.0f;

    // Events set on the object.
    engine::Event<> onShowStart;
    engine::Event<> onShowCompleted;
    engine::Event<> onHideCompleted;

    ~PopupBase() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // a runs when the entrance starts (after its delay), b when it ends; c is kept and runs when
    // the popup has next finished hiding. False when refused because a transition is running.
    bool Show(Callback a = {}, Callback b = {}, Callback c = {});
    // d runs when the exit ends. False when refused.
    bool Hide(Callback d = {});

    bool IsShow() const { return isShow; }
    bool Animating() const { return animating; }
    // An accepted Hide is running.
    bool IsLeaving() const { return leaving; }
    // Decided once, on first use: a popup fades when either of its animations is a fade.
    bool Fades();
    engine::RectTransform& Rect();
    engine::FadeGroup& Fade();
    // Where the menu focus moves while this popup is on screen (its default widget and the
    // button Escape or the controller's B presses are set on it). Open from Show until Hide.
    engine::FocusScope& FocusArea();

protected:
    virtual void ShowStart() {}
    virtual void ShowCompleted() {}
    virtual void HideStart() {}
    // After the exit has ended and the object is inactive.
    virtual void HideFinished() {}

    // The live profile, taken each time the popup is enabled; null without a data manager.
    PlayerModel* _player = nullptr;

private:
    void EndShow(Callback b);
    void EndHide(Callback d);
    void KillTransitions(bool complete);

    bool isShow = false;
    bool animating = false;
    bool leaving = false;
    int fadeDecision = -1; // -1 undecided
    Callback onHidden;     // the c of the last Show
    engine::RectTransform* rect = nullptr;
    engine::FadeGroup* fade = nullptr;
    engine::FocusScope* focusArea = nullptr;
};

} // namespace game
