#pragma once

#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "shell/PopupBase.h"

#include <functional>
#include <vector>

namespace engine {
class RectTransform;
}

namespace game {

// The registry of screens and the one way to show a screen by its type. With hideAll, every
// other visible screen starts hiding in the same frame. Sits on the popup canvas; the popups of
// its first child register when it is created, any other popup on its first Show.
class UIManager : public engine::Behaviour, public engine::Singleton<UIManager> {
public:
    using Callback = PopupBase::Callback;
    // A delay of -1 asks for this: the default exit time, so the new screen arrives as the old
    // one has left.
    static constexpr float DefaultDelay = 0.175f;

    bool useStack = false;
    std::vector<PopupBase*> PopupStack;

    static engine::Object* RootTransform() { return rootTransform; }
    static engine::RectTransform* RootRectTransform() { return rootRect; }
    static const std::vector<PopupBase*>& PopupList() { return popupList; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    // Escape or the controller's B: whoever installed the back seam first, then the back button of
    // the screen on top, else the previous screen of the history.
    bool Back();

    template <class T> static T* GetUI() {
        for (PopupBase* p : popupList)
            if (auto* t = dynamic_cast<T*>(p))
                return t;
        return nullptr;
    }

    template <class T>
    static void ShowPopup(Callback onShowStart, Callback onShowComplete, float delay, bool hideAll) {
        ShowWhere(&IsA<T>, std::move(onShowStart), std::move(onShowComplete), delay, hideAll);
    }
    template <class T> static void ShowPopup(bool hideAll) { ShowPopup<T>({}, {}, 0.0f, hideAll); }
    template <class T> static void ShowPopup(float delay) { ShowPopup<T>({}, {}, delay, true); }
    template <class T> static void ShowPopup(int delay) { ShowPopup<T>(static_cast<float>(delay)); }
    template <class T> static void ShowPopup(float delay, bool hideAll) {
        ShowPopup<T>({}, {}, delay, hideAll);
    }

    // Every visible popup leaves, as when showing a screen that does not exist.
    static void HideAll() {
        ShowWhere([](const PopupBase*) { return false; }, {}, {}, 0.0f, true);
    }

    // Hides the first popup that is a T; the callback runs when it has left. Nothing (and no
    // callback) when there is none or it refuses because it is still moving.
    template <class T> static bool HidePopup(Callback onHideComplete = {}) {
        return DoHidePopup(GetUI<T>(), std::move(onHideComplete), false);
    }
    // Hides the top of the history stack, if any.
    static bool HidePopup(Callback onHideComplete, bool showPrevious);
    static bool DoHidePopup(PopupBase* popup, Callback onHideComplete, bool showPrevious);

    // The anchored position of a popup at one of the screen-edge places, (0,0) being its rest.
    static engine::Vec2 GetPosBy(engine::RectTransform& rect, MoveDirection position);

    // Popups that refused a hideAll because they were still arriving: they leave once arrived.
    static const std::vector<PopupBase*>& PendingHides() { return pendingHides; }

    static void Register(PopupBase* popup);
    static void Unregister(PopupBase* popup);
    static bool IsRegistered(const PopupBase* popup);
    // The popup list and the pending hides emptied (ResetGameStatics).
    static void ResetStatics();

private:
    using Match = bool (*)(const PopupBase*);
    template <class T> static bool IsA(const PopupBase* p) { return dynamic_cast<const T*>(p) != nullptr; }
    static void ShowWhere(Match match, Callback onShowStart, Callback onShowComplete, float delay,
                          bool hideAll);
    static void StartDoShow(Match match, Callback onShowStart, Callback onShowComplete, float delay);
    static engine::Routine DoShowPopup(Match match, Callback onShowStart, Callback onShowComplete,
                                       float delay);

    static void ForgetPendingHide(const PopupBase* popup);

    inline static std::vector<PopupBase*> popupList;
    inline static std::vector<PopupBase*> pendingHides;
    inline static engine::Object* rootTransform = nullptr;
    inline static engine::RectTransform* rootRect = nullptr;
};

} // namespace game
