#pragma once

// The screen kit: how every screen of the game is built and put into the game. A subsystem's
// screens are popups under the popup manager's container in "0_MainScene"; AddScreens registers
// the builder that puts them there each time the scene is built, and the popup manager finds them
// when it wakes (the one registration path). The builder makes each screen from the kit's parts:
// PopupRoot (the veil and the card), CardTitle and buttons from a ButtonDef.

#include "engine/core/Math.h"
#include "engine/ui/Strings.h"
#include "engine/ui/UIBuilder.h"

#include <functional>
#include <string>

namespace engine {
class Button;
class Label;
class Object;
class Skin;
class UIImage;
class World;
} // namespace engine

namespace game {

// The skin of the world's UI, or the built-in look when there is no UI system (headless tools).
const engine::Skin& ScreenSkin(engine::World& world);

// A node stretched over its parent, inset by margins (left, top, right, bottom).
engine::Object* Stretched(engine::UIBuilder& b, engine::Object* parent, const std::string& name,
                          engine::Vec4 margins = engine::Vec4(0.0f));

// A full-screen popup root, inactive: a dark veil that swallows taps meant for what lies beneath,
// and a centred card with an accent rule along its top edge.
struct PopupParts {
    engine::Object* root = nullptr;
    engine::Object* card = nullptr;
};
PopupParts PopupRoot(engine::UIBuilder& b, engine::Object* popups, const std::string& name,
                     engine::Vec2 cardSize, float veil = 0.72f);

// A card's title, y below the card's top edge.
engine::Label* CardTitle(engine::UIBuilder& b, engine::Object* card, const std::string& text, float y,
                         float size = 68.0f, const std::string& color = "text");

// Gives the label a text of the string table by key (it follows language changes); returns it.
engine::Label* Keyed(engine::Label* label, const std::string& key, const engine::TextArgs& args = {});

// A button: a pill with an icon and a caption (or, Round, a disc with an icon), in the accent
// colour unless Secondary, playing the click sound unless Silent.
struct ButtonDef {
    std::string name;
    std::string caption;
    const char* icon = nullptr;
    engine::Vec2 anchor{0.5f, 0.0f};
    engine::Vec2 size{420.0f, 110.0f};
    engine::Vec2 position{0.0f, 0.0f};
    bool accent = true;
    bool round = false;
    bool clickSound = true;
    // The caption's key in the string table (it then follows language changes).
    std::string captionKey;

    ButtonDef(std::string name, std::string caption = {})
        : name(std::move(name)), caption(std::move(caption)) {}
    ButtonDef& Key(std::string key) {
        captionKey = std::move(key);
        return *this;
    }
    ButtonDef& Icon(const char* glyph) {
        icon = glyph;
        return *this;
    }
    ButtonDef& At(engine::Vec2 anchorAt, engine::Vec2 positionAt) {
        anchor = anchorAt;
        position = positionAt;
        return *this;
    }
    ButtonDef& Size(engine::Vec2 sizeOf) {
        size = sizeOf;
        return *this;
    }
    ButtonDef& Secondary() {
        accent = false;
        return *this;
    }
    ButtonDef& Round() {
        round = true;
        return *this;
    }
    ButtonDef& Silent() {
        clickSound = false;
        return *this;
    }
};

// What BuildButton made, by name.
struct ButtonParts {
    engine::Object* object = nullptr;
    engine::Button* button = nullptr;
    engine::UIImage* face = nullptr;
    engine::Label* icon = nullptr;    // null without an icon
    engine::Label* caption = nullptr; // null on a round button
};
ButtonParts BuildButton(engine::UIBuilder& b, engine::Object* parent, const ButtonDef& def);

// A gold coin on the object: a disc with a rim and the coin sign, size canvas units across.
void CoinBadge(engine::UIBuilder& b, engine::Object* coin, float size);

// Builds a subsystem's screens under the popup container.
using ScreenBuilder = std::function<void(engine::UIBuilder& b, engine::Object* popups)>;
// Registers a subsystem's screens: built into "0_MainScene" each time it is built, after the
// shell's own objects and the screens registered before (later screens draw on top; the toast
// stays in front of all). A builder registered again under the same key replaces the earlier one.
void AddScreens(engine::World& world, const std::string& key, ScreenBuilder builder);

} // namespace game
