/*
 * Chooses the canvas's width-or-height match from the window's aspect, and writes it again only
 * when the window size changes.
 */
#include "shell/CanvasScale.h"

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UISystem.h"

namespace game {

using namespace engine;

float CanvasScale::MatchFor(Vec2 screen, float authoredMatch) {
    // A 1024 x 768 window is 1.33 wide and gives 0; a zero height skips the division and keeps the
    // authored match.
    if (screen.y > 0.0f && screen.x / screen.y < WideAspect)
        return 0.0f;
    return authoredMatch;
}

void CanvasScale::Start() {
    Update();
}

void CanvasScale::Update() {
    auto* canvas = GetObject().GetComponent<Canvas>();
    UISystem* ui = GetWorld().GetSystem<UISystem>();
    if (!canvas || !ui)
        return;
    // Taken before the first write below, since afterwards the canvas may hold the 0 of a narrow
    // screen instead of its authored value.
    if (authored < 0.0f)
        authored = canvas->matchWidthOrHeight;
    Vec2 screen = ui->WindowSize();
    if (screen == lastScreen)
        return;
    lastScreen = screen;
    canvas->matchWidthOrHeight = MatchFor(screen, authored);
}

} // namespace game
