/*
 * Starts tweens that animate position, size, alpha, colour and fill of UI widgets. The calls look
 * up the tween manager of the widget's world, tie the tween to the widget's object, then hand the
 * manager a getter, a setter and an end value. The getter and setter hold a plain pointer to the
 * widget and reach it again while the tween runs.
 */
#include "engine/ui/UITweens.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"

namespace engine {

namespace {

// The link is put on the object before a tween exists, because the setters hold raw pointers and
// must not run once the widget is gone.
TweenManager* ManagerFor(Behaviour& widget) {
    TweenManager* manager = TweenSystem::Of(widget.GetWorld());
    if (manager)
        TweenLink::Ensure(widget.GetObject(), *manager, &widget);
    return manager;
}

// T comes from the end value: a float for one axis or amount, a Vec2 or Vec4 for a whole vector.
// With no manager the widget keeps its present value; it does not jump to the end.
template <class T, class Get, class Set>
TweenHandle Make(Behaviour& widget, Get&& get, Set&& set, const T& end, float duration) {
    TweenManager* manager = ManagerFor(widget);
    if (!manager)
        return {};
    return manager->To(std::forward<Get>(get), std::forward<Set>(set), end, duration).SetTarget(&widget);
}

} // namespace

TweenHandle DOAnchorPos(RectTransform& rect, Vec2 position, float duration) {
    RectTransform* r = &rect;
    return Make(
        rect, [r] { return r->anchoredPosition; }, [r](const Vec2& p) { r->anchoredPosition = p; }, position,
        duration);
}

// Writes x alone, so it can run beside DOAnchorPosY on the same rect. DOAnchorPos writes both axes
// and would compete with either.
TweenHandle DOAnchorPosX(RectTransform& rect, float x, float duration) {
    RectTransform* r = &rect;
    return Make(
        rect, [r] { return r->anchoredPosition.x; }, [r](float v) { r->anchoredPosition.x = v; }, x,
        duration);
}

TweenHandle DOAnchorPosY(RectTransform& rect, float y, float duration) {
    RectTransform* r = &rect;
    return Make(
        rect, [r] { return r->anchoredPosition.y; }, [r](float v) { r->anchoredPosition.y = v; }, y,
        duration);
}

TweenHandle DOSizeDelta(RectTransform& rect, Vec2 size, float duration) {
    RectTransform* r = &rect;
    return Make(
        rect, [r] { return r->sizeDelta; }, [r](const Vec2& s) { r->sizeDelta = s; }, size, duration);
}

TweenHandle DOFade(FadeGroup& group, float alpha, float duration) {
    FadeGroup* g = &group;
    return Make(
        group, [g] { return g->Alpha(); }, [g](float a) { g->SetAlpha(a); }, alpha, duration);
}

// The getter and setter carry the whole colour while the end is a single float, so this calls
// ToAlpha itself and repeats the manager check and SetTarget that Make does.
TweenHandle DOFade(Graphic& graphic, float alpha, float duration) {
    TweenManager* manager = ManagerFor(graphic);
    if (!manager)
        return {};
    Graphic* g = &graphic;
    return manager->ToAlpha([g] { return g->color; }, [g](const Vec4& c) { g->color = c; }, alpha, duration)
        .SetTarget(&graphic);
}

// The end colour includes alpha, so a DOFade running on the same graphic would write the same
// field.
TweenHandle DOColor(Graphic& graphic, Vec4 color, float duration) {
    Graphic* g = &graphic;
    return Make(
        graphic, [g] { return g->color; }, [g](const Vec4& c) { g->color = c; }, color, duration);
}

TweenHandle DOFillAmount(UIImage& image, float amount, float duration) {
    UIImage* i = &image;
    return Make(
        image, [i] { return i->FillAmount(); }, [i](float v) { i->SetFillAmount(v); }, amount, duration);
}

} // namespace engine
