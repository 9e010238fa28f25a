/*
 * Runs the UI of a world: it holds the canvases, turns input into calls on widgets and paints the
 * canvases in sort order. Each OnFrame updates the screen size, lays out, gathers input into a
 * queue, routes it and steps menu navigation. Painting goes through the render system's DrawUi
 * once attached, otherwise through OnRender. Per-pointer state sits in tracks, which like the
 * focus hold raw widget pointers, so a widget has to go through Release while it is still alive.
 */
#include "engine/ui/UISystem.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIBehaviour.h"

#include <SDL.h>
#include <algorithm>
#include <filesystem>

namespace engine {

namespace {

PointerHandler* AsHandler(UIBehaviour* b) {
    return b ? dynamic_cast<PointerHandler*>(b) : nullptr;
}

// The first live handler from the hit widget up its parents that passes the test.
template <class Test> UIBehaviour* FindHandler(Graphic* hit, Test test) {
    if (!hit)
        return nullptr;
    for (Object* o = &hit->GetObject(); o; o = o->Parent()) {
        for (auto& b : o->Behaviours()) {
            auto* ui = dynamic_cast<UIBehaviour*>(b.get());
            auto* handler = ui ? dynamic_cast<PointerHandler*>(ui) : nullptr;
            if (handler && ui->IsLive() && test(*handler))
                return ui;
        }
        // Checked after the canvas object's own behaviours were asked, so they can still answer,
        // but an event on a nested canvas does not climb to the widgets around it.
        if (o->GetComponent<Canvas>())
            break;
    }
    return nullptr;
}

bool InSubtree(const UIBehaviour* b, const Object& root) {
    for (const Object* o = b ? &b->GetObject() : nullptr; o; o = o->Parent())
        if (o == &root)
            return true;
    return false;
}

} // namespace

// The root is settled first because both the skin path and the fonts resolve against it. An empty
// skinPath picks the built-in skin without a warning.
UISystem::UISystem(const UISystemDef& d) : def(d) {
    // Run from somewhere else than the game folder (a tool in the build tree): use the content
    // folder the build was made from.
    if (def.root.empty() && !def.skinPath.empty() && !std::filesystem::exists(def.skinPath))
        def.root = Resources::ContentRoot().parent_path().string();
    std::string path = def.root.empty() ? def.skinPath : def.root + "/" + def.skinPath;
    auto loaded = def.skinPath.empty() ? SkinResult{Skin::Default(), {}} : LoadSkin(path);
    if (loaded.skin) {
        skin = std::move(*loaded.skin);
    } else {
        Log::Warning("[UI] " + loaded.error + "; using the built-in skin");
        skin = Skin::Default();
    }
    fonts.Configure(skin, def.root);
}

UISystem::~UISystem() = default;

GlyphAtlas& UISystem::OwnAtlas() {
    if (!atlas)
        atlas = std::make_unique<GlyphAtlas>(def.atlasSize);
    return *atlas;
}

Batch2D& UISystem::Batch() {
    if (!batch)
        batch = std::make_unique<Batch2D>(OwnAtlas());
    return *batch;
}

// Reconfiguring the fonts drops the loaded ones, so Font pointers obtained earlier must not be
// kept across this call.
void UISystem::SetSkin(Skin value) {
    skin = std::move(value);
    fonts.Configure(skin, def.root);
}

void UISystem::SetScreenSize(Vec2 window, Vec2 drawable) {
    // The floor of 1 matters because Hit and Route divide by the window size. A drawable without a
    // positive width and height falls back to the window size, a ratio of 1.
    windowSize = glm::max(window, Vec2(1.0f));
    pixelSize = drawable.x > 0.0f && drawable.y > 0.0f ? drawable : windowSize;
}

void UISystem::Register(Canvas* canvas) {
    if (std::find(canvases.begin(), canvases.end(), canvas) == canvases.end())
        canvases.push_back(canvas);
}

void UISystem::Unregister(Canvas* canvas) {
    std::erase(canvases, canvas);
    // A press in progress survives its canvas: with the pointer cleared, Route uses whichever
    // canvas Hit reports.
    for (auto& [id, track] : tracks)
        if (track.canvas == canvas)
            track.canvas = nullptr;
}

void UISystem::LayoutAll() {
    // The stable sort keeps registration order among equal sortOrder values. Paint walks the list
    // forwards and Hit backwards, so what is painted last is asked first.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    for (Canvas* canvas : canvases)
        canvas->UpdateLayout(pixelSize);
}

Graphic* UISystem::Hit(Vec2 windowPoint, Canvas** canvasOut) {
    // Window coordinates become pixels here: with an 800 wide window and 1600 pixels, x 100
    // becomes 200.
    Vec2 pixel = windowPoint * (pixelSize / windowSize);
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        if (Graphic* hit = (*it)->Raycast((*it)->ScreenToCanvas(pixel))) {
            if (canvasOut)
                *canvasOut = *it;
            return hit;
        }
    }
    // A miss still names the last canvas, so that Route can express the position in canvas units.
    if (canvasOut)
        *canvasOut = canvases.empty() ? nullptr : canvases.back();
    return nullptr;
}

