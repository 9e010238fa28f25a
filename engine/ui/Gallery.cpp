/*
 * Builds a demo screen: a low-poly bike on a turning platform, with a canvas of widgets in front.
 * BuildGallery finds or adds the UISystem, hands its skin to a Screen and calls the Screen's
 * methods on one root object. Those methods share the builder, the Gallery being filled in and the
 * transform of the gold coin. The coins depend on call order: CoinFlight aims at the coin made by
 * the first Pill call, so the gold pill comes before any other pill and CoinFlight after it.
 */
#include "engine/ui/Gallery.h"

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ProceduralTexture.h"
#include "engine/render/TextFormat.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ClipMask.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextInput.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIBuilder.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIParticles.h"
#include "engine/ui/UISystem.h"

namespace engine {

namespace {

// Splits 0xRRGGBB into channels from 0 to 1: 0xFF9A3C gives 1.0, 154 / 255 = 0.604 and 60 / 255 =
// 0.235. Bits above the lowest 24 are masked off, so alpha has to come in as its own argument.
Vec4 Hex(unsigned rgb, float a = 1.0f) {
    return {float((rgb >> 16) & 0xff) / 255.0f, float((rgb >> 8) & 0xff) / 255.0f, float(rgb & 0xff) / 255.0f,
            a};
}

// Turns its object about the vertical axis on the game clock.
class Turntable : public Behaviour {
public:
    // At 12 degrees per second a full turn takes 30 seconds.
    float degreesPerSecond = 12.0f;
    void Update() override {
        Object& o = GetObject();
        Vec3 e = o.LocalEulerAngles();
        // The step is added to the current angle, so the turn carries on from whatever angle the
        // object was given at the start. fmod keeps the angle from growing without end, which
        // would slowly cost float precision.
        o.SetLocalEulerAngles(
            {e.x, std::fmod(e.y + degreesPerSecond * GetWorld().Time().DeltaTime(), 360.0f), e.z});
    }
};

// Callers use the result without a null check, so pass only objects that have a RectTransform,
// such as the nodes the builder makes.
RectTransform* Rt(Object* o) {
    return o->GetComponent<RectTransform>();
}

// Creates the camera, a still stage with the floor, and under it the turntable. Whatever should
// turn has to be a child of the turntable; the floor hangs on the stage and stays put.
void BuildScene(World& world) {
    auto material = [](Vec4 color, float specular = 0.2f) {
        Material m;
        m.color = color;
        m.specular = specular;
        m.shininess = 48.0f;
        return MakeMaterial(m);
    };
    // Makes one object with its own mesh. Position and angles are relative to the parent, and
    // parts given the same MaterialPtr share that material, so changing it later changes them all.
    auto part = [&](Object* parent, const char* name, const MeshData& data, const MaterialPtr& mat,
                    Vec3 position, Vec3 euler = Vec3(0.0f)) {
        Object* o = world.CreateObject(name, parent);
        o->SetLocalPosition(position);
        o->SetLocalEulerAngles(euler);
        o->AddComponent<MeshRenderer>(std::make_shared<Mesh>(data), mat);
        return o;
    };

    Object* cameraObject = world.CreateObject("Gallery Camera");
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->view.fieldOfView = 36.0f;
    camera->view.clearColor = Hex(0x0A0D15);
    Vec3 eye(3.4f, 2.1f, 4.6f), target(-0.15f, 0.75f, 0.0f);
    cameraObject->SetPosition(eye);
    // In glm's default right-handed form quatLookAt points the local -Z axis along the given
    // direction. Passing eye minus target therefore leaves +Z facing the target. The direction
    // must not be parallel to the up vector.
    cameraObject->SetRotation(glm::quatLookAt(glm::normalize(eye - target), Vec3(0, 1, 0)));

    Object* stage = world.CreateObject("Stage");
    Material floorLook;
    // The gradient ends in 0x0A0D15, the same colour the camera clears to, so the floor fades into
    // the background instead of showing an edge. It is unlit to keep that match whatever the
    // lighting does.
    floorLook.texture =
        Texture::FromImage(ProceduralTexture::RadialGradient(256, Hex(0x39425A), Hex(0x0A0D15), 0.85f),
                           {TextureFilter::Mipmapped, TextureWrap::Clamp});
    floorLook.lit = false;
    part(stage, "Floor", MeshBuilder::Plane({18.0f, 18.0f}), MakeMaterial(floorLook), {0, 0, 0});

    Object* table = world.CreateObject("Turntable", stage);
    table->AddComponent<Turntable>();
    table->SetLocalEulerAngles({0, -25, 0});
    part(table, "Platform", MeshBuilder::Cylinder(2.2f, 0.14f, 48).FlatShaded(),
         material(Hex(0x1C212C), 0.35f), {0, 0.07f, 0});
    Material rimLook;
    rimLook.color = Hex(0xFF9A3C);
    rimLook.emission = 0.9f;
    part(table, "Rim", MeshBuilder::Torus(2.2f, 0.04f, 72, 8), MakeMaterial(rimLook), {0, 0.13f, 0});
    // A black disc fading from 0.6 alpha to nothing, which needs blending and no lighting. At y
    // 0.145 it lies 0.005 above the platform's top at 0.14, so the two surfaces do not flicker
    // through each other.
    Material shadowLook;
    shadowLook.blend = BlendMode::AlphaBlend;
    shadowLook.lit = false;
    shadowLook.sortOffset = 10;
    part(table, "Shadow", MeshBuilder::Disc(1.25f, 40, {0, 0, 0, 0.6f}, {0, 0, 0, 0}),
         MakeMaterial(shadowLook), {0, 0.145f, 0});

    // A low-poly bike: wheels, frame, tank, seat, fork, bars, and a helmet resting on the seat.
    Object* bike = world.CreateObject("Bike", table);
    // Raised by the platform's height, so y 0 in the bike's own space is the surface it stands on.
    bike->SetLocalPosition({0, 0.14f, 0});
    MaterialPtr paint = material(Hex(0xFF7A2E), 0.6f), dark = material(Hex(0x22262E), 0.25f),
                chrome = material(Hex(0xC8CED8), 0.9f), rubber = material(Hex(0x15161A), 0.05f),
                visor = material(Hex(0x0B0F18), 1.0f);
    // The bike points along +x. A tyre of radius 0.3 with a 0.07 thick tube reaches 0.37 from its
    // centre, so a centre at y 0.37 sets it right on the platform. The 90 degree turn about x
    // stands the rings upright.
    for (float x : {-0.7f, 0.7f}) {
        part(bike, "Tire", MeshBuilder::Torus(0.3f, 0.07f, 28, 10).FlatShaded(), rubber, {x, 0.37f, 0},
             {90, 0, 0});
        part(bike, "Rim", MeshBuilder::Torus(0.22f, 0.02f, 28, 6), chrome, {x, 0.37f, 0}, {90, 0, 0});
        part(bike, "Hub", MeshBuilder::Cylinder(0.06f, 0.18f, 12).FlatShaded(), dark, {x, 0.37f, 0},
             {90, 0, 0});
    }
    part(bike, "Tank", MeshBuilder::TaperedBox({0.6f, 0.32f}, {0.44f, 0.24f}, 0.24f, {0.05f, 0}).FlatShaded(),
         paint, {0.1f, 0.95f, 0});
    part(bike, "Seat", MeshBuilder::TaperedBox({0.56f, 0.22f}, {0.5f, 0.2f}, 0.08f).FlatShaded(), dark,
         {-0.38f, 0.93f, 0}, {0, 0, -4});
    part(bike, "Tail", MeshBuilder::TaperedBox({0.3f, 0.18f}, {0.5f, 0.2f}, 0.08f, {-0.1f, 0}).FlatShaded(),
         paint, {-0.78f, 0.9f, 0}, {0, 0, 8});
    part(bike, "Engine", MeshBuilder::Box({0.38f, 0.3f, 0.28f}).FlatShaded(), dark, {0.05f, 0.6f, 0});
    part(bike, "Frame", MeshBuilder::Box({1.0f, 0.06f, 0.06f}), dark, {-0.32f, 0.6f, 0}, {0, 0, 12});
    // One leg on each side of the wheel. The 24 degree tilt leans the top back: half of the 0.8
    // length puts the lower end near (0.74, 0.41), by the front hub, and the upper end near (0.42,
    // 1.15), by the bars. Moving the wheel or the bars means redoing this.
    for (float z : {-0.1f, 0.1f})
        part(bike, "Fork", MeshBuilder::Cylinder(0.028f, 0.8f, 10), chrome, {0.58f, 0.78f, z}, {0, 0, 24});
    part(bike, "Bars", MeshBuilder::Cylinder(0.02f, 0.64f, 10), dark, {0.45f, 1.2f, 0}, {90, 0, 0});
    // Turned 84 degrees from upright, so it lies 6 degrees off level and rises toward the rear.
    // The z of 0.17 puts it on one side only.
    part(bike, "Exhaust", MeshBuilder::Cylinder(0.045f, 0.9f, 12), chrome, {-0.42f, 0.47f, 0.17f},
         {0, 0, 84});
    part(bike, "Fender", MeshBuilder::TaperedBox({0.32f, 0.14f}, {0.22f, 0.1f}, 0.05f).FlatShaded(), paint,
         {0.72f, 0.8f, 0}, {0, 0, -18});
    part(bike, "Helmet", MeshBuilder::Sphere(0.2f, 10, 16).FlatShaded(), material(Hex(0xF4F6FB), 0.7f),
         {-0.3f, 1.16f, 0}, {0, 0, 0});
    part(bike, "Visor", MeshBuilder::TaperedBox({0.1f, 0.26f}, {0.06f, 0.24f}, 0.14f).FlatShaded(), visor,
         {-0.13f, 1.18f, 0}, {0, 0, -10});
}

// Working state for one build. It is dropped when BuildGallery returns; the objects it created
// stay in the world, and only the pointers collected in the Gallery are handed on.
struct Screen {
    World& world;
    UIBuilder ui;
    Gallery out;

