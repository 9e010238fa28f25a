#include "engine/ui/Focus.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/Batch2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

Canvas* CanvasOf(const Object& object) {
    for (const Object* o = &object; o; o = o->Parent())
        if (auto* canvas = o->GetComponent<Canvas>())
            return canvas;
    return nullptr;
}

// Where an object is drawn among everything else: its canvas's place, then the sibling indices
// down from the canvas root (later siblings draw on top).
std::vector<int> DrawKey(const Object& object, const std::vector<Canvas*>& canvases) {
    std::vector<int> path;
    const Object* o = &object;
    for (; o && !o->GetComponent<Canvas>(); o = o->Parent())
        path.push_back(o->SiblingIndex());
    const Canvas* canvas = o ? o->GetComponent<Canvas>() : nullptr;
    auto at = std::find(canvases.begin(), canvases.end(), canvas);
    path.push_back(static_cast<int>(at - canvases.begin()));
    std::reverse(path.begin(), path.end());
    return path;
}

void Collect(const Object& object, const FocusScope& owner, std::vector<Selectable*>& out) {
    if (!object.ActiveInHierarchy())
        return;
    if (auto* inner = object.GetComponent<FocusScope>(); inner && inner != &owner)
        return; // a screen inside this one keeps its own widgets
    for (auto& b : object.Behaviours())
        if (auto* s = dynamic_cast<Selectable*>(b.get()))
            out.push_back(s);
    for (size_t i = 0; i < object.ChildCount(); ++i)
        Collect(*object.Child(i), owner, out);
}

} // namespace

// ---- FocusScope

void FocusScope::SetOpen(bool value) {
    if (value && !open)
        openedFrame = GetWorld().Time().FrameCount();
    open = value;
}

void FocusScope::OnEnable() {
    openedFrame = GetWorld().Time().FrameCount();
    if (auto* ui = GetWorld().GetSystem<UISystem>())
        ui->Navigation().Register(this);
}

void FocusScope::OnDisable() {
    UIBehaviour::OnDisable();
    if (auto* ui = GetWorld().GetSystem<UISystem>())
        ui->Navigation().Unregister(this);
}

void FocusScope::OnDestroy() {
    if (auto* ui = GetWorld().GetSystem<UISystem>())
        ui->Navigation().Unregister(this);
}

// ---- FocusNavigator

void FocusNavigator::Register(FocusScope* s) {
    if (std::find(scopes.begin(), scopes.end(), s) == scopes.end())
        scopes.push_back(s);
}

void FocusNavigator::Unregister(FocusScope* s) {
    std::erase(scopes, s);
    if (scope == s)
        scope = nullptr;
}

void FocusNavigator::Forget(const Selectable* widget) {
    if (focused == widget)
        SetFocus(nullptr);
}

bool FocusNavigator::Usable(const Selectable* s) const {
    return s && s->navigable && s->IsLive() && s->IsInteractable();
}

std::vector<Selectable*> FocusNavigator::Candidates(FocusScope& owner) const {
    std::vector<Selectable*> all;
    Collect(owner.GetObject(), owner, all);
    std::erase_if(all, [this](Selectable* s) { return !Usable(s); });
    return all;
}

FocusScope* FocusNavigator::TopScope() {
    FocusScope* best = nullptr;
    std::vector<int> bestKey;
    for (FocusScope* s : scopes) {
        if (!s->Open() || !s->IsLive() || Candidates(*s).empty())
            continue;
        std::vector<int> key = DrawKey(s->GetObject(), ui.Canvases());
        if (!best || key > bestKey) {
            best = s;
            bestKey = std::move(key);
        }
    }
    return best;
}

Selectable* FocusNavigator::Default(FocusScope& owner) const {
    if (Usable(owner.defaultFocus))
        return owner.defaultFocus;
    std::vector<Selectable*> all = Candidates(owner);
    return all.empty() ? nullptr : all.front();
}

void FocusNavigator::SetFocus(Selectable* widget) {
    if (widget == focused)
        return;
    if (focused)
        focused->SetNavFocused(false);
    focused = widget;
    if (focused)
        focused->SetNavFocused(true);
}