Graphic* UISystem::Raycast(Vec2 windowPoint) {
    return Hit(windowPoint, nullptr);
}

void UISystem::Paint(Batch2D& target) {
    UIPaintContext context;
    context.batch = &target;
    context.screenHeight = pixelSize.y;
    context.fonts = &fonts;
    context.realTime = GetWorld().Time().RealTimeSinceStart();
    for (Canvas* canvas : canvases) {
        if (!canvas->IsActiveAndEnabled())
            continue;
        // One context serves all canvases, so scale and alpha are set afresh for each.
        context.scale = canvas->Scale();
        context.alpha = 1.0f;
        canvas->Paint(context);
        // Painted inside the loop, so the ring lies over its own canvas but under the ones painted
        // after it.
        navigation.PaintRing(*canvas, context);
    }
}

void UISystem::AttachTo(RenderSystem& render) {
    renderSystem = &render;
    fonts.Configure(skin, def.root);
    drawUi = render.DrawUi.Subscribe([this](Batch2D& target) {
        LayoutAll();
        // Without GL nothing is drawn: painting would only build glyphs nobody sees.
        if (renderSystem->GetVideo().HasGl())
            Paint(target);
    });
}

void UISystem::OnFrame(float, float) {
    if (renderSystem) {
        engine::PixelSize window = renderSystem->GetVideo().WindowSize();
        engine::PixelSize drawable = renderSystem->GetVideo().DrawableSize();
        SetScreenSize(Vec2(window.width, window.height), Vec2(drawable.width, drawable.height));
    }
    LayoutAll();
    if (def.readInputSystem)
        ReadInputSystem();
    // Handlers may queue more input (a test driving a drag from a callback): route what was there.
    std::vector<Queued> now;
    // Entries added by handlers land in the emptied member and wait for the next OnFrame, so the
    // loop's own vector does not change while it runs.
    now.swap(queue);
    for (auto& q : now) {
        if (!q.text.empty())
            RouteText(q.text);
        else if (q.key != UIKey::None)
            RouteKey(q.key);
        else
            Route(q.pointer);
    }
    // Runs after routing so that a focus change made by this frame's input already decides whether
    // the menu command counts.
    StepNavigation();
}

void UISystem::StepNavigation() {
    auto* inputSystem = def.readInputSystem ? GetWorld().GetSystem<InputSystem>() : nullptr;
    if (!inputSystem) {
        navigation.Step({}, false, false, GetWorld().Time().FrameCount());
        return;
    }
    const Input& input = inputSystem->Get();
    MenuCommand command = menuKeys.Read(input, GetWorld().Time().RealTimeSinceStart());
    // A text field being typed in keeps its arrows and Enter.
    if (focused)
        command = {};
    navigation.Step(command, input.LastDevice() != InputDevice::Pointer, input.PointerPressedThisFrame(),
                    GetWorld().Time().FrameCount());
}