    Screen(World& w, const Skin& skin) : world(w), ui(w, skin) {}

    // Sizes and offsets here and in the methods below are canvas units. An anchor of {0, 1} is the
    // parent's top-left corner, so a negative y moves down from the top.
    void PlayerCard(Object* canvas) {
        Object* card = ui.Node(canvas, "Player Card", {0, 1}, {470, 116}, {36, -32});
        ui.Panel(card, 30.0f);
        Object* avatar = ui.Node(card, "Avatar", {0, 0.5f}, {84, 84}, {16, 0});
        UIImage* ring = ui.Fill(avatar, "accent");
        ring->style.circle = true;
        ring->style.gradientBottom = ui.Color("accentDark");
        ring->style.outlineWidth = 3.0f;
        ring->style.outlineColor = Vec4(1, 1, 1, 0.85f);
        ui.IconText(avatar, Icon::User, 38, "textOnAccent");
        Object* name = ui.Node(card, "Name", {0, 1}, {300, 44}, {120, -16});
        ui.Text(name, "RIDER 07", 32, "text", "bold")->align = HAlign::Left;
        Object* level = ui.Node(card, "Level", {0, 0}, {120, 36}, {120, 18});
        ui.Text(level, "Level 12", 24, "textDim")->align = HAlign::Left;
        // Lined up with the level text by hand: the text starts 18 up and is 36 high, the bar
        // starts 29 up and is 14 high, so both have their middle at 36.
        Object* bar = ui.Node(card, "XP", {0, 0}, {200, 14}, {246, 29});
        ui.Fill(bar, "track", 7);
        // The fill covers the whole track and is cut off by its fill amount, so progress changes
        // through SetFillAmount and not by resizing the node.
        Object* fill = ui.Node(bar, "Fill");
        Rt(fill)->Stretch();
        UIImage* xp = ui.Fill(fill, "good", 7);
        xp->style.gradientBottom = Hex(0x2FA866);
        xp->fillMethod = FillMethod::Horizontal;
        xp->SetFillAmount(0.64f);
    }

