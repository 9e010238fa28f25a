/*
 * Edits one line of text at a caret and keeps the labels and the caret image in step with it. The
 * text is stored as UTF-8, but each edit decodes it to code points, changes it at caretIndex and
 * encodes it again, so the caret never lands inside a multi-byte character. UISystem holds the
 * focus, and Focus and Blur only ask it to change. Typed input passes through Accepts, while
 * SetText skips that test. LateUpdate copies the result to the visuals.
 */
#include "engine/ui/TextInput.h"

#include "engine/core/World.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIFonts.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

bool IsAsciiDigit(char32_t c) {
    return c >= '0' && c <= '9';
}
bool IsAsciiLetter(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

bool TextInput::IsFocused() const {
    auto* ui = GetWorld().GetSystem<UISystem>();
    return ui && ui->Focused() == this;
}

void TextInput::Focus() {
    if (!IsLive() || !IsInteractable())
        return;
    if (auto* ui = GetWorld().GetSystem<UISystem>()) {
        ui->Focus(this);
        focusTime = GetWorld().Time().RealTimeSinceStart();
        // Counts code points: "né" puts the caret at 2 although it takes 3 bytes.
        caretIndex = static_cast<int>(DecodeUtf8(text).size());
    }
}

void TextInput::Blur() {
    if (auto* ui = GetWorld().GetSystem<UISystem>(); ui && ui->Focused() == this)
        ui->Focus(nullptr);
}

void TextInput::OnPointerClick(const PointerEventData&) {
    Focus();
}

void TextInput::OnFocusLost() {
    onEndEdit.Raise(text);
}

void TextInput::SetText(const std::string& value, bool notify) {
    std::u32string decoded = DecodeUtf8(value);
    // Cutting the decoded form drops whole characters, where cutting the bytes could split one.
    if (characterLimit > 0 && decoded.size() > static_cast<size_t>(characterLimit))
        decoded.resize(static_cast<size_t>(characterLimit));
    std::string next = EncodeUtf8(decoded);
    // The caret moves to the end even when the text turns out to be unchanged and no event is
    // raised.
    caretIndex = static_cast<int>(decoded.size());
    if (next == text)
        return;
    text = std::move(next);
    if (notify)
        onValueChanged.Raise(text);
}

// Judges c against the text it would join, with at as its insertion index. OnTextInput passes the
// text as grown so far, so pasting "1.2.3" into an empty Decimal field gives "1.23": the second
// point is refused.
bool TextInput::Accepts(const std::u32string& current, size_t at, char32_t c) const {
    // Besides control codes and line separators this refuses U+FFFD, the replacement character
    // that commonly stands for undecodable input. It applies whatever the filter is.
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || c == 0xFFFD || c == 0x2028 || c == 0x2029)
        return false;
    if (c >= 0xD800 && c <= 0xDFFF)
        return false;
    bool ok = true;
    switch (filter) {
    case TextFilter::Standard:
        break;
    case TextFilter::Integer:
        ok = IsAsciiDigit(c) || (c == '-' && at == 0 && current.find(U'-') == std::u32string::npos);
        break;
    case TextFilter::Decimal:
        ok = IsAsciiDigit(c) || (c == '-' && at == 0 && current.find(U'-') == std::u32string::npos) ||
             (c == '.' && current.find(U'.') == std::u32string::npos);
        break;
    case TextFilter::Alphanumeric:
        ok = IsAsciiDigit(c) || IsAsciiLetter(c);
        break;
    case TextFilter::Name:
        ok = IsAsciiDigit(c) || IsAsciiLetter(c) || c >= 0xC0 || c == '-' || c == '_' || c == '.' ||
             (c == ' ' && at > 0);
        break;
    }
    // The custom test runs last and can only narrow the filter; it can't let a refused character
    // back in.
    return ok && (!accept || accept(c));
}

