#pragma once

#include "engine/core/Routine.h"
#include "shell/PopupBase.h"

namespace engine {
class Button;
}

namespace game {

class UILuckyCard;

// After some finished levels: the lucky cards, dealt half a second after it opens; each opening
// counts one box. Closing pays the box out once, then the garage loads a second later.
class UILuckyBox : public PopupBase {
public:
    UILuckyCard* luckyGacha = nullptr;

    void Awake() override;

    void OnShowStart();
    void ShowCard();
    void OnClose();
    bool Closing() const { return closing; }

protected:
    void ShowStart() override;
    void ShowCompleted() override;
    void HideStart() override;

private:
    engine::Routine DealLater();
    engine::Routine ShowGarage();
    bool closing = false;
    bool hooked = false;
};

} // namespace game
