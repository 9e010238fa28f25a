#pragma once

#include "ui/startup/UISplash.h"

#include <string>

namespace engine {
class Button;
class Label;
} // namespace engine

namespace game {

// The age popup: previous and next step the age between one below the youngest and one above the
// oldest age it names ("<13", 13 ... 35, ">35"); done stores the choice and goes on.
class UISelectAge : public UISplash {
public:
    int defaultAge = 18;
    int minAge = 13;
    int maxAge = 35;
    engine::Label* txtAge = nullptr;
    engine::Button* btnNext = nullptr;
    engine::Button* btnPre = nullptr;

    void Awake() override;
    void OnEnable() override;

    void SetAge(int offset);
    void OnChooseAge();

    int CurrentAge() const { return currentAge; }
    // "<13", ">35" or the age.
    std::string AgeText() const;

private:
    void Refresh();
    int currentAge = 18;
};

} // namespace game
