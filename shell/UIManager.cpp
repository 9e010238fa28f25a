/*
 * Shows, hides and stacks popups found by a predicate in one static registry. ShowWhere shows the
 * match now or through a delayed routine and hides the rest; hides that are refused wait in
 * pendingHides until Update can retry them. PopupStack belongs to the instance and serves the way
 * back, while the registry, pending list and root are static. All the lists hold raw pointers, so
 * a popup must be unregistered before it is destroyed.
 */
#include "shell/UIManager.h"

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/input/MenuKeys.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "shell/ShellSeams.h"

#include <algorithm>

namespace game {

using namespace engine;

void UIManager::Awake() {
    // A manager that fails the claim leaves before touching the shared root or registry.
    if (!ClaimInstance())
        return;
    if (!rootTransform) {
        rootTransform = &GetObject();
        rootRect = GetObject().GetComponent<RectTransform>();
    }
    // Only direct children of the first child are picked up; popups placed elsewhere must be
    // registered by a call to Register.
    if (Object* container = GetObject().Child(0)) {
        for (size_t i = 0; i < container->ChildCount(); ++i)
            if (auto* popup = container->Child(i)->GetComponent<PopupBase>())
                Register(popup);
    }
}

void UIManager::Update() {
    if (!pendingHides.empty()) {
        // Walks a copy, because both ForgetPendingHide and the hooks run by Hide can change the
        // list.
        const std::vector<PopupBase*> waiting = pendingHides;
        for (PopupBase* p : waiting) {
            // The registry test must come first: an earlier Hide in this loop may have destroyed
            // p, and the other tests dereference it.
            if (!IsRegistered(p) || !p->GetObject().ActiveSelf() || p->IsLeaving()) {
                ForgetPendingHide(p);
            } else if (!p->Animating()) {
                ForgetPendingHide(p);
                p->Hide();
            }
        }
    }
    auto* input = GetWorld().GetSystem<InputSystem>();
    if (input && MenuKeys::BackDown(input->Get()))
        Back();
}

// The first taker wins: the onBack slot, then the UI navigation, then the popup stack.
bool UIManager::Back() {
    if (ShellSeams& seams = Seams(GetWorld()); seams.onBack && seams.onBack())
        return true;
    // The screen on top backs out through its own close, continue or replay button.
    if (auto* ui = GetWorld().GetSystem<UISystem>();
        ui && ui->Navigation().Back(GetWorld().Time().FrameCount()))
        return true;
    // Needs two entries, so there is a previous popup to return to; this step never closes the
    // last one.
    if (useStack && PopupStack.size() > 1)
        return HidePopup({}, true);
    return false;
}

void UIManager::OnDestroy() {
    // Only the manager that owns the root clears it, so destroying a duplicate leaves the
    // surviving manager's root in place.
    if (rootTransform == &GetObject()) {
        rootTransform = nullptr;
        rootRect = nullptr;
    }
    ReleaseInstance();
}

void UIManager::Register(PopupBase* popup) {
    if (popup && !IsRegistered(popup))
        popupList.push_back(popup);
}

void UIManager::ForgetPendingHide(const PopupBase* popup) {
    std::erase(pendingHides, popup);
}

void UIManager::Unregister(PopupBase* popup) {
    std::erase(popupList, popup);
    ForgetPendingHide(popup);
    if (UIManager* self = Instance())
        std::erase(self->PopupStack, popup);
}

// PopupStack is not touched, since it lives in the instance.
void UIManager::ResetStatics() {
    popupList.clear();
    pendingHides.clear();
    rootTransform = nullptr;
    rootRect = nullptr;
}

bool UIManager::IsRegistered(const PopupBase* popup) {
    return std::find(popupList.begin(), popupList.end(), popup) != popupList.end();
}

void UIManager::ShowWhere(Match match, Callback onShowStart, Callback onShowComplete, float delay,
                          bool hideAll) {
    // A delay of -1 asks for DefaultDelay; other values are used as given.
    if (delay == -1.0f)
        delay = DefaultDelay;
    // On this path even a zero delay goes through the routine, only the first match is shown, and
    // nothing is pushed on the stack.
    if (!hideAll) {
        StartDoShow(match, std::move(onShowStart), std::move(onShowComplete), delay);
        return;
    }
    UIManager* self = Instance();
    // Show and Hide hooks may show, register or destroy other popups while we walk.
    const std::vector<PopupBase*> snapshot = popupList;
    for (PopupBase* p : snapshot) {
        if (!IsRegistered(p))
            continue;
        if (match(p)) {
            ForgetPendingHide(p);
            // Pushed only when the top is not already a match, so repeating a show adds no entry.
            // From A, B, showing B changes nothing, while showing A gives A, B, A.
            if (self && self->useStack && (self->PopupStack.empty() || !match(self->PopupStack.back())))
                self->PopupStack.push_back(p);
            // A delay holds back only the matching popup; the others are told to hide during this
            // pass.
            if (delay != 0.0f)
                StartDoShow(match, onShowStart, onShowComplete, delay);
            else
                p->Show(onShowStart, onShowComplete, {});
        } else if (p->GetObject().ActiveSelf()) {
            // A popup still arriving refuses; left alone it would stay up under the new screen.
            if (!p->Hide() && !p->IsLeaving() &&
                std::find(pendingHides.begin(), pendingHides.end(), p) == pendingHides.end())
                pendingHides.push_back(p);
        }
    }
}

void UIManager::StartDoShow(Match match, Callback onShowStart, Callback onShowComplete, float delay) {
    Routine routine = DoShowPopup(match, std::move(onShowStart), std::move(onShowComplete), delay);
    // Without a manager the current world runs the routine; with neither, the request is dropped.
    if (UIManager* self = Instance())
        self->StartRoutine(std::move(routine));
    else if (World* world = World::Current())
        world->StartRoutine(std::move(routine));
}

Routine UIManager::DoShowPopup(Match match, Callback onShowStart, Callback onShowComplete, float delay) {
    co_await WaitSeconds(delay);
    // The registry is searched only after the wait, so popups that came or went meanwhile are
    // accounted for. Returning right after Show matters: its hooks may change popupList, which
    // would invalidate this loop, and the callbacks have been moved away.
    for (PopupBase* p : popupList)
        if (match(p)) {
            ForgetPendingHide(p);
            p->Show(std::move(onShowStart), std::move(onShowComplete), {});
            co_return;
        }
}

bool UIManager::HidePopup(Callback onHideComplete, bool showPrevious) {
    UIManager* self = Instance();
    if (!self || self->PopupStack.empty())
        return false;
    return DoHidePopup(self->PopupStack.back(), std::move(onHideComplete), showPrevious);
}

bool UIManager::DoHidePopup(PopupBase* popup, Callback onHideComplete, bool showPrevious) {
    if (!popup)
        return false;
    // The stack changes only inside this callback, so the popup stays listed while it is leaving.
    // onHideComplete runs first and still sees the old stack; the instance is looked up after it.
    return popup->Hide([popup, onHideComplete = std::move(onHideComplete), showPrevious] {
        if (onHideComplete)
            onHideComplete();
        UIManager* self = Instance();
        if (!self || !self->useStack)
            return;
        // Removes every entry of this popup: hiding A from A, B, A leaves B, which is then shown
        // again if asked for.
        std::erase(self->PopupStack, popup);
        if (showPrevious && !self->PopupStack.empty())
            self->PopupStack.back()->Show();
    });
}

// Gives a start or end point for a move, as half the root plus the rect's pivot share. With a
// 1920x1080 root and a 400x200 rect pivoted at 0.5, w is 960 + 200 = 1160 and h is 540 + 100 =
// 640, so the right edge gives (1160, 0), just outside a root centred on the origin.
Vec2 UIManager::GetPosBy(RectTransform& rect, MoveDirection position) {
    if (!rootTransform || !rootRect) {
        if (UIManager* self = Instance()) {
            rootTransform = &self->GetObject();
            rootRect = self->GetObject().GetComponent<RectTransform>();
        }
    }
    // With no root rect the root counts as zero-sized, leaving only the rect's own share in the
    // offset.
    Vec2 rootSize = rootRect ? rootRect->Size() : Vec2(0.0f);
    Vec2 size = rect.Size();
    float w = rootSize.x * 0.5f + size.x * rect.pivot.x;
    float h = rootSize.y * 0.5f + size.y * rect.pivot.y;
    switch (position) {
    case MoveDirection::ParentPosition:
        return rootRect ? rootRect->anchoredPosition : Vec2(0.0f);
    case MoveDirection::TopScreenEdge:
        return {0.0f, h};
    case MoveDirection::RightScreenEdge:
        return {w, 0.0f};
    case MoveDirection::BottomScreenEdge:
        return {0.0f, -h};
    case MoveDirection::LeftScreenEdge:
        return {-w, 0.0f};
    }
    // Reached only by a value outside the cases above, as each of them returns.
    Log::Warning("[UIManager] This should not happen! DoMoveIn in UIAnimator went to the default setting!");
    return Vec2(0.0f);
}

} // namespace game