void UISystem::OnRender() {
    if (renderSystem)
        return; // painted when the render system asks for its 2D layer
    LayoutAll();
    Paint(Batch());
    Batch().Clear();
}

void UISystem::ReadInputSystem() {
    auto* inputSystem = GetWorld().GetSystem<InputSystem>();
    if (!inputSystem)
        return;
    Input& input = inputSystem->Get();
    // Pointer events are queued ahead of wheel, text and keys, so a press that moves the focus
    // takes effect before text is delivered.
    for (const PointerEvent& e : input.PointerEvents()) {
        UIPointerEvent ui;
        ui.pointerId = e.id;
        ui.position = e.position;
        switch (e.phase) {
        case PointerPhase::Down:
            ui.action = UIPointerAction::Down;
            break;
        case PointerPhase::Move:
            ui.action = UIPointerAction::Move;
            break;
        case PointerPhase::Up:
            ui.action = UIPointerAction::Up;
            break;
        case PointerPhase::Cancel:
            ui.action = UIPointerAction::Cancel;
            break;
        }
        queue.push_back({ui, {}, UIKey::None});
    }
    // The wheel is one total for the frame and needs a position to hit something, so it is dropped
    // when there is no mouse pointer.
    if (input.WheelThisFrame() != 0.0f)
        if (const Pointer* mouse = input.GetPointer(MousePointerId))
            queue.push_back(
                {{UIPointerAction::Wheel, MousePointerId, mouse->position, {0.0f, input.WheelThisFrame()}},
                 {},
                 UIKey::None});
    if (!input.TextThisFrame().empty())
        queue.push_back({{}, input.TextThisFrame(), UIKey::None});
    static constexpr std::pair<SDL_Scancode, UIKey> Keys[] = {
        {SDL_SCANCODE_BACKSPACE, UIKey::Backspace}, {SDL_SCANCODE_DELETE, UIKey::Delete},
        {SDL_SCANCODE_LEFT, UIKey::Left},           {SDL_SCANCODE_RIGHT, UIKey::Right},
        {SDL_SCANCODE_HOME, UIKey::Home},           {SDL_SCANCODE_END, UIKey::End},
        {SDL_SCANCODE_RETURN, UIKey::Enter},        {SDL_SCANCODE_KP_ENTER, UIKey::Enter},
        {SDL_SCANCODE_ESCAPE, UIKey::Escape}};
    // Tests the focus as it was before this frame's events are routed: a key pressed in the same
    // frame as the click that gives focus is not queued.
    if (focused)
        for (auto [code, key] : Keys)
            if (input.GetKeyDown(code))
                queue.push_back({{}, {}, key});
}

void UISystem::SetHover(Track& track, UIBehaviour* target) {
    if (track.hover == target)
        return;
    UIBehaviour* old = track.hover;
    // Stored before the callbacks run, as OnPointerExit may change the hover again. The enter call
    // below is skipped if it did.
    track.hover = target;
    if (auto* h = AsHandler(old))
        h->OnPointerExit(track.data);
    if (auto* h = AsHandler(target); h && track.hover == target)
        h->OnPointerEnter(track.data);
}

void UISystem::CancelPress(Track& track) {
    // The slot is emptied before the call, so a handler that leads back here through Release does
    // not receive a second up.
    if (UIBehaviour* press = std::exchange(track.press, nullptr))
        AsHandler(press)->OnPointerUp(track.data, false);
}

void UISystem::EndDrag(Track& track) {
    UIBehaviour* drag = std::exchange(track.drag, nullptr);
    bool wasDragging = std::exchange(track.dragging, false);
    track.data.dragging = false;
    // track.drag is set at the press as a mere candidate, so the end is reported only for a drag
    // that really began.
    if (drag && wasDragging)
        AsHandler(drag)->OnEndDrag(track.data);
}