    // Set by the first Pill call and read by CoinFlight; not owned.
    RectTransform* goldCoin = nullptr;

    // Coins bursting from the middle of the screen and flying into the gold counter.
    void CoinFlight(Object* canvas) {
        ParticleEmitterDef coin;
        coin.homing = true;
        coin.speed = 520.0f;
        coin.speedJitter = 0.4f;
        coin.spreadDegrees = 180.0f;
        coin.gravity = Vec3(0.0f);
        // A coin flies free for 0.3 seconds and then homes for 0.8, about 1.1 in all. That fits
        // inside the lifetime of 3, so coins arrive before they expire, and inside the burst
        // interval of 2, so one burst is home before the next begins.
        coin.homingDelay = 0.3f;
        coin.homingTime = 0.8f;
        coin.lifetime = 3.0f;
        coin.startSize = 44.0f;
        coin.endSize = 30.0f;
        coin.startColor = Hex(0xFFE27A);
        coin.endColor = Hex(0xFFB020);
        // A fixed seed keeps the random spread the same from run to run.
        coin.seed = 7;
        Object* source = ui.Node(canvas, "Coin Flight", {0.5f, 0.5f}, {10, 10}, {60, 40});
        auto* coins = source->AddComponent<UIParticles>(coin);
        coins->target = goldCoin;
        coins->burstInterval = 2.0f;
        coins->burstCount = 10;
        coins->burstOnStart = true;
    }

