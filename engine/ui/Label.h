#pragma once

#include "engine/render/TextLayout.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Strings.h"

#include <string>

namespace engine {

// A text label. The text is shown as given: no markup is read from it.
class Label : public Graphic {
public:
    Label() { raycastTarget = false; }

    std::string fontName = "regular"; // a font of the skin
    float fontSize = 32.0f;           // canvas units per em
    HAlign align = HAlign::Center;
    VAlign verticalAlign = VAlign::Middle;
    bool wrap = false;
    float outlineWidth = 0.0f; // canvas units
    Vec4 outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    Vec2 shadowOffset{0.0f}; // canvas units, y up
    float shadowBlur = 0.0f;
    Vec4 shadowColor{0.0f, 0.0f, 0.0f, 0.5f};

    // A text as it stands (a name, a number, what the player typed); drops any text key.
    void SetText(std::string value) {
        text = std::move(value);
        textKey.clear();
        textArgs.clear();
    }
    // A text of the world's string table by key: shown in the current language, and looked up
    // again whenever the language changes.
    void SetTextKey(std::string key, TextArgs args = {});
    const std::string& TextKey() const { return textKey; }
    const std::string& Text() const;

    void Paint(UIPaintContext& context) override;

private:
    mutable std::string text;
    std::string textKey;
    TextArgs textArgs;
    mutable std::uint32_t textRevision = 0;
};

} // namespace engine