void UISystem::Route(const UIPointerEvent& event) {
    // A finger only exists between its down and its up: stray moves and releases are dropped, so
    // no state piles up for finger ids that never went down.
    bool isMouse = event.pointerId == MousePointerId;
    if (!isMouse && event.action != UIPointerAction::Down && !tracks.count(event.pointerId))
        return;
    Canvas* canvas = nullptr;
    Graphic* hit = Hit(event.position, &canvas);
    Track& track = tracks[event.pointerId];
    // A held pointer keeps the canvas it went down on, which keeps position and delta in the same
    // units when it strays over another. The hit itself still comes from what lies under the
    // pointer.
    if (track.down && track.canvas)
        canvas = track.canvas;
    Vec2 pixel = event.position * (pixelSize / windowSize);
    Vec2 position = canvas ? canvas->ScreenToCanvas(pixel) : pixel;
    PointerEventData& data = track.data;
    data.pointerId = event.pointerId;
    // Must come before data.position is overwritten, since it needs the previous position.
    data.delta = position - data.position;
    data.position = position;
    data.wheel = event.wheel;

    switch (event.action) {
    case UIPointerAction::Down: {
        if (track.down) { // a lost release: finish the old press first
            CancelPress(track);
            EndDrag(track);
        }
        // A press starts with no movement; otherwise the delta would be the jump from the
        // pointer's last known position.
        data.delta = Vec2(0.0f);
        data.pressPosition = position;
        data.pressTime = GetWorld().Time().RealTimeSinceStart();
        data.dragging = false;
        track.down = true;
        track.canvas = canvas;
        SetHover(track, FindHandler(hit, [](PointerHandler& h) { return h.WantsHover(); }));
        // Press and drag are looked up separately and may differ, such as a button inside a
        // scrolling list.
        track.press = FindHandler(hit, [](PointerHandler& h) { return h.WantsPress(); });
        track.drag = FindHandler(hit, [](PointerHandler& h) { return h.WantsDrag(); });
        // Done before OnPointerDown so that the pressed widget can take the focus in its handler
        // without losing it here.
        if (focused && focused != track.press)
            Focus(nullptr);
        if (auto* h = AsHandler(track.press))
            h->OnPointerDown(data);
        break;
    }
    case UIPointerAction::Move: {
        // A held finger keeps the hover it got at its press, while the mouse updates it even with
        // the button down.
        if (!track.down || isMouse)
            SetHover(track, FindHandler(hit, [](PointerHandler& h) { return h.WantsHover(); }));
        if (!track.down)
            break;
        // Measured in a straight line from the press point, in canvas units: with a threshold of
        // 10, a move of (6, 8) starts the drag.
        if (!track.dragging && track.drag &&
            glm::length(position - data.pressPosition) >= def.dragThreshold) {
            // When another widget takes the drag, the pressed one gets its up with released false.
            // If both are the same widget, the press stays until the release, but the dragging
            // flag then rules out a click.
            if (track.press != track.drag)
                CancelPress(track);
            track.dragging = true;
            data.dragging = true;
            if (auto* h = AsHandler(track.drag))
                h->OnBeginDrag(data);
        }
        // track.drag is read again because OnBeginDrag may have released it. The event that starts
        // a drag also delivers its first OnDrag.
        if (track.dragging)
            if (auto* h = AsHandler(track.drag))
                h->OnDrag(data);
        break;
    }
    case UIPointerAction::Up:
    case UIPointerAction::Cancel: {
        if (!track.down)
            break;
        bool released = event.action == UIPointerAction::Up;
        UIBehaviour* press = std::exchange(track.press, nullptr);
        // A click needs the release to resolve to the same widget as the press. This is decided
        // before OnPointerUp, whose handler may change the widgets.
        bool clicked = released && press && !track.dragging &&
                       FindHandler(hit, [](PointerHandler& h) { return h.WantsPress(); }) == press;
        if (press) {
            AsHandler(press)->OnPointerUp(data, released);
            // The up handler may have hidden or disabled the widget, so it is checked again before
            // the click.
            if (clicked && press->IsLive())
                AsHandler(press)->OnPointerClick(data);
        }
        EndDrag(track);
        track.down = false;
        track.canvas = nullptr;
        // A finger, or any cancelled pointer, leaves its hover and loses its track. A released
        // mouse stays on screen, so its hover is looked up afresh, which matters after a drag or a
        // change of widget.
        if (!isMouse || !released) {
            SetHover(track, nullptr);
            tracks.erase(event.pointerId);
        } else {
            SetHover(track, FindHandler(hit, [](PointerHandler& h) { return h.WantsHover(); }));
        }
        break;
    }
    case UIPointerAction::Wheel: {
        if (auto* target = FindHandler(hit, [](PointerHandler& h) { return h.WantsWheel(); }))
            AsHandler(target)->OnWheel(data);
        break;
    }
    }
}