    // One currency counter: coin, amount and a plus button. The corner radius of 40 is half the
    // height of 80, which makes the ends fully round; change both together.
    void Pill(Object* canvas, const char* name, Vec2 position, const char* icon, Vec4 iconTop,
              Vec4 iconBottom, const std::string& value) {
        Object* pill = ui.Node(canvas, name, {1, 1}, {290, 80}, position);
        UIImage* back = ui.Fill(pill, "track", 40);
        back->style.outlineWidth = 1.5f;
        back->style.outlineColor = ui.Color("panelEdge");
        back->style.shadowBlur = 16.0f;
        back->style.shadowColor = ui.Color("shadow");
        Object* coin = ui.Node(pill, "Coin", {0, 0.5f}, {60, 60}, {10, 0});
        // Only the first pill is remembered; later calls leave the target alone.
        if (!goldCoin)
            goldCoin = coin->GetComponent<RectTransform>();
        // Added directly and not through Fill, because the colours arrive as values and Fill takes
        // the name of a skin colour.
        UIImage* disc = coin->AddComponent<UIImage>();
        disc->color = iconTop;
        disc->style.gradientBottom = iconBottom;
        disc->style.circle = true;
        disc->style.outlineWidth = 2.5f;
        disc->style.outlineColor = Vec4(1, 1, 1, 0.4f);
        ui.IconText(coin, icon, 26, "textOnAccent");
        Object* amount = ui.Node(pill, "Amount", {0, 0.5f}, {150, 60}, {84, 0});
        Label* label = ui.Text(amount, value, 32, "text", "bold");
        label->align = HAlign::Left;
        label->shadowOffset = {0, -2};
        label->shadowBlur = 4;
        Object* plus = ui.Node(pill, "Add", {1, 0.5f}, {56, 56}, {-12, 0});
        UIImage* plusDisc = ui.Fill(plus, "good");
        plusDisc->style.circle = true;
        plusDisc->style.gradientBottom = Hex(0x24A356);
        plus->AddComponent<Button>();
        ui.IconText(plus, Icon::Plus, 24, "text");
    }

    void SideButtons(Object* canvas) {
        const char* icons[] = {Icon::Cog, Icon::Cart, Icon::Gift, Icon::Trophy};
        for (int i = 0; i < 4; ++i) {
            // Buttons are 100 high and 120 apart, which leaves gaps of 20: their y offsets are
            // -150, -270, -390 and -510.
            Object* b = ui.Node(canvas, "Side Button", {1, 1}, {100, 100}, {-40, -150 - i * 120.0f});
            ui.RoundButton(b, icons[i]);
            // Index 2 is the gift button, which also carries the daily reward ring and badge.
            // Reordering the icons means changing this index.
            if (i == 2) {
                Object* ring = ui.Node(b, "Daily Ring");
                // Negative insets grow the ring 8 units past the button on each side, to 116 by
                // 116.
                Rt(ring)->Stretch({-8, -8, -8, -8});
                out.dailyRing = ui.Fill(ring, "gold");
                out.dailyRing->fillMethod = FillMethod::Radial;
                out.dailyRing->style.ringWidth = 6.0f;
                out.dailyRing->SetFillAmount(0.7f);
                // The ring's box covers the whole button, so it is left out of pointer hits to let
                // a press reach the button. The badge is treated the same way, and the label on it
                // starts with hits off.
                out.dailyRing->raycastTarget = false;
                Object* badge = ui.Node(b, "Badge", {1, 1}, {34, 34}, {4, 4});
                UIImage* dot = ui.Fill(badge, "accentDark");
                // Replaces the skin colour that Fill has just set with a fixed red.
                dot->color = Hex(0xFF4D5E);
                dot->style.circle = true;
                dot->raycastTarget = false;
                ui.Text(badge, "!", 22, "text", "bold");
            }
        }
    }

