#include "shell/ShellScenes.h"

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIBuilder.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UISystem.h"
#include "shell/AudioController.h"
#include "shell/ButtonClick.h"
#include "shell/CanvasScale.h"
#include "shell/HideUI.h"
#include "shell/RouteController.h"
#include "shell/SceneHelper.h"
#include "shell/UIGarage.h"
#include "shell/UIInit.h"
#include "shell/UILoading.h"
#include "shell/UILoadingSplash.h"
#include "shell/UIManager.h"
#include "shell/UIToast.h"
#include "shell/VersionInfo.h"

#include <utility>

namespace game {

using namespace engine;

namespace {

// The skin of the world's UI, or the built-in look when there is no UI system (headless tools).
const Skin& SkinOf(World& world) {
    static const Skin fallback = Skin::Default();
    UISystem* ui = world.GetSystem<UISystem>();
    return ui ? ui->GetSkin() : fallback;
}

Object* MakeCanvas(World& world, const std::string& name, int sortOrder) {
    Object* canvasObject = world.CreateObject(name);
    canvasObject->AddComponent<RectTransform>();
    auto* canvas = canvasObject->AddComponent<Canvas>();
    canvas->referenceResolution = {1920.0f, 1080.0f};
    canvas->matchWidthOrHeight = 1.0f;
    canvas->sortOrder = sortOrder;
    canvasObject->AddComponent<CanvasScale>();
    return canvasObject;
}

Object* StretchNode(UIBuilder& b, Object* parent, const std::string& name, Vec4 margins = Vec4(0.0f)) {
    Object* o = b.Node(parent, name);
    o->GetComponent<RectTransform>()->Stretch(margins);
    return o;
}

// A full-screen gradient with a soft glow behind the centre: the backdrop of the start-up screens.
Object* Backdrop(UIBuilder& b, Object* parent, float bleed) {
    Object* bg = StretchNode(b, parent, "Background", Vec4(-bleed));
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

Label* Title(UIBuilder& b, Object* parent, Vec2 anchor, Vec2 position, float size) {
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
    Object* fillObject = StretchNode(b, holder, "Fill", Vec4(4.0f));
    UIImage* fill = b.Fill(fillObject, "accent", 11.0f);
    fill->style.gradientBottom = b.Color("accentDark");
    fill->fillMethod = FillMethod::Horizontal;
    fill->raycastTarget = false;
    if (barParent)
        *barParent = holder;
    return fill;
}

UILoading* BuildLoading(UIBuilder& b, Object* popups) {
    Object* root = StretchNode(b, popups, "UILoading");
    root->SetActive(false);
    auto* loading = root->AddComponent<UILoading>();
    loading->background = Backdrop(b, root, 60.0f);

    Object* emblem = b.Node(root, "Emblem", {0.5f, 0.5f}, {220.0f, 220.0f}, {0.0f, 190.0f});
    UIImage* ring = b.Fill(emblem, "accent");
    ring->style.circle = true;
    ring->style.ringWidth = 8.0f;
    ring->raycastTarget = false;
    b.IconText(emblem, Icon::Motorcycle, 96.0f, "accent");
    Title(b, root, {0.5f, 0.5f}, {0.0f, 0.0f}, 120.0f);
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

// A rounded chip with an icon and a value: the gold balance and the course of the garage screen.
Label* Chip(UIBuilder& b, Object* parent, const std::string& name, Vec2 anchor, Vec2 size, Vec2 position,
            const char* icon, const std::string& iconColor, Label** caption) {
    Object* chip = b.Node(parent, name, anchor, size, position);
    b.Panel(chip, size.y * 0.5f);
    Object* iconNode = b.Node(chip, "Icon", {0.0f, 0.5f}, {size.y, size.y}, {6.0f, 0.0f});
    Object* badge = b.Node(iconNode, "Badge");
    badge->GetComponent<RectTransform>()->Stretch(Vec4(8.0f));
    UIImage* badgeImage = b.Fill(badge, iconColor);
    badgeImage->color.w = 0.18f;
    badgeImage->style.circle = true;
    b.IconText(iconNode, icon, size.y * 0.45f, iconColor);
    Object* textNode = StretchNode(b, chip, "Value", Vec4(size.y + 30.0f, 0.0f, 28.0f, 0.0f));
    Label* value = nullptr;
    if (caption) {
        Object* captionNode = StretchNode(b, textNode, "Caption", Vec4(0.0f, size.y * 0.5f, 0.0f, 6.0f));
        *caption = b.Text(captionNode, "", size.y * 0.26f, "textDim", "bold");
        (*caption)->align = HAlign::Left;
        Object* valueNode = StretchNode(b, textNode, "Main", Vec4(0.0f, 6.0f, 0.0f, size.y * 0.42f));
        value = b.Text(valueNode, "", size.y * 0.36f, "text", "bold");
    } else {
        value = b.Text(textNode, "", size.y * 0.42f, "gold", "bold");
    }
    value->align = HAlign::Left;
    return value;
}

UIGarage* BuildGarage(UIBuilder& b, Object* popups) {
    Object* root = StretchNode(b, popups, "UIGarage");
    root->SetActive(false);
    auto* garage = root->AddComponent<UIGarage>();

    // A shade along the top and the bottom keeps the labels readable over the 3D backdrop.
    Object* topShade = b.Node(root, "TopShade");
    topShade->GetComponent<RectTransform>()->anchorMin = {0.0f, 1.0f};
    topShade->GetComponent<RectTransform>()->anchorMax = {1.0f, 1.0f};
    topShade->GetComponent<RectTransform>()->pivot = {0.5f, 1.0f};
    topShade->GetComponent<RectTransform>()->sizeDelta = {0.0f, 220.0f};
    UIImage* top = b.Fill(topShade, "background");
    top->color.w = 0.75f;
    top->style.gradientBottom = Vec4(Vec3(b.Color("background")), 0.0f);
    top->raycastTarget = false;
    Object* bottomShade = b.Node(root, "BottomShade");
    bottomShade->GetComponent<RectTransform>()->anchorMin = {0.0f, 0.0f};
    bottomShade->GetComponent<RectTransform>()->anchorMax = {1.0f, 0.0f};
    bottomShade->GetComponent<RectTransform>()->pivot = {0.5f, 0.0f};
    bottomShade->GetComponent<RectTransform>()->sizeDelta = {0.0f, 260.0f};
    UIImage* bottom = b.Fill(bottomShade, "background");
    bottom->color.w = 0.0f;
    bottom->style.gradientBottom = Vec4(Vec3(b.Color("background")), 0.85f);
    bottom->raycastTarget = false;

    Object* heading = b.Node(root, "Heading", {0.0f, 1.0f}, {600.0f, 90.0f}, {360.0f, -76.0f});
    Label* title = b.Text(heading, "GARAGE", 64.0f, "text", "bold");
    title->align = HAlign::Left;
    title->shadowOffset = {0.0f, -4.0f};
    title->shadowBlur = 12.0f;
    Object* sub = b.Node(root, "Tagline", {0.0f, 1.0f}, {600.0f, 40.0f}, {360.0f, -150.0f});
    Label* tagline = b.Text(sub, "Pick a course and ride", 28.0f, "textDim");
    tagline->align = HAlign::Left;

    garage->goldText =
        Chip(b, root, "Gold", {1.0f, 1.0f}, {330.0f, 96.0f}, {-215.0f, -86.0f}, Icon::Coin, "gold", nullptr);
    Object* settings = b.Node(root, "Settings", {1.0f, 1.0f}, {96.0f, 96.0f}, {-565.0f, -86.0f});
    garage->settingsButton = b.RoundButton(settings, Icon::Cog);
    settings->AddComponent<ButtonClick>();

    Label* modeCaption = nullptr;
    garage->levelText = Chip(b, root, "Course", {0.0f, 0.0f}, {440.0f, 120.0f}, {280.0f, 110.0f}, Icon::Flag,
                             "accent", &modeCaption);
    garage->modeText = modeCaption;

    Object* drive = b.Node(root, "Drive", {1.0f, 0.0f}, {420.0f, 132.0f}, {-270.0f, 116.0f});
    garage->driveButton = b.PrimaryButton(drive, "DRIVE", Icon::Play);
    garage->driveButton->SetAttention(true);
    drive->AddComponent<ButtonClick>();
    return garage;
}

UIToast* BuildToast(UIBuilder& b, Object* popups) {
    Object* root = b.Node(popups, "UIToast");
    auto* rect = root->GetComponent<RectTransform>();
    rect->anchorMin = {0.5f, 1.0f};
    rect->anchorMax = {0.5f, 1.0f};
    rect->pivot = {0.5f, 1.0f};
    rect->sizeDelta = {980.0f, 150.0f};
    root->SetActive(false);
    auto* toast = root->AddComponent<UIToast>();
    toast->positionStart = MoveDirection::TopScreenEdge;
    toast->positionOut = MoveDirection::TopScreenEdge;
    Object* panel = StretchNode(b, root, "Panel", Vec4(0.0f, 20.0f, 0.0f, 30.0f));
    b.Panel(panel);
    Object* iconNode = b.Node(panel, "Icon", {0.0f, 0.5f}, {64.0f, 64.0f}, {60.0f, 0.0f});
    toast->icon = iconNode->AddComponent<UIImage>();
    toast->icon->color = Vec4(0.0f);
    b.IconText(iconNode, Icon::Bolt, 40.0f, "accent");
    Object* textNode = StretchNode(b, panel, "Message", Vec4(110.0f, 0.0f, 40.0f, 0.0f));
    toast->text = b.Text(textNode, "", 32.0f);
    toast->text->wrap = true;
    return toast;
}

void BuildMainScene(World& world, const ShellDef& def) {
    world.CreateObject("DataManager")->AddComponent<DataManager>(def.data);
    world.CreateObject("SceneHelper")->AddComponent<SceneHelper>();
    world.CreateObject("AudioController")->AddComponent<AudioController>();
    world.CreateObject("AudioListener")->AddComponent<AudioListenerTarget>();
    auto* route = world.CreateObject("RouteController")->AddComponent<RouteController>();
    route->logDebug = def.logDebug;

    UIBuilder b(world, SkinOf(world));
    Object* canvas = MakeCanvas(world, "Canvas", 10);
    canvas->AddComponent<HideUI>();
    Object* managerObject = StretchNode(b, canvas, "UIManager");
    Object* popups = StretchNode(b, managerObject, "Popups");
    // Later siblings draw on top: the loading veil covers the garage.
    BuildGarage(b, popups);
    BuildLoading(b, popups);
    BuildToast(b, popups);
    managerObject->AddComponent<UIManager>();
    world.CreateObject("UIInit", canvas)->AddComponent<UIInit>();
}

// Spins the garage's stand on the game clock.
class Turntable : public Behaviour {
public:
    float degreesPerSecond = 12.0f;
    void Update() override {
        Vec3 e = GetObject().LocalEulerAngles();
        e.y += degreesPerSecond * GetWorld().Time().DeltaTime();
        GetObject().SetLocalEulerAngles(e);
    }
};

bool HasGl(World& world) {
    RenderSystem* render = world.GetSystem<RenderSystem>();
    return render && render->GetVideo().HasGl() && render->GetRenderer();
}

MaterialPtr Paint(Vec4 color, float specular = 0.1f, float emission = 0.0f) {
    Material m;
    m.color = color;
    m.specular = specular;
    m.emission = emission;
    return MakeMaterial(m);
}

void Part(World& world, Object* parent, const std::string& name, const MeshData& mesh, MaterialPtr material,
          Vec3 position, Vec3 euler = Vec3(0.0f), bool gl = true) {
    Object* o = world.CreateObject(name, parent);
    o->SetLocalPosition(position);
    o->SetLocalEulerAngles(euler);
    o->AddComponent<MeshRenderer>(gl ? std::make_shared<Mesh>(mesh) : nullptr, std::move(material));
}

void BuildGarageBackdrop(World& world) {
    const bool gl = HasGl(world);
    Object* cameraObject = world.CreateObject("Garage Camera");
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->view.fieldOfView = 38.0f;
    camera->view.clearColor = {0.045f, 0.055f, 0.085f, 1.0f};
    camera->view.LookAt({0.0f, 2.3f, -9.5f}, {0.0f, 0.9f, 0.0f});
    cameraObject->SetPosition({0.0f, 2.3f, -9.5f});
    cameraObject->SetRotation(glm::quatLookAtLH(
        glm::normalize(Vec3(0.0f, 0.9f, 0.0f) - Vec3(0.0f, 2.3f, -9.5f)), Vec3(0.0f, 1.0f, 0.0f)));
    if (auto* render = world.GetSystem<RenderSystem>()) {
        render->lighting.fogColor = {0.045f, 0.055f, 0.085f};
        render->lighting.fogStart = 14.0f;
        render->lighting.fogEnd = 40.0f;
    }

    Object* room = world.CreateObject("Showroom");
    const Vec4 floorColor(0.11f, 0.13f, 0.18f, 1.0f);
    Part(world, room, "Floor", MeshBuilder::Disc(30.0f, 64, floorColor, Vec4(0.045f, 0.055f, 0.085f, 1.0f)),
         Paint(Vec4(1.0f), 0.05f), {0.0f, 0.0f, 0.0f}, Vec3(0.0f), gl);
    for (int i = 0; i < 7; ++i) {
        float x = -10.5f + 3.5f * static_cast<float>(i);
        Part(world, room, "Pillar",
             MeshBuilder::Box({0.5f, 7.0f, 0.5f}, Vec4(0.16f, 0.19f, 0.26f, 1.0f)).FlatShaded(),
             Paint(Vec4(1.0f)), {x, 3.5f, 7.5f}, Vec3(0.0f), gl);
        Part(world, room, "Light Strip", MeshBuilder::Box({0.12f, 6.0f, 0.12f}),
             Paint(Vec4(1.0f, 0.6f, 0.24f, 1.0f), 0.0f, 0.9f), {x, 3.5f, 7.2f}, Vec3(0.0f), gl);
    }
    Part(world, room, "Back Wall", MeshBuilder::Box({26.0f, 7.0f, 0.3f}, Vec4(0.08f, 0.1f, 0.15f, 1.0f)),
         Paint(Vec4(1.0f)), {0.0f, 3.5f, 7.9f}, Vec3(0.0f), gl);

    Object* stand = world.CreateObject("Stand");
    stand->AddComponent<Turntable>();
    Part(world, stand, "Plinth", MeshBuilder::Cylinder(3.0f, 0.3f, 48, Vec4(0.2f, 0.23f, 0.3f, 1.0f)),
         Paint(Vec4(1.0f), 0.4f), {0.0f, 0.15f, 0.0f}, Vec3(0.0f), gl);
    Part(world, stand, "Rim", MeshBuilder::Torus(3.0f, 0.06f, 64, 8),
         Paint(Vec4(1.0f, 0.6f, 0.24f, 1.0f), 0.0f, 0.8f), {0.0f, 0.3f, 0.0f}, Vec3(0.0f), gl);

    // A stylised bike on the stand until the garage shows the player's own.
    Object* bike = world.CreateObject("Bike", stand);
    bike->SetLocalPosition({0.0f, 0.3f, 0.0f});
    bike->SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
    const Vec4 tyre(0.07f, 0.07f, 0.08f, 1.0f);
    const Vec4 paint(1.0f, 0.55f, 0.2f, 1.0f);
    const Vec4 metal(0.7f, 0.74f, 0.8f, 1.0f);
    for (float x : {-1.05f, 1.05f}) {
        Part(world, bike, "Wheel", MeshBuilder::Torus(0.5f, 0.14f, 32, 12, tyre), Paint(Vec4(1.0f), 0.2f),
             {x, 0.64f, 0.0f}, {90.0f, 0.0f, 0.0f}, gl);
        Part(world, bike, "Hub", MeshBuilder::Cylinder(0.14f, 0.2f, 16, metal), Paint(Vec4(1.0f), 0.8f),
             {x, 0.64f, 0.0f}, {90.0f, 0.0f, 0.0f}, gl);
    }
    Part(world, bike, "Tank",
         MeshBuilder::TaperedBox({1.1f, 0.5f}, {0.8f, 0.42f}, 0.45f, {-0.1f, 0.0f}, paint).FlatShaded(),
         Paint(Vec4(1.0f), 0.7f), {0.05f, 1.32f, 0.0f}, Vec3(0.0f), gl);
    Part(world, bike, "Seat", MeshBuilder::Box({0.8f, 0.14f, 0.34f}, Vec4(0.1f, 0.1f, 0.12f, 1.0f)),
         Paint(Vec4(1.0f), 0.1f), {-0.62f, 1.38f, 0.0f}, Vec3(0.0f), gl);
    Part(world, bike, "Frame", MeshBuilder::Box({1.5f, 0.12f, 0.12f}, metal), Paint(Vec4(1.0f), 0.8f),
         {-0.1f, 1.02f, 0.0f}, {0.0f, 0.0f, -8.0f}, gl);
    Part(world, bike, "Fork", MeshBuilder::Cylinder(0.05f, 1.0f, 12, metal), Paint(Vec4(1.0f), 0.8f),
         {0.88f, 1.05f, 0.0f}, {0.0f, 0.0f, 24.0f}, gl);
    Part(world, bike, "Swingarm", MeshBuilder::Box({1.05f, 0.08f, 0.3f}, metal), Paint(Vec4(1.0f), 0.8f),
         {-0.55f, 0.75f, 0.0f}, {0.0f, 0.0f, 10.0f}, gl);
    Part(world, bike, "Bars", MeshBuilder::Cylinder(0.04f, 0.8f, 10, tyre), Paint(Vec4(1.0f), 0.3f),
         {0.7f, 1.58f, 0.0f}, {90.0f, 0.0f, 0.0f}, gl);
    Part(world, bike, "Fender",
         MeshBuilder::TaperedBox({0.6f, 0.22f}, {0.4f, 0.18f}, 0.06f, Vec2(0.0f), paint),
         Paint(Vec4(1.0f), 0.6f), {1.1f, 1.22f, 0.0f}, {0.0f, 0.0f, -10.0f}, gl);
}

void BuildRaceCamera(World& world) {
    Object* cameraObject = world.CreateObject("Race Camera");
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->view.clearColor = {0.38f, 0.6f, 0.85f, 1.0f};
}

} // namespace

void RegisterShellScenes(World& world, const ShellDef& def) {
    World* w = &world;
    Seams(world); // the slots and the content registry are there before the first frame
    world.RegisterScene(scenes::Main, [w, def](Scene& scene) {
        BuildMainScene(*w, def);
        Seams(*w).RunSceneContent(scenes::Main, scene);
    });
    world.RegisterScene(scenes::Garage, [w](Scene& scene) {
        BuildGarageBackdrop(*w);
        Seams(*w).RunSceneContent(scenes::Garage, scene);
    });
    world.RegisterScene(scenes::Race, [w](Scene& scene) {
        BuildRaceCamera(*w);
        Seams(*w).RunSceneContent(scenes::Race, scene);
    });
}

void BuildSplashScene(World& world) {
    UIBuilder b(world, SkinOf(world));
    Object* canvas = MakeCanvas(world, "Splash Canvas", 0);
    Backdrop(b, canvas, 0.0f);
    Title(b, canvas, {0.5f, 0.5f}, {0.0f, 40.0f}, 140.0f);
    Subtitle(b, canvas, {0.5f, 0.5f}, {0.0f, -60.0f});
    Object* barParent = nullptr;
    UIImage* fill = Bar(b, canvas, &barParent, {0.0f, 170.0f});
    canvas->AddComponent<UILoadingSplash>()->fill = fill;
}

} // namespace game
