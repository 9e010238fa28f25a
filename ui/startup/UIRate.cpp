/*
 * Runs the rating popup, from its two buttons back to the garage. Both handlers first pass through
 * Take, which lets one press per showing win, then update the player data and end in BackGarage,
 * which does the saving. The review runs on callbacks and nothing here waits for it: gold, toast
 * and hiding follow straight after the request.
 */
#include "ui/startup/UIRate.h"

#include "data/DataManager.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Focus.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Strings.h"
#include "level/LevelRules.h"
#include "shell/RouteController.h"
#include "shell/UIToast.h"
#include "ui/startup/StoreLinks.h"
#include "ui/startup/UISplash.h"

namespace game {

using namespace engine;

void UIRate::Awake() {
    PopupBase::Awake();
    if (btnRate)
        Listen(btnRate->onClick, [this] { OnClickRate(); });
    if (btnLater)
        Listen(btnLater->onClick, [this] { OnClickIgnore(); });
    FocusArea().defaultFocus = btnRate;
    FocusArea().backButton = btnLater;
}

void UIRate::OnEnable() {
    PopupBase::OnEnable();
    taken = false;
    for (Button* b : {btnRate, btnLater})
        if (b)
            b->SetInteractable(true);
}

std::string UIRate::Bundle_Android() const {
    DataManager* dm = DataManager::Instance();
    return dm ? dm->bundle_android : std::string();
}

void UIRate::ShowCompleted() {
    if (auto& slot = StartupAds(GetWorld()).defaultMrec)
        slot(true);
    // Merely having been shown counts as asked; this sets the flag in memory, and BackGarage
    // writes it out.
    if (DataManager* dm = DataManager::Instance())
        dm->_player.showRate = true;
}

void UIRate::HideStart() {
    if (auto& slot = StartupAds(GetWorld()).defaultMrec)
        slot(false);
}

// Claims the showing for the first button pressed and disables both, so a double tap, or Rate
// followed by Later, cannot pay or leave twice. OnEnable makes it available again.
bool UIRate::Take() {
    if (taken)
        return false;
    taken = true;
    for (Button* b : {btnRate, btnLater})
        if (b)
            b->SetInteractable(false);
    return true;
}

void UIRate::OnClickRate() {
    if (!Take())
        return;
    // The answer can arrive after this popup has gone, so the callback holds the world and a copy
    // of the bundle instead of this.
    World* world = &GetWorld();
    const std::string bundle = Bundle_Android();
    RequestReview([world, bundle](bool success) {
        if (!success)
            StoreLinks::Of(*world).OpenStorePage(bundle);
    });
    if (DataManager* dm = DataManager::Instance()) {
        dm->_player.currentGold = AddGold(dm->_player.currentGold, BonusRate);
        // Asked once: a player who pays and leaves before the entrance ended is not asked again.
        dm->_player.showRate = true;
    }
    UIToast::Toast(Tr(GetWorld(), "startup.rate.thanks", {{"gold", std::to_string(BonusRate)}}));
    BackGarage();
}

void UIRate::OnClickIgnore() {
    if (!Take())
        return;
    if (DataManager* dm = DataManager::Instance())
        dm->_player.showRate = true;
    BackGarage();
}

void UIRate::BackGarage() {
    if (DataManager* dm = DataManager::Instance())
        dm->Save();
    // Captures nothing, so it can run at the end of the hide without depending on the popup.
    auto prepare = [] {
        if (RouteController* route = RouteController::Instance())
            route->PrepareGarage();
    };
    // A refused hide would not run the callback, so it is called directly; either way the garage
    // is prepared.
    if (!Hide(prepare))
        prepare();
}

void UIRate::RequestReview(std::function<void(bool success)> onDone) {
    ReviewService& review = StoreLinks::Of(GetWorld()).Review();
    // The service is held by reference through both steps and has to outlive the request; onDone
    // is copied into each callback and may be empty.
    review.RequestReviewFlow([&review, onDone](std::optional<std::string> error, ReviewService::Info info) {
        if (error) {
            Log::Error("Handle error when loading review prompt");
            if (onDone)
                onDone(false);
            return;
        }
        // Copied out because info is gone once this callback returns, while the launch result may
        // come later.
        const std::string requestError = info.errorName;
        review.LaunchReviewFlow(info, [onDone, requestError](bool success, bool done) {
            if (onDone)
                onDone(success);
            Log::Info(std::string("LaunchReviewFlow: ") + (success ? "True" : "False") +
                      ", done: " + (done ? "True" : "False") + ", error: " + requestError);
        });
    });
}

} // namespace game
