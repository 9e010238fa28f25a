#pragma once

#include "shell/PopupBase.h"

#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class Button;
}

namespace game {

// Asks for a store rating once, after a few levels, and pays a gold bonus for it. Rate runs the
// in-app review (the store page when that does not succeed), pays at once and goes back to the
// garage; Later goes back to the garage. Each button works once per showing.
class UIRate : public PopupBase {
public:
    std::int32_t BonusRate = 5000;
    engine::Button* btnRate = nullptr;
    engine::Button* btnLater = nullptr;

    void Awake() override;
    void OnEnable() override;

    void OnClickRate();
    void OnClickIgnore();
    // Saves, hides, then has the boot controller bring the garage back (also when the hide is
    // refused because the popup is still moving).
    void BackGarage();
    // The in-app review; onDone says whether it succeeded.
    void RequestReview(std::function<void(bool success)> onDone);

    std::string Bundle_Android() const;
    bool Taken() const { return taken; }

protected:
    void ShowCompleted() override;
    void HideStart() override;

private:
    bool Take();
    bool taken = false;
};

} // namespace game