    // Makes the icon and caption of a settings row and returns the row, so the caller can hang its
    // control on the right edge. The caption is also the object's name.
    Object* Row(Object* parent, const char* icon, const std::string& caption) {
        Object* row = ui.Node(parent, caption);
        // The column layout reads the height of 70 from here. The width is overwritten, since the
        // column controls the width of its children.
        Rt(row)->sizeDelta = {504, 70};
        Object* iconBox = ui.Node(row, "IconBox", {0, 0.5f}, {44, 44}, {0, 0});
        ui.IconText(iconBox, icon, 26, "accent");
        Object* text = ui.Node(row, "Caption", {0, 0.5f}, {200, 60}, {58, 0});
        ui.Text(text, caption, 30)->align = HAlign::Left;
        return row;
    }

    // Fills the sound, music, volume, quality and name handles of the result. The button in the
    // last row is not handed out.
    void Settings(Object* canvas) {
        Object* panel = ui.Node(canvas, "Settings", {0, 1}, {568, 610}, {36, -172});
        ui.Panel(panel);
        panel->AddComponent<FadeGroup>()->SetAlpha(0.97f);
        Object* title = ui.Node(panel, "Title", {0, 1}, {500, 70}, {32, -18});
        ui.Text(title, "SETTINGS", 38, "text", "bold")->align = HAlign::Left;
        Object* rule = ui.Node(panel, "Rule", {0.5f, 1}, {504, 2}, {0, -96});
        ui.Fill(rule, "panelEdge");

        Object* rows = ui.Node(panel, "Rows");
        Rt(rows)->Stretch({32, 24, 32, 112});
        // Six rows of 70 with five gaps of 10 need 470 units, and the panel's 610 less the insets
        // of 24 and 112 leaves 474. Another row would need a taller panel.
        auto* column = rows->AddComponent<VerticalLayout>();
        column->spacing = 10;
        column->controlChildWidth = true;

        Object* sound = Row(rows, Icon::Volume, "Sound");
        out.sound = ui.Switch(ui.Node(sound, "Switch", {1, 0.5f}, {112, 56}), true);
        Object* music = Row(rows, Icon::Music, "Music");
        out.music = ui.Switch(ui.Node(music, "Switch", {1, 0.5f}, {112, 56}), false);
        Object* volume = Row(rows, Icon::Bolt, "Volume");
        out.volume = ui.AddSlider(ui.Node(volume, "Slider", {1, 0.5f}, {250, 52}, {-10, 0}), 0.7f);
        Object* quality = Row(rows, Icon::Shield, "Quality");
        out.quality = ui.AddDropdown(ui.Node(quality, "Dropdown", {1, 0.5f}, {250, 66}),
                                     {"Low", "Medium", "High", "Ultra"});
        // Options count from zero, so 2 shows "High".
        out.quality->SetValue(2, false);
        Object* name = Row(rows, Icon::User, "Name");
        out.name = ui.Field(ui.Node(name, "Field", {1, 0.5f}, {250, 66}), "Your name");
        out.name->characterLimit = 16;
        out.name->filter = TextFilter::Name;
        out.name->SetText("Max Rider", false);
        Object* locked = Row(rows, Icon::Lock, "Ghosts");
        Button* ghosts =
            ui.PrimaryButton(ui.Node(locked, "Button", {1, 0.5f}, {250, 66}), "SOON", nullptr, false);
        ghosts->SetInteractable(false);
    }

