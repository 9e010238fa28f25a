#pragma once

#include "engine/core/Math.h"
#include "ui/startup/UISplash.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Button;
class Label;
class Object;
class UIImage;
} // namespace engine

namespace game {

struct CustomModel;

// The language popup of a first start: one item per language of the language catalogue that the
// game has texts for. A tap highlights the item and shows the game in that language at once; done
// stores the choice and goes on. When the countdown closes the popup instead, the language the
// game had before comes back and nothing is stored, so the popup is offered again next launch.
class UILanguage : public UISplash {
public:
    // The setting that keeps the chosen language code.
    static constexpr const char* LanguageSetting = "language";

    struct Item {
        engine::Object* object = nullptr;
        engine::Button* button = nullptr;
        engine::UIImage* background = nullptr;
        std::string code;
        std::string name;
    };
    // Makes one item under the container (set by the screen's builder).
    std::function<Item(engine::Object* container, const CustomModel& language, int index, int count)>
        makeItem;
    engine::Object* Languages = nullptr;
    // The item backgrounds: the highlighted one and the others.
    engine::Vec4 bgSelect{1.0f};
    engine::Vec4 bgNormal{1.0f};

    void Awake() override;
    void OnEnable() override;

    // The item at this position (the catalogue's order) was tapped; out of range does nothing.
    void OnSelectLanguage(int index);
    void OnSaveLanguage();

    const std::vector<Item>& Items() const { return items; }
    int CurrentLanguage() const { return currentLanguage; }

protected:
    void OnClosing(bool chosen) override;

private:
    void Highlight();
    std::vector<Item> items;
    int currentLanguage = -1;
    std::string languageBefore;
};

// The language stored in the settings, put on the world's texts (English when none is stored or
// the stored one has no texts).
void ApplyStoredLanguage(engine::World& world, const std::string& code);

} // namespace game