void UISystem::RouteText(const std::string& text) {
    if (auto* k = dynamic_cast<KeyboardHandler*>(focused))
        k->OnTextInput(text);
}

void UISystem::RouteKey(UIKey key) {
    if (auto* k = dynamic_cast<KeyboardHandler*>(focused))
        k->OnKey(key);
}

void UISystem::Focus(UIBehaviour* widget) {
    if (widget == focused)
        return;
    // The new focus is in place before OnFocusLost runs, so that handler may move it again. The
    // SDL text input state below follows whatever focus results.
    UIBehaviour* old = std::exchange(focused, widget);
    if (auto* k = dynamic_cast<KeyboardHandler*>(old))
        k->OnFocusLost();
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        if (focused && !SDL_IsTextInputActive())
            SDL_StartTextInput();
        else if (!focused && SDL_IsTextInputActive())
            SDL_StopTextInput();
    }
}

// Takes a widget out of the focus and every track, closing what was open with the matching
// callbacks. These run on the widget itself, so it must still be valid here.
void UISystem::Release(UIBehaviour* widget) {
    if (!widget)
        return;
    if (focused == widget)
        Focus(nullptr);
    for (auto& [id, track] : tracks) {
        if (track.hover == widget) {
            track.hover = nullptr;
            AsHandler(widget)->OnPointerExit(track.data);
        }
        if (track.press == widget)
            CancelPress(track);
        if (track.drag == widget)
            EndDrag(track);
    }
}

void UISystem::ReleaseSubtree(const Object& root) {
    // Collected first, because Release changes the same slots and calls handlers. A widget listed
    // twice does no harm: the second Release finds nothing left to clear.
    std::vector<UIBehaviour*> held;
    for (auto& [id, track] : tracks)
        for (UIBehaviour* b : {track.hover, track.press, track.drag})
            if (b && InSubtree(b, root))
                held.push_back(b);
    if (focused && InSubtree(focused, root))
        held.push_back(focused);
    for (UIBehaviour* b : held)
        Release(b);
}

UIBehaviour* UISystem::PressedBy(std::int64_t id) const {
    auto it = tracks.find(id);
    return it == tracks.end() ? nullptr : it->second.press;
}

UIBehaviour* UISystem::HoveredBy(std::int64_t id) const {
    auto it = tracks.find(id);
    return it == tracks.end() ? nullptr : it->second.hover;
}

UIBehaviour* UISystem::DraggedBy(std::int64_t id) const {
    auto it = tracks.find(id);
    // A candidate waiting for the threshold is not reported as dragged.
    return it == tracks.end() || !it->second.dragging ? nullptr : it->second.drag;
}

int UISystem::PointersDown() const {
    int n = 0;
    // Counting tracks alone would be wrong, since a mouse that merely hovers has one too.
    for (auto& [id, track] : tracks)
        n += track.down ? 1 : 0;
    return n;
}

} // namespace engine