Selectable* FocusNavigator::Neighbour(Selectable& from, const std::vector<Selectable*>& candidates, int dx,
                                      int dy) {
    const Vec2 dir(static_cast<float>(dx), static_cast<float>(dy));
    const UIRect origin = from.GetRect().CanvasRect();
    Selectable* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Selectable* s : candidates) {
        if (s == &from)
            continue;
        const UIRect r = s->GetRect().CanvasRect();
        // The gap between the two rectangles along the direction, and how far the target lies
        // off to the side; a widget side by side with this one is not "above" it.
        const Vec2 d = r.Center() - origin.Center();
        const float along = glm::dot(d, dir);
        if (along <= 1.0f)
            continue;
        float gap = dx != 0 ? (dx > 0 ? r.min.x - origin.max.x : origin.min.x - r.max.x)
                            : (dy > 0 ? r.min.y - origin.max.y : origin.min.y - r.max.y);
        gap = std::max(gap, 0.0f);
        float side = std::abs(dx != 0 ? d.y : d.x);
        // Overlapping across the direction (the same row or column) costs nothing sideways.
        const bool overlaps = dx != 0 ? (r.min.y < origin.max.y && r.max.y > origin.min.y)
                                      : (r.min.x < origin.max.x && r.max.x > origin.min.x);
        // Off the row or column, only what lies within 45 degrees of the direction counts: the
        // row below is not "left" of this button because it starts a little further left.
        if (!overlaps && side > along)
            continue;
        const float score = gap + along * 0.1f + side * (overlaps ? 0.5f : 3.0f);
        if (score < bestScore) {
            bestScore = score;
            best = s;
        }
    }
    return best;
}

void FocusNavigator::Step(const MenuCommand& command, bool keysInUse, bool pointerPressed, long) {
    if (pointerPressed) {
        // A touch or a click: the player is pointing, the ring goes.
        SetFocus(nullptr);
    }
    FocusScope* top = TopScope();
    if (top != scope) {
        scope = top;
        SetFocus(scope && keysInUse ? Default(*scope) : nullptr);
    }
    if (focused && (!Usable(focused) || !scope)) {
        SetFocus(nullptr);
        if (scope && keysInUse)
            SetFocus(Default(*scope));
    }
    if (!scope || (command.dx == 0 && command.dy == 0 && !command.submit))
        return;
    if (!focused) {
        // The first key shows where the focus is; it does not act yet.
        SetFocus(Default(*scope));
        return;
    }
    if (command.dx != 0 || command.dy != 0) {
        if (Selectable* next = Neighbour(*focused, Candidates(*scope), command.dx, command.dy))
            SetFocus(next);
    }
    if (command.submit && scope->OpenedFrame() < ui.GetWorld().Time().FrameCount())
        focused->Submit();
}

bool FocusNavigator::Back(long frame) {
    FocusScope* top = TopScope();
    if (!top || top->OpenedFrame() >= frame)
        return false;
    Button* back = top->backButton;
    if (!back || !Usable(back))
        return false;
    back->Click();
    return true;
}

void FocusNavigator::PaintRing(const Canvas& canvas, UIPaintContext& context) {
    if (!focused || !Usable(focused) || CanvasOf(focused->GetObject()) != &canvas)
        return;
    Rect r;
    RectTransform& rect = focused->GetRect();
    if (!context.ScreenRect(rect, r))
        return;
    const float unit = context.UnitAt(rect);
    const float pad = 10.0f * unit;
    const float width = 6.0f * unit;
    // Steady and bright: a pulsing ring reads as dim half of the time.
    const Vec4 color = ui.GetSkin().Color("focus", Vec4(1.0f, 0.88f, 0.54f, 1.0f));
    auto* image = focused->GetObject().GetComponent<UIImage>();
    if (image && image->style.circle) {
        const float radius = std::min(r.w, r.h) * 0.5f + pad;
        context.batch->StrokeCircle(r.Center(), radius, width, Fill(color));
        return;
    }
    Rect grown{r.x - pad, r.y - pad, r.w + 2.0f * pad, r.h + 2.0f * pad};
    float radius = image ? image->style.radius * unit : ui.GetSkin().Size("radius", 22.0f) * unit;
    radius = std::min(radius + pad, std::min(grown.w, grown.h) * 0.5f);
    context.batch->StrokeRoundedRect(grown, radius, width, Fill(color));
}

} // namespace engine
