#pragma once

#include "engine/core/System.h"
#include "engine/input/MenuKeys.h"
#include "engine/render/Batch2D.h"
#include "engine/render/Font.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Focus.h"
#include "engine/ui/Skin.h"
#include "engine/ui/UIFonts.h"
#include "engine/ui/UIPointerEvent.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Canvas;
class Graphic;
class Object;
class RenderSystem;
class UIBehaviour;

struct UISystemDef {
    // Relative to root; an unreadable or invalid skin is logged and the built-in look is used.
    std::string skinPath = "content/ui/skin.json";
    std::string root;
    // Canvas units a pointer must travel before a press turns into a drag.
    float dragThreshold = 12.0f;
    // Take pointers, text and keys from the world's InputSystem when it has one.
    bool readInputSystem = true;
    int atlasSize = 2048;
};

// Lays out every canvas, routes pointers and keys to widgets, and paints the canvases into the 2D
// batch after the 3D scene. Add it to the world before building UI.
//
// Routing: each pointer goes to the topmost widget under it. Presses go to the first widget from
// there up the parents that takes presses, drags to the first that takes drags. When a drag begins
// on a different widget than the press (a list scrolled from one of its buttons) the press is
// cancelled and no click follows. Widgets that hide, disable or stop being interactable hand their
// pointers back at once.
class UISystem : public System {
public:
    explicit UISystem(const UISystemDef& def = {});
    ~UISystem() override;

    // Window size in pointer coordinates and in framebuffer pixels (high-DPI); drawable 0 means the same.
    void SetScreenSize(Vec2 windowSize, Vec2 drawableSize = Vec2(0.0f));
    Vec2 WindowSize() const { return windowSize; }
    Vec2 PixelSize() const { return pixelSize; }

    // Queued and routed during the next frame, in order.
    void InjectPointer(const UIPointerEvent& event) { queue.push_back({event, {}, UIKey::None}); }
    void InjectText(std::string utf8) { queue.push_back({{}, std::move(utf8), UIKey::None}); }
    void InjectKey(UIKey key) { queue.push_back({{}, {}, key}); }

    Skin& GetSkin() { return skin; }
    void SetSkin(Skin value);
    UIFonts& Fonts() { return fonts; }
    // The glyph atlas text is laid out with: the render system's once attached.
    GlyphAtlas& Atlas() { return renderSystem ? renderSystem->Atlas() : OwnAtlas(); }
    // The UI's own batch, used while no render system is attached (headless). Made when first
    // needed: an atlas is megabytes, and an attached UI never uses its own.
    Batch2D& Batch();
    // Paints the canvases into the render system's 2D layer each frame, after the 3D scene, and
    // follows the video's window size. Without it the UI lays out and paints into its own batch,
    // which is then dropped.
    void AttachTo(RenderSystem& render);

    void LayoutAll();
    void Paint(Batch2D& target);
    // Topmost pointer target under a window point.
    Graphic* Raycast(Vec2 windowPoint);
    const std::vector<Canvas*>& Canvases() const { return canvases; }

    // Pointer state, for tests and the debug overlay.
    UIBehaviour* PressedBy(std::int64_t pointerId) const;
    UIBehaviour* HoveredBy(std::int64_t pointerId) const;
    UIBehaviour* DraggedBy(std::int64_t pointerId) const;
    int PointersDown() const;

    // The menu focus: arrows, D-pad and stick move it, Enter/Space/A press (see FocusNavigator).
    FocusNavigator& Navigation() { return navigation; }

    // Keyboard focus (text input).
    void Focus(UIBehaviour* widget);
    UIBehaviour* Focused() const { return focused; }

    void Register(Canvas* canvas);
    void Unregister(Canvas* canvas);
    // Takes every pointer and the focus away from a widget / from every widget in a subtree.
    void Release(UIBehaviour* widget);
    void ReleaseSubtree(const Object& root);

    void OnFrame(float dt, float realDt) override;
    void OnRender() override;

private:
    struct Queued {
        UIPointerEvent pointer;
        std::string text;
        UIKey key;
    };
    struct Track {
        PointerEventData data;
        UIBehaviour* hover = nullptr;
        UIBehaviour* press = nullptr;
        UIBehaviour* drag = nullptr;
        Canvas* canvas = nullptr;
        bool down = false;
        bool dragging = false;
    };

    void ReadInputSystem();
    void StepNavigation();
    void Route(const UIPointerEvent& event);
    void RouteText(const std::string& text);
    void RouteKey(UIKey key);
    void SetHover(Track& track, UIBehaviour* target);
    void CancelPress(Track& track);
    void EndDrag(Track& track);
    Graphic* Hit(Vec2 windowPoint, Canvas** canvasOut);

    UISystemDef def;
    Vec2 windowSize{1920.0f, 1080.0f};
    Vec2 pixelSize{1920.0f, 1080.0f};
    std::vector<Queued> queue;
    std::vector<Canvas*> canvases;
    std::map<std::int64_t, Track> tracks;
    UIBehaviour* focused = nullptr;
    Skin skin;
    UIFonts fonts;
    GlyphAtlas& OwnAtlas();
    std::unique_ptr<GlyphAtlas> atlas;
    std::unique_ptr<Batch2D> batch;
    RenderSystem* renderSystem = nullptr;
    Subscription drawUi;
    FocusNavigator navigation{*this};
    MenuKeys menuKeys;
};

} // namespace engine