void TextInput::OnTextInput(const std::string& utf8) {
    if (!IsInteractable())
        return;
    std::u32string current = DecodeUtf8(text);
    // The negative case must be removed before the cast, since -1 as size_t would be huge and put
    // the caret at the end instead of the start.
    size_t at = std::min(static_cast<size_t>(std::max(caretIndex, 0)), current.size());
    bool changed = false;
    for (char32_t c : DecodeUtf8(utf8)) {
        // Checked before each character, so a paste that is too long keeps the part that fits.
        if (characterLimit > 0 && current.size() >= static_cast<size_t>(characterLimit))
            break;
        if (!Accepts(current, at, c))
            continue;
        current.insert(current.begin() + static_cast<std::ptrdiff_t>(at), c);
        ++at;
        changed = true;
    }
    caretIndex = static_cast<int>(at);
    // A whole batch raises one change event, and none if every character was refused.
    if (changed) {
        text = EncodeUtf8(current);
        Changed();
    }
}

void TextInput::OnKey(UIKey key) {
    std::u32string current = DecodeUtf8(text);
    int size = static_cast<int>(current.size());
    caretIndex = std::clamp(caretIndex, 0, size);
    switch (key) {
    case UIKey::Backspace:
        if (caretIndex > 0) {
            current.erase(static_cast<size_t>(caretIndex - 1), 1);
            --caretIndex;
            text = EncodeUtf8(current);
            Changed();
        }
        break;
    case UIKey::Delete:
        if (caretIndex < size) {
            current.erase(static_cast<size_t>(caretIndex), 1);
            text = EncodeUtf8(current);
            Changed();
        }
        break;
    case UIKey::Left:
        caretIndex = std::max(caretIndex - 1, 0);
        break;
    case UIKey::Right:
        caretIndex = std::min(caretIndex + 1, size);
        break;
    case UIKey::Home:
        caretIndex = 0;
        break;
    case UIKey::End:
        caretIndex = size;
        break;
    case UIKey::Enter:
        // onSubmit is raised before Blur gives up the focus, so its handlers run first.
        onSubmit.Raise(text);
        Blur();
        break;
    case UIKey::Escape:
        Blur();
        break;
    case UIKey::None:
        break;
    }
    // Restarting the blink keeps the caret visible while it is being moved, even by keys that
    // leave the text alone.
    focusTime = GetWorld().Time().RealTimeSinceStart();
}

void TextInput::Changed() {
    focusTime = GetWorld().Time().RealTimeSinceStart();
    onValueChanged.Raise(text);
}

void TextInput::LateUpdate() {
    Selectable::LateUpdate();
    if (textLabel)
        textLabel->SetText(text);
    if (placeholder)
        placeholder->SetEnabled(text.empty());
    if (!caret)
        return;
    bool focused = IsFocused();
    // Solid right after typing, then blinking twice a second.
    double since = GetWorld().Time().RealTimeSinceStart() - focusTime;
    // The caret shows during the first half of each second since focusTime: at 0.3 it is on, at
    // 0.7 off, at 1.2 on again.
    caret->SetEnabled(focused && std::fmod(since, 1.0) < 0.5);
    if (!focused || !textLabel)
        return;
    float x = 0.0f;
    auto* ui = GetWorld().GetSystem<UISystem>();
    if (const Font* font = ui ? ui->Fonts().Get(textLabel->fontName) : nullptr) {
        std::u32string decoded = DecodeUtf8(text);
        // Only the text before the caret is measured, as its width is how far the caret stands
        // from the start of the text.
        decoded.resize(std::min(decoded.size(), static_cast<size_t>(std::max(caretIndex, 0))));
        x = MeasureText(ui->Atlas(), EncodeUtf8(decoded), *font, textLabel->fontSize).x;
    }
    RectTransform& caretRect = caret->GetRect();
    RectTransform& labelRect = textLabel->GetRect();
    Vec2 labelLeft(labelRect.GetObject().LocalPosition());
    labelLeft.x += labelRect.LocalRect().min.x;
    // With anchor and pivot both at the left middle, anchoredPosition.x is the distance from the
    // parent's left edge to the caret's left edge.
    caretRect.anchorMin = caretRect.anchorMax = Vec2(0.0f, 0.5f);
    caretRect.pivot = Vec2(0.0f, 0.5f);
    caretRect.anchoredPosition = Vec2(labelLeft.x - GetRect().LocalRect().min.x + x + 2.0f, 0.0f);
}

} // namespace engine
