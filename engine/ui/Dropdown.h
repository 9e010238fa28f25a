#pragma once

#include "engine/ui/Selectable.h"

#include <string>
#include <vector>

namespace engine {

class Label;
class Object;

struct DropdownStyle {
    Vec4 panel{0.09f, 0.11f, 0.16f, 0.97f};
    Vec4 item{1.0f, 1.0f, 1.0f, 0.0f};
    Vec4 selected{1.0f, 0.6f, 0.24f, 0.35f};
    Vec4 text{0.96f, 0.97f, 0.98f, 1.0f};
    Vec4 outline{1.0f, 1.0f, 1.0f, 0.12f};
    std::string fontName = "regular";
    float fontSize = 30.0f;
    float itemHeight = 64.0f;
    float radius = 14.0f;
    int maxVisibleItems = 6;
};

// A closed box showing the chosen option; a click opens the list of options over everything else
// on the canvas, a click on an option picks it, a click anywhere else closes the list.
class Dropdown : public Selectable {
public:
    Event<int> onValueChanged;
    Label* caption = nullptr;
    DropdownStyle style;

    void SetOptions(std::vector<std::string> values);
    const std::vector<std::string>& Options() const { return options; }
    // Index of the chosen option; -1 when there are none. Out-of-range values are clamped.
    int Value() const { return value; }
    void SetValue(int index, bool notify = true);

    void Open();
    void Close();
    bool IsOpen() const { return list != nullptr; }
    // The open list's option buttons, in order (empty when closed).
    const std::vector<class Button*>& ItemButtons() const { return items; }

    void LateUpdate() override;
    void OnDisable() override;
    void OnPointerClick(const PointerEventData&) override;

private:
    std::vector<std::string> options;
    int value = -1;
    Object* list = nullptr;
    std::vector<class Button*> items;
    std::vector<Subscription> listSubscriptions;
};

} // namespace engine
