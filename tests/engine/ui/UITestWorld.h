#pragma once

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UISystem.h"

#include <string>

namespace uitest {

// A headless world with the UI system and one canvas whose units equal window pixels
// (1920 x 1080). Canvas y grows upwards, window y downwards: window (x, y) is canvas (x, 1080 - y).
struct UITestWorld {
    engine::World world;
    engine::UISystem* ui;
    engine::Object* canvasObject;
    engine::Canvas* canvas;

    UITestWorld() {
        ui = world.AddSystem<engine::UISystem>();
        ui->SetScreenSize({1920.0f, 1080.0f});
        canvasObject = world.CreateObject("Canvas");
        canvas = canvasObject->AddComponent<engine::Canvas>();
        ui->LayoutAll();
    }

    void Frame(int count = 1) {
        for (int i = 0; i < count; ++i)
            world.Step(1.0 / 60.0);
    }

    // A box centred at a canvas point, drawn by an image so pointers can hit it.
    engine::Object* Box(const std::string& name, engine::Vec2 center, engine::Vec2 size,
                        engine::Object* parent = nullptr) {
        engine::Object* o = world.CreateObject(name, parent ? parent : canvasObject);
        auto* rect = o->AddComponent<engine::RectTransform>();
        if (parent && parent != canvasObject) {
            rect->Place({0.5f, 0.5f}, size, center);
        } else {
            rect->Place({0.0f, 0.0f}, size, center, engine::Vec2(0.5f));
        }
        o->AddComponent<engine::UIImage>();
        ui->LayoutAll();
        return o;
    }

    static engine::Vec2 Window(engine::Vec2 canvasPoint) { return {canvasPoint.x, 1080.0f - canvasPoint.y}; }

    void Pointer(engine::UIPointerAction action, engine::Vec2 canvasPoint, std::int64_t id = 0) {
        ui->InjectPointer({action, id, Window(canvasPoint), {}});
    }
    // Down, moves in steps, up: one frame each.
    void Drag(engine::Vec2 from, engine::Vec2 to, int steps = 4, std::int64_t id = 0, bool release = true) {
        Pointer(engine::UIPointerAction::Down, from, id);
        Frame();
        for (int i = 1; i <= steps; ++i) {
            Pointer(engine::UIPointerAction::Move, from + (to - from) * (float(i) / steps), id);
            Frame();
        }
        if (release) {
            Pointer(engine::UIPointerAction::Up, to, id);
            Frame();
        }
    }
    void Tap(engine::Vec2 at, std::int64_t id = 0) {
        Pointer(engine::UIPointerAction::Down, at, id);
        Pointer(engine::UIPointerAction::Up, at, id);
        Frame();
    }
};

} // namespace uitest
