/*
 * Lets the player step an age up or down and stores it. Each step goes through SetAge, which tells
 * the base a choice was made, clamps the value and refreshes label and buttons; confirming saves
 * the player data and leaves through LoadGame.
 */
#include "ui/startup/UISelectAge.h"

#include "data/DataManager.h"
#include "engine/core/World.h"
#include "engine/ui/Focus.h"
#include "engine/ui/Label.h"
#include "engine/ui/Selectable.h"

#include <algorithm>

namespace game {

using namespace engine;

void UISelectAge::Awake() {
    UISplash::Awake();
    // Set here and not in OnEnable, so a later showing opens on the age last reached.
    currentAge = defaultAge;
    if (btnNext)
        Listen(btnNext->onClick, [this] { SetAge(+1); });
    if (btnPre)
        Listen(btnPre->onClick, [this] { SetAge(-1); });
    if (btnDone)
        Listen(btnDone->onClick, [this] { OnChooseAge(); });
    FocusArea().defaultFocus = btnNext;
}

void UISelectAge::OnEnable() {
    UISplash::OnEnable();
    Refresh();
}

void UISelectAge::SetAge(int offset) {
    if (Finished())
        return;
    MarkSelected();
    // One below the youngest and one above the oldest, never further, whatever the step.
    currentAge = std::clamp(currentAge + offset, minAge - 1, maxAge + 1);
    Refresh();
}

std::string UISelectAge::AgeText() const {
    if (currentAge < minAge)
        return "<" + std::to_string(minAge);
    if (currentAge > maxAge)
        return ">" + std::to_string(maxAge);
    return std::to_string(currentAge);
}

void UISelectAge::Refresh() {
    // With the default bounds, previous goes dead at 12 and next at 36, the two open-ended values.
    if (btnPre)
        btnPre->SetInteractable(currentAge >= minAge);
    if (btnNext)
        btnNext->SetInteractable(currentAge <= maxAge);
    if (txtAge)
        txtAge->SetText(AgeText());
}

void UISelectAge::OnChooseAge() {
    if (Finished())
        return;
    if (DataManager* dm = DataManager::Instance()) {
        dm->_player.chooseAge = true;
        // The raw number is stored, so 12 stands for "<13" and 36 for ">35".
        dm->_player.age = currentAge;
        dm->Save();
    }
    LoadGame();
}

} // namespace game