    // One shop card. A price of 0 means the item is owned and shows a check mark in place of a
    // cost. Selected and locked are independent of the price and of each other.
    void Card(Object* content, const char* icon, const std::string& title, int price, bool selected,
              bool lockedCard) {
        Object* card = ui.Node(content, title);
        Rt(card)->sizeDelta = {196, 204};
        UIImage* back = ui.Panel(card, 20.0f);
        back->style.shadowBlur = 14.0f;
        if (selected) {
            back->style.outlineWidth = 4.0f;
            back->style.outlineColor = ui.Color("accent");
        }
        card->AddComponent<Button>();
        // Locking changes only the look here: the card is faded and its icon becomes a lock, but
        // it still gets its Button and nothing in this method turns that off.
        if (lockedCard)
            card->AddComponent<FadeGroup>()->SetAlpha(0.55f);
        Object* glow = ui.Node(card, "Glow", {0.5f, 1}, {120, 120}, {0, -16});
        UIImage* disc = glow->AddComponent<UIImage>();
        // A selected card glows in the accent colour at 0.28 alpha. Going through Vec3 drops the
        // skin colour's own alpha so that this one can take its place.
        disc->color = selected ? Vec4(Vec3(ui.Color("accent")), 0.28f) : Vec4(1, 1, 1, 0.06f);
        disc->style.circle = true;
        disc->raycastTarget = false;
        ui.IconText(glow, lockedCard ? Icon::Lock : icon, 54, selected ? "accent" : "text");
        Object* name = ui.Node(card, "Name", {0.5f, 0}, {180, 34}, {0, 52});
        ui.Text(name, title, 24, "text", "bold");
        Object* cost = ui.Node(card, "Price", {0.5f, 0}, {180, 34}, {0, 14});
        if (price == 0) {
            ui.Text(cost, std::string(Icon::Check) + " OWNED", 20, "good", "bold");
        } else {
            ui.Text(cost, std::string(Icon::Coin) + " " + FormatN0(price), 22, "gold", "bold");
        }
    }

    void ItemList(Object* canvas) {
        Object* strip = ui.Node(canvas, "Item Strip");
        Rt(strip)->anchorMin = {0, 0};
        Rt(strip)->anchorMax = {1, 0};
        Rt(strip)->pivot = {0, 0};
        // With the anchors spread across the full width, sizeDelta.x is added to the canvas width:
        // a canvas 1920 wide gives 1920 - 556 = 1364. That leaves 36 on the left and 520 on the
        // right, room for the 440 wide buttons from Actions.
        Rt(strip)->sizeDelta = {-36 - 520, 248};
        Rt(strip)->anchoredPosition = {36, 30};
        ui.Panel(strip, 26.0f);
        Object* viewport = ui.Node(strip, "Viewport");
        Rt(viewport)->Stretch({14, 14, 14, 14});
        out.items = ui.HorizontalList(viewport, 18, 8);
        // Cards go under the scroll view's content and not under the viewport, as the content is
        // the part that scrolls.
        Object* content = &out.items->content->GetObject();
        struct Item {
            const char* icon;
            const char* name;
            int price;
        } items[] = {{Icon::Motorcycle, "Sprint", 0},      {Icon::Motorcycle, "Dune", 2500},
                     {Icon::Shield, "Visor", 1200},        {Icon::LifeRing, "Rims", 800},
                     {Icon::User, "Rider", 5000},          {Icon::Flag, "Racer", 12500},
                     {Icon::Motorcycle, "Chopper", 25000}, {Icon::Star, "Legend", 99000}};
        // The bound 8 is the length of the table above and has to change with it. Index 1 is shown
        // as selected, and the last two items as locked.
        for (int i = 0; i < 8; ++i)
            Card(content, items[i].icon, items[i].name, items[i].price, i == 1, i >= 6);
    }

    void Actions(Object* canvas) {
        Object* drive = ui.Node(canvas, "Drive", {1, 0}, {440, 128}, {-40, 40});
        out.drive = ui.PrimaryButton(drive, "DRIVE", Icon::Play);
        out.drive->SetAttention(true);
        // The drive button spans 40 to 168 from the bottom, so starting at 190 leaves a gap of 22
        // above it.
        Object* locked = ui.Node(canvas, "Locked", {1, 0}, {440, 96}, {-40, 190});
        out.locked = ui.PrimaryButton(locked, "HARDCORE", Icon::Lock, false);
        out.locked->SetInteractable(false);
    }

