/*
 * Builds the shared parts of the game's screens and puts whole screens into the main scene.
 * AddScreens stores a builder as scene content; when the scene is built, it finds the popup
 * container, makes a UIBuilder with the current skin and runs the builder there. That builder then
 * calls PopupRoot, CardTitle, BuildButton and the other helpers, which return the objects they
 * made so the caller can connect them. PopupRoot leaves its root inactive, so a new popup stays
 * hidden until it is shown.
 */
#include "ui/common/ScreenKit.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Skin.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UISystem.h"
#include "shell/ButtonClick.h"
#include "shell/SceneNames.h"
#include "shell/ShellSeams.h"
#include "shell/UIManager.h"

namespace game {

using namespace engine;

// The fallback is static because a reference is returned: it has to outlive the call.
const Skin& ScreenSkin(World& world) {
    static const Skin fallback = Skin::Default();
    UISystem* ui = world.GetSystem<UISystem>();
    return ui ? ui->GetSkin() : fallback;
}

Object* Stretched(UIBuilder& b, Object* parent, const std::string& name, Vec4 margins) {
    Object* o = b.Node(parent, name);
    o->GetComponent<RectTransform>()->Stretch(margins);
    return o;
}

PopupParts PopupRoot(UIBuilder& b, Object* popups, const std::string& name, Vec2 cardSize, float veil) {
    PopupParts parts;
    parts.root = Stretched(b, popups, name);
    parts.root->SetActive(false);
    // Negative margins push the veil 80 units past the root on each side, so a 1920 by 1080 root
    // gets a veil of 2080 by 1240. It is made before the card, which therefore lies in front of
    // it.
    Object* shade = Stretched(b, parts.root, "Veil", Vec4(-80.0f));
    UIImage* dim = b.Fill(shade, "background");
    // Changes the alpha alone and keeps the skin's background colour.
    dim->color.w = veil;
    parts.card = b.Node(parts.root, "Card", {0.5f, 0.5f}, cardSize);
    UIImage* panel = b.Panel(parts.card, 36.0f);
    panel->style.shadowBlur = 60.0f;
    panel->style.shadowOffset = {0.0f, -18.0f};
    // An accent rule along the top edge.
    Object* rule = b.Node(parts.card, "Rule", {0.5f, 1.0f}, {cardSize.x - 140.0f, 6.0f}, {0.0f, -3.0f});
    UIImage* line = b.Fill(rule, "accent", 3.0f);
    line->style.gradientBottom = b.Color("accentDark");
    line->raycastTarget = false;
    return parts;
}

// The y is passed on as it is and the axis points up, so a title inside the card needs a negative
// y. The node is 1.4 times the text size high, 95.2 units for the default 68.
Label* CardTitle(UIBuilder& b, Object* card, const std::string& text, float y, float size,
                 const std::string& color) {
    Object* node = b.Node(card, "Title", {0.5f, 1.0f}, {900.0f, size * 1.4f}, {0.0f, y});
    Label* label = b.Text(node, text, size, color, "bold");
    label->shadowOffset = {0.0f, -5.0f};
    label->shadowBlur = 14.0f;
    label->shadowColor = Vec4(0.0f, 0.0f, 0.0f, 0.55f);
    return label;
}

// A null label passes through, so the result of a builder call can be handed in without a test.
Label* Keyed(Label* label, const std::string& key, const TextArgs& args) {
    if (label)
        label->SetTextKey(key, args);
    return label;
}

// Here size scales just the sign, to 0.48 of it: 80 gives a sign of 38.4. The object needs its own
// matching size before the call.
void CoinBadge(UIBuilder& b, Object* coin, float size) {
    UIImage* disc = coin->AddComponent<UIImage>();
    disc->color = b.Color("gold");
    disc->style.gradientBottom = Vec4(0.93f, 0.6f, 0.12f, 1.0f);
    disc->style.circle = true;
    disc->style.outlineWidth = 2.0f;
    disc->style.outlineColor = Vec4(1.0f, 0.97f, 0.8f, 0.7f);
    disc->raycastTarget = false;
    b.IconText(coin, Icon::Coin, size * 0.48f, "textOnAccent");
}

// Fills the parts that the chosen shape has and leaves the others null. Callers must expect a null
// caption on a round button and a null icon on a pill without one.
ButtonParts BuildButton(UIBuilder& b, Object* parent, const ButtonDef& def) {
    ButtonParts parts;
    parts.object = b.Node(parent, def.name, def.anchor, def.size, def.position);
    if (def.round) {
        parts.button = b.RoundButton(parts.object, def.icon);
        parts.face = parts.object->GetComponent<UIImage>();
        parts.icon = parts.object->GetComponent<Label>();
        // The icon's label may sit on the button object or on a child, so the object is tried
        // first and then its children, up to the first label found.
        if (!parts.icon)
            for (size_t i = 0; i < parts.object->ChildCount() && !parts.icon; ++i)
                parts.icon = parts.object->Child(i)->GetComponent<Label>();
    } else {
        parts.button = b.PrimaryButton(parts.object, def.caption, def.icon, def.accent);
        // The pill's tinted parts, in the order the builder makes them: face, icon, caption.
        const auto& tinted = parts.button->tinted;
        // The parts are found by their place in the list: two entries are face and caption, three
        // have the icon between them. A change in the builder's order would make these casts give
        // null or the wrong label.
        parts.face = dynamic_cast<UIImage*>(tinted.front());
        parts.caption = dynamic_cast<Label*>(tinted.back());
        if (def.icon && tinted.size() == 3)
            parts.icon = dynamic_cast<Label*>(tinted[1]);
    }
    // The key replaces the caption text from the definition; without a key that text stays.
    if (parts.caption && !def.captionKey.empty())
        parts.caption->SetTextKey(def.captionKey);
    if (def.clickSound)
        parts.object->AddComponent<ButtonClick>();
    return parts;
}

// The lambda holds its own copies of key and builder, because it runs long after this call returns
// and again for later scene builds.
void AddScreens(World& world, const std::string& key, ScreenBuilder builder) {
    Seams(world).AddSceneContent(scenes::Main, key, [key, builder](Scene& scene) {
        World& w = scene.GetWorld();
        // The popup manager has not woken yet while its scene is being built: it registers every
        // popup of its container when it does.
        auto* manager = w.FindObjectOfType<UIManager>(true);
        // The container is the manager's first child, so that child's place in the scene matters.
        // Without it the error names the key and this builder is skipped.
        Object* popups = manager ? manager->GetObject().Child(0) : nullptr;
        if (!popups) {
            Log::Error("[Screens] no popup container in the main scene; the " + key + " screens are missing");
            return;
        }
        UIBuilder b(w, ScreenSkin(w));
        // The toast is moved after the builder has run, since the new screens are added behind it
        // in the child list. With five children it goes to index 4; if it isn't built yet, there
        // is nothing to move.
        builder(b, popups);
        // Toasts ("Video not available...") stay in front of every screen.
        if (Object* toast = popups->FindChild("UIToast"))
            toast->SetSiblingIndex(static_cast<int>(popups->ChildCount()) - 1);
    });
}

} // namespace game
