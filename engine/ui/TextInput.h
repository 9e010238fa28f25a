#pragma once

#include "engine/ui/Selectable.h"

#include <functional>
#include <string>

namespace engine {

class Label;
class UIImage;

// Which characters a text field accepts. Control characters and line breaks are never accepted.
enum class TextFilter {
    Standard,     // anything printable
    Integer,      // digits, with a minus sign only in front
    Decimal,      // digits, one decimal point, a minus sign only in front
    Alphanumeric, // ASCII letters and digits
    Name,         // letters of any script, digits, spaces, '-', '_', '.' (no leading space)
};

// A single-line text field. A click focuses it (SDL text input starts); typed text is filtered and
// capped at characterLimit characters (code points, 0 = no cap); Enter submits, Escape or a click
// elsewhere ends the edit.
class TextInput : public Selectable, public KeyboardHandler {
public:
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;
    Event<const std::string&> onSubmit;

    Label* textLabel = nullptr;   // shows the text (left aligned)
    Label* placeholder = nullptr; // shown while the text is empty
    UIImage* caret = nullptr;     // moved to the insertion point and blinked while focused
    int characterLimit = 0;
    TextFilter filter = TextFilter::Standard;
    // Extra test on top of the filter, for game-specific rules.
    std::function<bool(char32_t)> accept;

    const std::string& Text() const { return text; }
    // Replaces the text as given by code (not filtered, but capped), caret to the end.
    void SetText(const std::string& value, bool notify = true);
    // Caret position in code points.
    int CaretIndex() const { return caretIndex; }
    bool IsFocused() const;

    // Activates editing as if clicked; ends it.
    void Focus();
    void Blur();

    void LateUpdate() override;
    void OnPointerClick(const PointerEventData&) override;
    void OnTextInput(const std::string& utf8) override;
    void OnKey(UIKey key) override;
    void OnFocusLost() override;

private:
    bool Accepts(const std::u32string& current, size_t at, char32_t c) const;
    void Changed();

    std::string text;
    int caretIndex = 0;
    double focusTime = 0.0;
};

} // namespace engine
