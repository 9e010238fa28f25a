/*
 * Runs a popup's entrance and exit as tweens on its rect or fade group, with one animating flag
 * that refuses overlapping requests. Show registers, activates and lays out the popup, then places
 * it at its start; the tween's callbacks set isShow and end in EndShow. Hide closes the focus area
 * and ends in EndHide, which switches the object off. Without a tween system both go through their
 * steps at once.
 */
#include "shell/PopupBase.h"

#include "data/DataManager.h"
#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Focus.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UITweens.h"
#include "shell/UIManager.h"

#include <algorithm>
#include <cmath>

namespace game {

using namespace engine;

namespace {
// The finite test comes first because clamp would let NaN through. Other values are held to the
// range, so 25 becomes 10 and no transition keeps the popup busy without end.
float ClampTime(float seconds) {
    if (!std::isfinite(seconds))
        return 0.0f;
    return std::clamp(seconds, 0.0f, PopupBase::MaxTime);
}
} // namespace

PopupBase::~PopupBase() {
    // Repeats the call in OnDestroy, for a popup deleted without that having run.
    UIManager::Unregister(this);
}

void PopupBase::Awake() {
    // Fixes the fade decision now, so changing animationIn or animationOut later does not alter
    // it, and makes sure the rect and focus scope exist before the first Show.
    Fades();
    Rect();
    FocusArea();
}

void PopupBase::OnEnable() {
    DataManager* dm = DataManager::Instance();
    _player = dm ? &dm->_player : nullptr;
}

void PopupBase::OnDisable() {
    isShow = false;
    leaving = false;
    // Switched off from outside in the middle of a transition (its scene unloaded, a parent
    // hidden): the transition will never end by itself, and the popup must stay showable.
    if (animating) {
        animating = false;
        KillTransitions(false);
    }
}

void PopupBase::OnDestroy() {
    UIManager::Unregister(this);
}

bool PopupBase::Fades() {
    if (fadeDecision < 0)
        fadeDecision = (animationIn == PopupAnim::FadeIn || animationOut == PopupAnim::FadeOut) ? 1 : 0;
    return fadeDecision == 1;
}

RectTransform& PopupBase::Rect() {
    if (!rect) {
        rect = GetObject().GetComponent<RectTransform>();
        if (!rect)
            rect = GetObject().AddComponent<RectTransform>();
    }
    return *rect;
}

FadeGroup& PopupBase::Fade() {
    if (!fade) {
        fade = GetObject().GetComponent<FadeGroup>();
        if (!fade)
            fade = GetObject().AddComponent<FadeGroup>();
    }
    return *fade;
}

FocusScope& PopupBase::FocusArea() {
    if (!focusArea) {
        focusArea = GetObject().GetComponent<FocusScope>();
        if (!focusArea)
            focusArea = GetObject().AddComponent<FocusScope>();
    }
    return *focusArea;
}

// Tweens are found by their target. The fade field is tested instead of calling Fade(), which
// would add a group to a popup that only slides.
void PopupBase::KillTransitions(bool complete) {
    TweenSystem* tweens = GetWorld().GetSystem<TweenSystem>();
    if (!tweens)
        return;
    if (complete) {
        tweens->Manager().Complete(&Rect());
        if (fade)
            tweens->Manager().Complete(fade);
    } else {
        tweens->Manager().Kill(&Rect());
        if (fade)
            tweens->Manager().Kill(fade);
    }
}

bool PopupBase::Show(Callback a, Callback b, Callback c) {
    if (animating)
        return false;
    animating = true;
    UIManager::Register(this);
    onHidden = std::move(c);
    const bool fading = Fades();
    // Made transparent before it is activated, so it cannot appear at full strength ahead of the
    // fade.
    if (fading)
        Fade().SetAlpha(0.0f);
    GetObject().SetActive(true);
    FocusArea().SetOpen(true);
    // Must come before the start position is set: completing a leftover move would put the rect at
    // that move's end.
    KillTransitions(true);
    // A popup shown for the first time has not been laid out yet; its size decides where it starts.
    if (UISystem* ui = GetWorld().GetSystem<UISystem>())
        ui->LayoutAll();
    RectTransform& r = Rect();
    r.anchoredPosition = UIManager::GetPosBy(r, positionStart);

    // Runs when the tween starts, so during an entrance delay the popup is already Animating while
    // IsShow is still false.
    auto started = [this, a = std::move(a)] {
        isShow = true;
        if (a)
            a();
        onShowStart.Raise();
        ShowStart();
    };
    TweenSystem* tweens = GetWorld().GetSystem<TweenSystem>();
    if (!tweens) {
        // Without tweens there is nothing to animate: arrive at once.
        if (fading)
            Fade().SetAlpha(1.0f);
        r.anchoredPosition = Vec2(0.0f);
        started();
        EndShow(std::move(b));
        return true;
    }
    TweenHandle tween =
        fading ? DOFade(Fade(), 1.0f, ClampTime(timeIn)) : DOAnchorPos(r, Vec2(0.0f), ClampTime(timeIn));
    tween.SetEase(easeIn)
        .SetDelay(ClampTime(timeDelayIn))
        .SetUpdate(true)
        .OnStart(std::move(started))
        .OnComplete([this, b = std::move(b)]() mutable { EndShow(std::move(b)); });
    return true;
}

// The flag is cleared last, so a Show or Hide of this popup requested from b, the event or
// ShowCompleted is refused.
void PopupBase::EndShow(Callback b) {
    if (b)
        b();
    onShowCompleted.Raise();
    ShowCompleted();
    animating = false;
}

bool PopupBase::Hide(Callback d) {
    if (animating)
        return false;
    animating = true;
    leaving = true;
    FocusArea().SetOpen(false);
    TweenSystem* tweens = GetWorld().GetSystem<TweenSystem>();
    RectTransform& r = Rect();
    const bool fading = Fades();
    if (!tweens) {
        HideStart();
        if (fading)
            Fade().SetAlpha(0.0f);
        else
            r.anchoredPosition = UIManager::GetPosBy(r, positionOut);
        EndHide(std::move(d));
        return true;
    }
    TweenHandle tween;
    if (fading) {
        tween = DOFade(Fade(), 0.0f, ClampTime(timeOut));
    } else {
        KillTransitions(true);
        tween = DOAnchorPos(r, UIManager::GetPosBy(r, positionOut), ClampTime(timeOut));
    }
    tween.SetEase(easeOut)
        .SetDelay(ClampTime(timeDelayOut))
        .SetUpdate(true)
        .OnStart([this] { HideStart(); })
        .OnComplete([this, d = std::move(d)]() mutable { EndHide(std::move(d)); });
    return true;
}

void PopupBase::EndHide(Callback d) {
    isShow = false;
    // Taken out of the field before it is called, so c runs once, and a later Hide does not repeat
    // it.
    Callback c = std::move(onHidden);
    onHidden = {};
    if (c)
        c();
    onHideCompleted.Raise();
    if (d)
        d();
    // Cleared before the object is switched off, or OnDisable would take this normal end for an
    // interrupted transition and kill tweens. It also means c, the event and d still run with the
    // popup busy, while HideFinished may call Show again.
    animating = false;
    leaving = false;
    GetObject().SetActive(false);
    HideFinished();
}

} // namespace game
