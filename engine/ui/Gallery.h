#pragma once

#include <string>

namespace engine {

class Button;
class Canvas;
class Dropdown;
class Object;
class ScrollView;
class Slider;
class TextInput;
class Toggle;
class UIImage;
class World;

struct GalleryDef {
    // The lit 3D turntable behind the UI. Needs a GL context (meshes upload at once).
    bool scene = true;
};

// What the gallery built, for tests and tools that poke at it.
struct Gallery {
    Object* root = nullptr;
    Canvas* canvas = nullptr;
    Button* drive = nullptr;
    Button* locked = nullptr;
    Toggle* sound = nullptr;
    Toggle* music = nullptr;
    Slider* volume = nullptr;
    Dropdown* quality = nullptr;
    TextInput* name = nullptr;
    ScrollView* items = nullptr;
    UIImage* dailyRing = nullptr;
};

// One screen showing every widget over a lit, turning 3D model, so the look can be judged from a
// single screenshot. Adds a UISystem to the world when it has none.
Gallery BuildGallery(World& world, const GalleryDef& def = {});

} // namespace engine
