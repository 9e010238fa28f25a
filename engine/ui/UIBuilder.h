#pragma once

#include "engine/core/Math.h"
#include "engine/ui/Skin.h"

#include <string>
#include <vector>

namespace engine {

class Button;
class Dropdown;
class Label;
class Object;
class RectTransform;
class ScrollView;
class Slider;
class TextInput;
class Toggle;
class UIImage;
class World;

// Icon code points of the icon font, as UTF-8.
namespace Icon {
inline constexpr const char* Cog = "\xEF\x80\x93";
inline constexpr const char* Cart = "\xEF\x81\xBA";
inline constexpr const char* Gift = "\xEF\x81\xAB";
inline constexpr const char* Trophy = "\xEF\x82\x91";
inline constexpr const char* Star = "\xEF\x80\x85";
inline constexpr const char* StarEmpty = "\xEF\x80\x86";
inline constexpr const char* Motorcycle = "\xEF\x88\x9C";
inline constexpr const char* User = "\xEF\x80\x87";
inline constexpr const char* Play = "\xEF\x81\x8B";
inline constexpr const char* Lock = "\xEF\x80\xA3";
inline constexpr const char* Diamond = "\xEF\x88\x99";
inline constexpr const char* Coin = "\xEF\x85\x95"; // a dollar coin
inline constexpr const char* Volume = "\xEF\x80\xA8";
inline constexpr const char* Music = "\xEF\x80\x81";
inline constexpr const char* ChevronDown = "\xEF\x81\xB8";
inline constexpr const char* Pencil = "\xEF\x81\x80";
inline constexpr const char* Bolt = "\xEF\x83\xA7";
inline constexpr const char* Flag = "\xEF\x84\x9E";
inline constexpr const char* Check = "\xEF\x80\x8C";
inline constexpr const char* Close = "\xEF\x80\x8D";
inline constexpr const char* Plus = "\xEF\x81\xA7";
inline constexpr const char* Clock = "\xEF\x80\x97";
inline constexpr const char* Shield = "\xEF\x84\xB2";
inline constexpr const char* LifeRing = "\xEF\x87\x8D";
inline constexpr const char* ChevronLeft = "\xEF\x81\x93";
inline constexpr const char* ChevronRight = "\xEF\x81\x94";
inline constexpr const char* VolumeOff = "\xEF\x80\xA6";
inline constexpr const char* VolumeUp = "\xEF\x80\xA8";
inline constexpr const char* Gamepad = "\xEF\x84\x9B";
inline constexpr const char* Keyboard = "\xEF\x84\x9C";
inline constexpr const char* ArrowLeft = "\xEF\x81\xA0";
inline constexpr const char* ArrowRight = "\xEF\x81\xA1";
inline constexpr const char* ArrowUp = "\xEF\x81\xA2";
inline constexpr const char* ArrowDown = "\xEF\x81\xA3";
inline constexpr const char* Replay = "\xEF\x80\x9E"; // a clockwise turn: also "turn" and "lean forward"
inline constexpr const char* Home = "\xEF\x80\x95";
inline constexpr const char* Pause = "\xEF\x81\x8C";
inline constexpr const char* Stop = "\xEF\x81\x8D";
inline constexpr const char* Search = "\xEF\x80\x82";
inline constexpr const char* Undo = "\xEF\x83\xA2"; // a counter-clockwise turn: "lean back"
} // namespace Icon

// Builds skinned widgets from code: the one place that knows how a panel, a button or a switch of
// this game looks. Every function creates its object under parent with a RectTransform the caller
// places afterwards (Place, Stretch).
class UIBuilder {
public:
    UIBuilder(World& world, const Skin& skin) : world(world), skin(skin) {}

    Object* Node(Object* parent, const std::string& name);
    // A node placed at an anchor of its parent.
    Object* Node(Object* parent, const std::string& name, Vec2 anchor, Vec2 size, Vec2 position = Vec2(0.0f));

    // A dark glassy panel: vertical gradient, hairline edge, soft shadow.
    UIImage* Panel(Object* object, float radius = -1.0f);
    UIImage* Fill(Object* object, const std::string& colorName, float radius = 0.0f);
    Label* Text(Object* parent, const std::string& text, float size, const std::string& colorName = "text",
                const std::string& font = "regular");
    Label* IconText(Object* parent, const char* icon, float size, const std::string& colorName = "text");

    // A big rounded button in the accent colour (or the secondary one), with an icon before its caption.
    Button* PrimaryButton(Object* object, const std::string& caption, const char* icon, bool accent = true);
    // A round button holding one icon.
    Button* RoundButton(Object* object, const char* icon);
    Toggle* Switch(Object* object, bool on);
    Slider* AddSlider(Object* object, float value);
    Dropdown* AddDropdown(Object* object, std::vector<std::string> options);
    TextInput* Field(Object* object, const std::string& placeholder);
    // A horizontally scrolling, masked strip; cards go under the returned view's content.
    ScrollView* HorizontalList(Object* object, float spacing, float padding);

    const Skin& GetSkin() const { return skin; }
    World& GetWorld() const { return world; }
    Vec4 Color(const std::string& name) const { return skin.Color(name); }

private:
    World& world;
    const Skin& skin;
};

} // namespace engine
