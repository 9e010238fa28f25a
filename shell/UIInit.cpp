/*
 * Turns data events and reward results into translated toasts, and opens the loading popup. Awake
 * claims the singleton and hooks the save events; Start tries that hook again, adds the
 * mode-unlock listener and shows UILoading. LuckyBoxText and OnClaimRewardLuckyBox pick their case
 * by the same tests, so a change to one must be made in the other.
 */
#include "shell/UIInit.h"

#include "data/DataManager.h"
#include "engine/ui/Strings.h"
#include "shell/UILoading.h"
#include "shell/UIManager.h"
#include "shell/UIToast.h"

namespace game {

using namespace engine;

void UIInit::Awake() {
    ClaimInstance(SingletonRule::LastWins);
    // At creation rather than on the first frame: the very first save (during the data load) may
    // already find the disk full.
    HookSaveEvents();
}

// Called from both Awake and Start, because DataManager may not exist at the first call. The one
// flag covers all three listeners and is set only after they are attached: an early return leaves
// the retry open, and a successful call is not repeated.
void UIInit::HookSaveEvents() {
    DataManager* dm = DataManager::Instance();
    if (!dm || diskFullHooked)
        return;
    Listen(dm->DiskFullAction, [this] { OnDiskFull(); });
    Listen(dm->SaveFailedAction, [this] { OnSaveFailed(); });
    Listen(dm->ProfileUnreadableAction, [this] { OnProfileUnreadable(); });
    diskFullHooked = true;
}

void UIInit::Start() {
    HookSaveEvents();
    if (DataManager* dm = DataManager::Instance()) {
        Listen(dm->OnUnlockMode, [this](int mode) { OnUnlockMode(mode); });
    }
    UIManager::ShowPopup<UILoading>(true);
}

void UIInit::OnDestroy() {
    ReleaseInstance();
}

void UIInit::OnRewardNotReady() {
    UIToast::Toast(Tr(GetWorld(), "common.video_not_available"));
}

std::string UIInit::UnlockModeText(const std::string& modeName) {
    return "You've just unlock new mode: " + modeName;
}

void UIInit::OnUnlockMode(int mode) {
    DataManager* dm = DataManager::Instance();
    // Without a DataManager or an entry for the mode, the toast names the number, so mode 3 reads
    // "3".
    LevelMode* m = dm ? dm->GetMode(mode) : nullptr;
    UIToast::Toast(Tr(GetWorld(), "shell.unlock_mode", {{"mode", m ? m->Name : std::to_string(mode)}}));
}

void UIInit::OnDiskFull() {
    UIToast::Toast(Tr(GetWorld(), "shell.disk_full"));
}

void UIInit::OnSaveFailed() {
    UIToast::Toast(Tr(GetWorld(), "shell.save_failed"));
}

void UIInit::OnProfileUnreadable() {
    UIToast::Toast(Tr(GetWorld(), "shell.profile_unreadable"));
}

void UIInit::LoadingAds(bool show) {
    if (show)
        UIManager::ShowPopup<UILoading>(false);
    else
        UIManager::HidePopup<UILoading>();
}

// For example, 50 and 2 give "You've just received 50 gold and 2 blueprint", 50 and 0 name the
// gold alone, and amounts of zero or below give an empty string.
std::string UIInit::LuckyBoxText(std::int32_t gold, std::int32_t blueprints) {
    if (gold > 0 && blueprints > 0)
        return "You've just received " + std::to_string(gold) + " gold and " + std::to_string(blueprints) +
               " blueprint";
    if (gold > 0)
        return "You've just received " + std::to_string(gold) + " gold";
    if (blueprints > 0)
        return "You've just received " + std::to_string(blueprints) + " blueprint";
    return {};
}

void UIInit::OnClaimRewardLuckyBox(std::int32_t gold, std::int32_t blueprints) {
    const TextArgs args = {{"gold", std::to_string(gold)}, {"count", std::to_string(blueprints)}};
    // The combined case must be tested first, or the gold branch would take it and leave out the
    // blueprints. When neither amount is positive, no toast is raised.
    if (gold > 0 && blueprints > 0)
        UIToast::Toast(Tr(GetWorld(), "shell.lucky_box.both", args));
    else if (gold > 0)
        UIToast::Toast(Tr(GetWorld(), "shell.lucky_box.gold", args));
    else if (blueprints > 0)
        UIToast::Toast(Tr(GetWorld(), "shell.lucky_box.blueprints", args));
}

} // namespace game
