/*
 * Resolves a label's text and draws it. SetTextKey only marks the stored text as stale; Text()
 * looks it up again when the string table's revision differs from the remembered one, and Paint()
 * gets its text that way.
 */
#include "engine/ui/Label.h"

#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIFonts.h"

namespace engine {

void Label::SetTextKey(std::string key, TextArgs args) {
    textKey = std::move(key);
    textArgs = std::move(args);
    // Zero marks the text as not looked up yet, so the next Text() call sees a different revision
    // and fetches it.
    textRevision = 0;
}

const std::string& Label::Text() const {
    if (textKey.empty())
        return text;
    // A world without a string table shows the key, so a missing table is plain to see.
    const Strings* strings = HasWorld() ? GetWorld().GetSystem<Strings>() : nullptr;
    // Without a table the revision stays at 1, so the key is filled in once and then reused.
    std::uint32_t revision = strings ? strings->Revision() : 1;
    if (textRevision != revision) {
        text = strings ? strings->Get(textKey, textArgs) : FillText(textKey, textArgs);
        textRevision = revision;
    }
    return text;
}

void Label::Paint(UIPaintContext& context) {
    const std::string& text = Text();
    if (text.empty() || !context.fonts)
        return;
    const Font* font = context.fonts->Get(fontName);
    Rect r;
    if (!font || !context.ScreenRect(GetRect(), r))
        return;
    float unit = context.UnitAt(GetRect());
    TextLayoutDef def;
    def.font = font;
    def.size = fontSize * unit;
    def.box = {r.w, r.h};
    def.align = align;
    def.verticalAlign = verticalAlign;
    def.wrap = wrap;
    TextStyle style;
    style.color = context.Fade(TintedColor());
    style.outlineWidth = outlineWidth * unit;
    style.outlineColor = context.Fade(outlineColor);
    // The offset has y up while screen y runs down: (0, -2) at 1.5 pixels per unit becomes (0, 3).
    style.shadowOffset = Vec2(shadowOffset.x, -shadowOffset.y) * unit;
    style.shadowBlur = shadowBlur * unit;
    style.shadowColor = context.Fade(shadowColor);
    if (style.color.w <= 0.0f)
        return;
    context.batch->DrawText(text, r, def, style);
}

} // namespace engine
