/*
 * Wires the settings panel: a close button and two buttons that act on the ads consent service,
 * whose visibility ShowStart decides at each showing.
 */
#include "ui/level/UISetting.h"

#include "engine/core/Object.h"
#include "engine/ui/Focus.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Strings.h"
#include "level/GameSetting.h"
#include "sdk/Services.h"
#include "shell/UIToast.h"

namespace game {

using namespace engine;

void UISetting::Awake() {
    PopupBase::Awake();
    if (btnClose)
        Listen(btnClose->onClick, [this] { OnClose(); });
    if (btnPrivacy)
        Listen(btnPrivacy->onClick, [this] { OnPrivacy(); });
    if (btnResetConsent)
        Listen(btnResetConsent->onClick, [this] { OnResetConsent(); });
    // Focus starts on the settings content when it has a next button, otherwise on close. The cast
    // gives both branches a common type.
    FocusArea().defaultFocus =
        setting && setting->btnNext ? static_cast<Selectable*>(setting->btnNext) : btnClose;
    FocusArea().backButton = btnClose;
}

void UISetting::OnClose() {
    Hide();
}

void UISetting::ShowStart() {
    bool offered = sdk::Services::Of(GetWorld()).GetConsent().PrivacyOptionsRequired();
    for (Button* b : {btnPrivacy, btnResetConsent})
        if (b)
            b->GetObject().SetActive(offered);
}

void UISetting::OnPrivacy() {
    // The callback captures nothing, so it does not need this panel to be alive when it runs. An
    // empty error shows no toast.
    sdk::Services::Of(GetWorld()).GetConsent().ShowPrivacyOptions([](const std::string& error) {
        if (!error.empty())
            UIToast::Toast(error, UIToast::DefaultDuration);
    });
}

void UISetting::OnResetConsent() {
    sdk::Services::Of(GetWorld()).GetConsent().Reset();
    UIToast::Toast(Tr(GetWorld(), "ads.settings.reset_done"), UIToast::DefaultDuration);
}

} // namespace game
