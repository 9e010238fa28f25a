#pragma once

#include "engine/input/MenuKeys.h"
#include "engine/ui/UIBehaviour.h"

#include <vector>

namespace engine {

class Button;
class Canvas;
class Selectable;
class UISystem;
struct UIPaintContext;

// A screen the menu focus can move in: the focus stays inside the topmost scope that is open and
// has something to press. A screen opens its scope while it is shown and closes it as it leaves.
class FocusScope : public UIBehaviour {
public:
    // Focused first when the scope takes the focus; the first pressable widget when unset.
    Selectable* defaultFocus = nullptr;
    // Pressed by Escape or the controller's B while it is on screen and pressable.
    Button* backButton = nullptr;

    void SetOpen(bool open);
    bool Open() const { return open; }
    // The frame the scope last opened in: a key pressed in that same frame is not for it.
    long OpenedFrame() const { return openedFrame; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool open = true;
    long openedFrame = -1;
};

// The menu focus of the UI: which widget the keys and the controller act on, how it moves by
// direction, and the ring that shows it. The ring shows only while the player uses keys or a
// controller; a touch or a click takes the focus away.
class FocusNavigator {
public:
    explicit FocusNavigator(UISystem& ui) : ui(ui) {}

    // One frame: follow the open screens, then apply the command.
    void Step(const MenuCommand& command, bool keysInUse, bool pointerPressed, long frame);
    // Presses the back button of the topmost open scope; false when it has none to press.
    bool Back(long frame);

    Selectable* Focused() const { return focused; }
    void SetFocus(Selectable* widget);
    FocusScope* TopScope();
    // Pressable widgets of a scope in the order they are drawn.
    std::vector<Selectable*> Candidates(FocusScope& scope) const;
    // The best widget from `from` in a direction, or null.
    static Selectable* Neighbour(Selectable& from, const std::vector<Selectable*>& candidates, int dx,
                                 int dy);

    void Register(FocusScope* scope);
    void Unregister(FocusScope* scope);
    void Forget(const Selectable* widget);

    // Draws the ring after the canvas that holds the focused widget.
    void PaintRing(const Canvas& canvas, UIPaintContext& context);

private:
    Selectable* Default(FocusScope& scope) const;
    bool Usable(const Selectable* widget) const;

    UISystem& ui;
    std::vector<FocusScope*> scopes;
    FocusScope* scope = nullptr;
    Selectable* focused = nullptr;
};

} // namespace engine
