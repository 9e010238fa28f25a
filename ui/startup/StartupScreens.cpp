#include "ui/startup/StartupScreens.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBuilder.h"
#include "engine/ui/UIImage.h"
#include "shell/ShellScenes.h"
#include "shell/UILoading.h"
#include "shell/UILoadingSplash.h"
#include "shell/VersionInfo.h"
#include "ui/common/ScreenKit.h"

namespace game {

using namespace engine;

namespace {

// A full-screen gradient with a soft glow behind the centre: the backdrop of the start-up screens.
Object* Backdrop(UIBuilder& b, Object* parent, float bleed) {
    Object* bg = Stretched(b, parent, "Background", Vec4(-bleed));
    UIImage* image = b.Fill(bg, "backdropTop");
    image->style.gradientBottom = b.Color("backdropBottom");
    // Two round hill tops along the bottom edge.
    struct Hill {
        Vec2 anchor;
        float size, peek, alpha;
    } hills[] = {{{0.22f, 0.0f}, 1800.0f, 190.0f, 0.5f}, {{0.8f, 0.0f}, 2600.0f, 270.0f, 0.75f}};
    for (const Hill& h : hills) {
        Object* hill = b.Node(bg, "Hill", h.anchor, Vec2(h.size), {0.0f, h.peek - h.size * 0.5f});
        UIImage* shape = b.Fill(hill, "backdropTop");
        shape->style.circle = true;
        shape->color = Vec4(Vec3(b.Color("backdropTop")) * 1.2f, h.alpha);
        shape->style.gradientBottom = Vec4(Vec3(b.Color("backdropBottom")), h.alpha);
        shape->raycastTarget = false;
    }
    image->raycastTarget = true; // the veil swallows taps meant for what lies under it
    return bg;
}

// The game's name, large.
Label* GameTitle(UIBuilder& b, Object* parent, Vec2 anchor, Vec2 position, float size) {
    Object* node = b.Node(parent, "Title", anchor, {1400.0f, size * 1.4f}, position);
    Label* label = b.Text(node, "CRESTLINE", size, "text", "bold");
    label->shadowOffset = {0.0f, -6.0f};
    label->shadowBlur = 18.0f;
    label->shadowColor = Vec4(0.0f, 0.0f, 0.0f, 0.6f);
    return label;
}

void Subtitle(UIBuilder& b, Object* parent, Vec2 anchor, Vec2 position) {
    Object* node = b.Node(parent, "Subtitle", anchor, {1000.0f, 50.0f}, position);
    Label* label = b.Text(node, "H I L L   R I D E R S", 30.0f, "accent", "bold");
    (void)label;
}

// The loading bar: a dark track with the accent fill, in its own parent so it can be hidden.
UIImage* Bar(UIBuilder& b, Object* parent, Object** barParent, Vec2 position) {
    Object* holder = b.Node(parent, "Bar", {0.5f, 0.0f}, {1100.0f, 30.0f}, position);
    UIImage* track = b.Fill(holder, "track", 15.0f);
    track->style.outlineWidth = 1.5f;
    track->style.outlineColor = b.Color("panelEdge");
    Object* fillObject = Stretched(b, holder, "Fill", Vec4(4.0f));
    UIImage* fill = b.Fill(fillObject, "accent", 11.0f);
    fill->style.gradientBottom = b.Color("accentDark");
    fill->fillMethod = FillMethod::Horizontal;
    fill->raycastTarget = false;
    if (barParent)
        *barParent = holder;
    return fill;
}

UILoading* BuildLoading(UIBuilder& b, Object* popups) {
    Object* root = Stretched(b, popups, "UILoading");
    root->SetActive(false);
    auto* loading = root->AddComponent<UILoading>();
    loading->background = Backdrop(b, root, 60.0f);

    Object* emblem = b.Node(root, "Emblem", {0.5f, 0.5f}, {220.0f, 220.0f}, {0.0f, 190.0f});
    UIImage* ring = b.Fill(emblem, "accent");
    ring->style.circle = true;
    ring->style.ringWidth = 8.0f;
    ring->raycastTarget = false;
    b.IconText(emblem, Icon::Motorcycle, 96.0f, "accent");
    GameTitle(b, root, {0.5f, 0.5f}, {0.0f, 0.0f}, 120.0f);
    Subtitle(b, root, {0.5f, 0.5f}, {0.0f, -88.0f});

    loading->fill = Bar(b, root, &loading->barParent, {0.0f, 170.0f});
    Object* tip = b.Node(root, "Tip", {0.5f, 0.0f}, {1400.0f, 60.0f}, {0.0f, 100.0f});
    loading->tipText = b.Text(tip, loading->lstTip.front(), 30.0f, "textDim");

    Object* indicator = b.Node(root, "AdIndicator", {0.5f, 0.0f}, {60.0f, 60.0f}, {0.0f, 240.0f});
    b.IconText(indicator, Icon::Clock, 44.0f, "textDim");
    indicator->SetActive(false);
    loading->adIndicator = indicator;

    Object* version = b.Node(root, "Version", {1.0f, 0.0f}, {600.0f, 40.0f}, {-330.0f, 36.0f});
    Label* versionLabel = b.Text(version, "", 22.0f, "textDim");
    versionLabel->align = HAlign::Right;
    version->AddComponent<VersionInfo>();
    return loading;
}

} // namespace

void RegisterStartupScreens(World& world) {
    AddScreens(world, "startup", [](UIBuilder& b, Object* popups) { BuildLoading(b, popups); });
}

void BuildSplashScene(World& world) {
    UIBuilder b(world, ScreenSkin(world));
    Object* canvas = MakeCanvas(world, "Splash Canvas", 0);
    Backdrop(b, canvas, 0.0f);
    GameTitle(b, canvas, {0.5f, 0.5f}, {0.0f, 40.0f}, 140.0f);
    Subtitle(b, canvas, {0.5f, 0.5f}, {0.0f, -60.0f});
    Object* barParent = nullptr;
    UIImage* fill = Bar(b, canvas, &barParent, {0.0f, 170.0f});
    canvas->AddComponent<UILoadingSplash>()->fill = fill;
}

} // namespace game