    // Adds two separate things to the canvas: the message bar and, 16 units below it, a row of
    // three stars.
    void Toast(Object* canvas) {
        Object* toast = ui.Node(canvas, "Toast", {0.5f, 1}, {600, 80}, {-10, -32});
        UIImage* back = ui.Panel(toast, 40.0f);
        back->color = Hex(0x2A3550, 0.96f);
        Object* icon = ui.Node(toast, "Icon", {0, 0.5f}, {64, 64}, {10, 0});
        UIImage* disc = ui.Fill(icon, "gold");
        disc->style.circle = true;
        disc->style.gradientBottom = Hex(0xF2A516);
        ui.IconText(icon, Icon::Gift, 28, "textOnAccent");
        Object* text = ui.Node(toast, "Message", {0, 0.5f}, {500, 64}, {90, 0});
        ui.Text(text, "Daily reward ready!", 30)->align = HAlign::Left;

        Object* stars = ui.Node(canvas, "Stars", {0.5f, 1}, {260, 80}, {-10, -128});
        // The stars and gaps take 62 + 14 + 76 + 14 + 62 = 228 of the 260 units, and centring
        // splits the remaining 32 evenly.
        auto* row = stars->AddComponent<HorizontalLayout>();
        row->spacing = 14;
        row->childAlignment = {0.5f, 0.5f};
        for (int i = 0; i < 3; ++i) {
            Object* star = ui.Node(stars, "Star");
            // The middle star is larger, and the third uses the disabled colour, so the row reads
            // as two stars out of three.
            Rt(star)->sizeDelta = i == 1 ? Vec2(76) : Vec2(62);
            Label* glyph = ui.IconText(star, Icon::Star, i == 1 ? 64 : 52, i < 2 ? "gold" : "disabled");
            glyph->outlineWidth = 2.0f;
            glyph->outlineColor = Hex(0x000000, 0.45f);
        }
    }
};

} // namespace

// A second call builds another canvas, and another scene if asked for, but reuses the UISystem.
// The result holds plain pointers that own nothing, so they are good only while the objects exist
// in the world.
Gallery BuildGallery(World& world, const GalleryDef& def) {
    UISystem* system = world.GetSystem<UISystem>();
    // The system has to be there before the Screen is made, because the Screen's builder works
    // from its skin.
    if (!system)
        system = world.AddSystem<UISystem>();
    if (def.scene)
        BuildScene(world);
    Screen screen(world, system->GetSkin());
    Object* root = world.CreateObject("Gallery Canvas");
    screen.out.root = root;
    screen.out.canvas = root->AddComponent<Canvas>();
    // Darken the top and bottom edges so the HUD reads over the scene.
    Object* top = screen.ui.Node(root, "Top Shade");
    // Anchored along the whole top edge, so a width delta of 0 means exactly as wide as the
    // canvas; the pivot at the top makes the 220 units hang downward.
    Rt(top)->anchorMin = {0, 1};
    Rt(top)->anchorMax = {1, 1};
    Rt(top)->pivot = {0.5f, 1};
    Rt(top)->sizeDelta = {0, 220};
    UIImage* topShade = top->AddComponent<UIImage>();
    topShade->color = Hex(0x05070C, 0.8f);
    // Both ends use the same colour and differ only in alpha, so the fade does not shift in tint
    // on the way.
    topShade->style.gradientBottom = Hex(0x05070C, 0.0f);
    // The shade spans the full width and would otherwise catch presses meant for what lies under
    // it.
    topShade->raycastTarget = false;
    Object* bottom = screen.ui.Node(root, "Bottom Shade");
    Rt(bottom)->anchorMin = {0, 0};
    Rt(bottom)->anchorMax = {1, 0};
    Rt(bottom)->pivot = {0.5f, 0};
    Rt(bottom)->sizeDelta = {0, 360};
    UIImage* bottomShade = bottom->AddComponent<UIImage>();
    bottomShade->color = Hex(0x05070C, 0.0f);
    bottomShade->style.gradientBottom = Hex(0x05070C, 0.85f);
    bottomShade->raycastTarget = false;

    screen.PlayerCard(root);
    // The x offset steps past the gem pill: its margin of 40, its width of 290 and a gap of 24
    // make -354.
    screen.Pill(root, "Gold", {-40 - 290 - 24, -32}, Icon::Coin, Hex(0xFFE27A), Hex(0xF2A516),
                FormatN0(12500));
    screen.Pill(root, "Gems", {-40, -32}, Icon::Diamond, Hex(0xB68CFF), Hex(0x6B4DFF), FormatN0(340));
    screen.SideButtons(root);
    screen.Settings(root);
    screen.ItemList(root);
    screen.Actions(root);
    screen.Toast(root);
    screen.CoinFlight(root);
    return screen.out;
}

} // namespace engine
