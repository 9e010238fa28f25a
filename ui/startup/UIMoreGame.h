#pragma once

#include "data/Model.h"
#include "engine/core/Behaviour.h"
#include "shell/PopupBase.h"

#include <functional>
#include <vector>

namespace engine {
class Button;
class Label;
class Object;
} // namespace engine

namespace game {

// One of the maker's other games: its title and icon; a tap opens its store page.
class MoreGameButton : public engine::Behaviour {
public:
    engine::Button* _button = nullptr;
    engine::Label* gameName = nullptr;
    CustomModel gameModel;

    void Awake() override;
    void SetData(const CustomModel& model);
    void OnMoreGame();

private:
    bool hooked = false;
};

// The maker's other games, one button per catalogue entry with a package identifier; the buttons
// pop in one after another once the panel has arrived (the n-th after n x 0.15 s).
class UIMoreGame : public PopupBase {
public:
    static constexpr float Stagger = 0.15f;
    static constexpr float PopTime = 0.2f;

    engine::Object* content = nullptr;
    engine::Button* btnClose = nullptr;
    // Makes one button under the container (set by the screen's builder).
    std::function<MoreGameButton*(engine::Object* container, const CustomModel& game, int index)> makeButton;

    void Awake() override;
    void OnClose();
    const std::vector<MoreGameButton*>& Buttons() const { return buttons; }

protected:
    void ShowStart() override;
    void ShowCompleted() override;

private:
    std::vector<MoreGameButton*> buttons;
};

} // namespace game
