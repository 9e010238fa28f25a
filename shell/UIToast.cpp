#include "shell/UIToast.h"

#include "engine/ui/Label.h"
#include "engine/ui/UIImage.h"
#include "shell/AudioController.h"
#include "shell/UIManager.h"

namespace game {

using namespace engine;

void UIToast::Show(const std::string& newMessage, float duration, const Sprite* iconSprite) {
    Request request{newMessage, duration, iconSprite ? std::optional<Sprite>(*iconSprite) : std::nullopt};
    if (IsLeaving()) {
        // Its text would land on a leaving toast and its entrance would be refused: wait.
        queued = std::move(request);
        return;
    }
    Apply(request);
}

void UIToast::Apply(const Request& request) {
    if (icon && request.icon)
        icon->sprite = *request.icon;
    message = request.message;
    if (text)
        text->SetText(message);
    StopRoutine(autoHide);
    PopupBase::Show({}, [this] {
        if (AudioController* audio = AudioController::Instance())
            audio->Play(sound);
    });
    if (GetObject().ActiveInHierarchy())
        autoHide = StartRoutine(AutoHide(request.duration));
}

Routine UIToast::AutoHide(float duration) {
    co_await WaitSeconds(duration);
    // Refused while a replayed entrance still runs: leave as soon as it has arrived.
    while (!Hide())
        co_await NextFrame();
}

void UIToast::HideFinished() {
    if (!queued)
        return;
    Request next = std::move(*queued);
    queued.reset();
    Apply(next);
}

void UIToast::Toast(const std::string& message, float duration) {
    if (UIToast* toast = UIManager::GetUI<UIToast>())
        toast->Show(message, duration);
}

} // namespace game
