/*
 * Builds a motorcycle scene once and then draws it with a HUD on top, frame by frame. The
 * constructor loads the fonts and, if that worked, fills a flat list of parts that point into
 * owned meshes and materials. Step moves the clock, the turntable angle and both particle
 * emitters; Draw turns that state into a render list and a 2D batch. The first Draw also renders a
 * thumbnail of the bike, which the HUD shows on a card. DrawHud feeds the coin emitter its start
 * and target, because both depend on the frame size.
 */
#include "engine/render/Showcase.h"

#include "engine/render/MeshBuilder.h"
#include "engine/render/ProceduralTexture.h"
#include "engine/render/TextFormat.h"

#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

namespace {

// Unpacks 0xRRGGBB into floats from 0 to 1; alpha comes only from the second argument. 0xE8452C
// gives 232/255, 69/255 and 44/255, about 0.91, 0.27 and 0.17.
glm::vec4 Hex(unsigned rgb, float a = 1.0f) {
    return {float((rgb >> 16) & 0xff) / 255.0f, float((rgb >> 8) & 0xff) / 255.0f, float(rgb & 0xff) / 255.0f,
            a};
}

// Applied to a vertex the order is scale, then roll about Z, X, Y, and last the translation. Scale
// therefore acts along the mesh's own axes, and the position is not affected by the angles.
glm::mat4 At(const glm::vec3& p, const glm::vec3& eulerDeg = glm::vec3(0.0f),
             const glm::vec3& s = glm::vec3(1.0f)) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), p);
    m = glm::rotate(m, glm::radians(eulerDeg.y), {0, 1, 0});
    m = glm::rotate(m, glm::radians(eulerDeg.x), {1, 0, 0});
    m = glm::rotate(m, glm::radians(eulerDeg.z), {0, 0, 1});
    return glm::scale(m, s);
}

// Font Awesome code points used by the HUD.
constexpr char IconCog[] = "\xEF\x80\x93";        // U+F013
constexpr char IconCart[] = "\xEF\x81\xBA";       // U+F07A
constexpr char IconGift[] = "\xEF\x81\xAB";       // U+F06B
constexpr char IconTrophy[] = "\xEF\x82\x91";     // U+F091
constexpr char IconStar[] = "\xEF\x80\x85";       // U+F005
constexpr char IconMotorcycle[] = "\xEF\x88\x9C"; // U+F21C
constexpr char IconUser[] = "\xEF\x80\x87";       // U+F007
constexpr char IconLifeRing[] = "\xEF\x87\x8D";   // U+F1CD
constexpr char IconShield[] = "\xEF\x84\xB2";     // U+F132
constexpr char IconDiamond[] = "\xEF\x88\x99";    // U+F219
constexpr char IconPlay[] = "\xEF\x81\x8B";       // U+F04B
constexpr char IconLock[] = "\xEF\x80\xA3";       // U+F023

} // namespace

Showcase::Showcase(const std::string& fontDir) {
    // Keeps only the first error, though all three files are tried. A missing font leaves its
    // pointer null.
    auto load = [&](const char* file) -> std::unique_ptr<Font> {
        Font::LoadResult r = Font::Load(fontDir + "/" + file);
        if (!r.font && error.empty()) {
            error = r.error;
        }
        return std::move(r.font);
    };
    regular = load("NotoSans-Regular.ttf");
    bold = load("NotoSans-Bold.ttf");
    icons = load("FontAwesome.ttf");
    // On failure the batch and the scene are never created, so Ui() and BoldFont() may only be
    // used when Ok() is true.
    if (!Ok()) {
        return;
    }
    // With the icon font as fallback, one string can mix an icon and letters, as the drive
    // button's label does.
    regular->SetFallback(icons.get());
    bold->SetFallback(icons.get());
    batch = std::make_unique<Batch2D>(atlas);
    BuildScene();
}

Showcase::~Showcase() = default;

void Showcase::BuildScene() {
    // Parts keep raw pointers into meshes and materials. The vectors hold owning pointers, so
    // growing them moves the owners but not the objects, and earlier pointers stay good.
    auto mesh = [&](const MeshData& data) {
        meshes.push_back(std::make_unique<Mesh>(data));
        return meshes.back().get();
    };
    auto material = [&](const Material& m) {
        materials.push_back(MakeMaterial(m));
        return materials.back().get();
    };
    // The order of calls matters: RenderThumbnail skips the first four parts by index. Anything
    // added to the surroundings must go before the bike, and that start index must change with it.
    auto add = [&](Mesh* m, Material* mat, const glm::mat4& local, bool spins = true) {
        parts.push_back({m, mat, local, spins});
    };

    Material paint;
    paint.color = Hex(0xE8452C);
    paint.specular = 0.55f;
    paint.shininess = 48.0f;
    Material dark;
    dark.color = Hex(0x23252B);
    dark.specular = 0.2f;
    Material chrome;
    chrome.color = Hex(0xC9CED6);
    chrome.specular = 0.9f;
    chrome.shininess = 80.0f;
    Material rubber;
    rubber.color = Hex(0x17181B);
    Material suit;
    suit.color = Hex(0x2F6FDE);
    Material suitDark;
    suitDark.color = Hex(0x1B2437);
    Material visor;
    visor.color = Hex(0x0C1018);
    visor.specular = 1.0f;
    visor.shininess = 96.0f;

    Material* mPaint = material(paint);
    Material* mDark = material(dark);
    Material* mChrome = material(chrome);
    Material* mRubber = material(rubber);
    Material* mSuit = material(suit);
    Material* mSuitDark = material(suitDark);
    Material* mVisor = material(visor);

    // Environment: floor with a soft spotlight, a dark turntable with a glowing rim, a blob shadow.
    Material floor;
    floor.texture =
        Texture::FromImage(ProceduralTexture::RadialGradient(256, Hex(0x3A4150), Hex(0x0E1016), 0.9f),
                           {TextureFilter::Linear, TextureWrap::Clamp});
    floor.lit = false;
    add(mesh(MeshBuilder::Plane({16.0f, 16.0f})), material(floor), At({0, 0, 0}), false);
    Material table;
    table.color = Hex(0x1E222B);
    table.specular = 0.35f;
    // The table spins with the bike; its 64 flat-shaded sides make the turning visible.
    add(mesh(MeshBuilder::Cylinder(2.5f, 0.12f, 64).FlatShaded()), material(table), At({0, 0.06f, 0}), true);
    Material rim;
    rim.color = Hex(0x39C6FF);
    rim.emission = 0.9f;
    // The rim is a plain ring around the Y axis, so turning it would hardly show and it stays
    // fixed.
    add(mesh(MeshBuilder::Torus(2.5f, 0.035f, 96, 8)), material(rim), At({0, 0.1f, 0}), false);
    Material shadow;
    shadow.blend = BlendMode::AlphaBlend;
    shadow.lit = false;
    shadow.sortOffset = 10;
    // The disc is stretched to 1.2 * 1.3 = 1.56 along the bike and squeezed to 1.2 * 0.55 = 0.66
    // across it. As it is no longer round, it has to spin with the bike. Its vertex colors fade
    // from 0.55 alpha at one end to clear at the other.
    add(mesh(MeshBuilder::Disc(1.2f, 48, {0, 0, 0, 0.55f}, {0, 0, 0, 0})), material(shadow),
        At({0, 0.125f, 0}, {0, 0, 0}, {1.3f, 1, 0.55f}), true);

    // The bike: two wheels, frame, tank, seat, engine, fork, bars, exhaust.
    const float wheelR = 0.33f;
    // Both wheels are centered at y = 0.33 + 0.12 = 0.45, one wheel radius above the 0.12 level of
    // the turntable. The 90 degree turn about X stands the ring up, with its axle along Z.
    for (float x : {-0.72f, 0.72f}) {
        add(mesh(MeshBuilder::Torus(wheelR - 0.05f, 0.06f, 32, 10)), mRubber,
            At({x, wheelR + 0.12f, 0}, {90, 0, 0}));
        add(mesh(MeshBuilder::Torus(wheelR - 0.11f, 0.018f, 32, 6)), mChrome,
            At({x, wheelR + 0.12f, 0}, {90, 0, 0}));
        // Each bar passes through the hub and makes two spokes, so six steps of 30 degrees cover
        // the half turn that is needed. The wheel lies in the XY plane, which is why the bars turn
        // about Z.
        for (int s = 0; s < 6; ++s) {
            add(mesh(MeshBuilder::Box({0.42f, 0.02f, 0.02f})), mChrome,
                At({x, wheelR + 0.12f, 0}, {0, 0, float(s) * 30.0f}));
        }
        add(mesh(MeshBuilder::Cylinder(0.05f, 0.16f, 12)), mDark, At({x, wheelR + 0.12f, 0}, {90, 0, 0}));
    }
    add(mesh(MeshBuilder::TaperedBox({0.62f, 0.3f}, {0.44f, 0.22f}, 0.22f, {0.05f, 0}).FlatShaded()), mPaint,
        At({0.12f, 0.98f, 0}));
    add(mesh(MeshBuilder::TaperedBox({0.58f, 0.2f}, {0.52f, 0.18f}, 0.07f).FlatShaded()), mDark,
        At({-0.38f, 0.95f, 0}, {0, 0, -4}));
    add(mesh(MeshBuilder::TaperedBox({0.3f, 0.16f}, {0.5f, 0.18f}, 0.08f, {-0.1f, 0}).FlatShaded()), mPaint,
        At({-0.8f, 0.9f, 0}, {0, 0, 8}));
    add(mesh(MeshBuilder::Box({0.36f, 0.3f, 0.26f}).FlatShaded()), mDark, At({0.05f, 0.62f, 0}));
    // The fins sit at y 0.66, 0.72, 0.78 and 0.84. They are 0.04 longer and wider than the engine
    // block, so they stick out 0.02 on every side.
    for (int f = 0; f < 4; ++f) {
        add(mesh(MeshBuilder::Box({0.4f, 0.02f, 0.3f})), mChrome, At({0.05f, 0.66f + f * 0.06f, 0}));
    }
    add(mesh(MeshBuilder::Box({1.05f, 0.06f, 0.06f})), mDark, At({-0.35f, 0.6f, 0}, {0, 0, 12}));
    add(mesh(MeshBuilder::Box({0.9f, 0.06f, 0.06f})), mPaint, At({-0.02f, 0.84f, 0}, {0, 0, -8}));
    // One tube on each side of the front wheel. A positive angle about Z tips the top towards -X,
    // back to the handlebar at x = 0.47.
    for (float z : {-0.09f, 0.09f}) {
        add(mesh(MeshBuilder::Cylinder(0.028f, 0.78f, 10)), mChrome, At({0.6f, 0.78f, z}, {0, 0, 24}));
    }
    add(mesh(MeshBuilder::Cylinder(0.018f, 0.62f, 10)), mDark, At({0.47f, 1.2f, 0}, {90, 0, 0}));
    add(mesh(MeshBuilder::Cylinder(0.045f, 0.9f, 12)), mChrome, At({-0.45f, 0.48f, 0.16f}, {0, 0, 84}));
    add(mesh(MeshBuilder::TaperedBox({0.3f, 0.12f}, {0.22f, 0.1f}, 0.05f).FlatShaded()), mPaint,
        At({0.74f, 0.83f, 0}, {0, 0, -18}));

    // The rider: capsules on a seated pose, a helmet with a visor.
    add(mesh(MeshBuilder::Capsule(0.15f, 0.62f, 6, 14)), mSuit, At({-0.2f, 1.33f, 0}, {0, 0, -28}));
    // Limbs come in pairs mirrored in Z with the same angle. Negative angles about Z lean the
    // upper end forward, towards +X, so a change to one side must be repeated on the other.
    add(mesh(MeshBuilder::Capsule(0.075f, 0.46f, 4, 10)), mSuit, At({0.1f, 1.3f, 0.17f}, {0, 0, -70}));
    add(mesh(MeshBuilder::Capsule(0.075f, 0.46f, 4, 10)), mSuit, At({0.1f, 1.3f, -0.17f}, {0, 0, -70}));
    add(mesh(MeshBuilder::Capsule(0.09f, 0.5f, 4, 10)), mSuitDark, At({-0.12f, 1.0f, 0.15f}, {0, 0, -80}));
    add(mesh(MeshBuilder::Capsule(0.09f, 0.5f, 4, 10)), mSuitDark, At({-0.12f, 1.0f, -0.15f}, {0, 0, -80}));
    add(mesh(MeshBuilder::Capsule(0.075f, 0.5f, 4, 10)), mSuitDark, At({0.12f, 0.78f, 0.17f}, {0, 0, 10}));
    add(mesh(MeshBuilder::Capsule(0.075f, 0.5f, 4, 10)), mSuitDark, At({0.12f, 0.78f, -0.17f}, {0, 0, 10}));
    add(mesh(MeshBuilder::Sphere(0.17f, 12, 18)), mPaint,
        At({0.0f, 1.78f, 0}, {0, 0, 0}, {1.05f, 0.95f, 0.95f}));
    add(mesh(MeshBuilder::TaperedBox({0.1f, 0.22f}, {0.06f, 0.2f}, 0.12f).FlatShaded()), mVisor,
        At({0.14f, 1.79f, 0}, {0, 0, -10}));

    ParticleEmitterDef sparkle;
    // At 30 per second and 1.6 seconds of life, about 48 sparkles are alive once the flow is
    // steady.
    sparkle.rate = 30.0f;
    sparkle.lifetime = 1.6f;
    sparkle.speed = 0.6f;
    sparkle.spreadDegrees = 25.0f;
    // Gravity points up here, so the sparkles speed up as they rise, while size and alpha both run
    // down to zero.
    sparkle.gravity = {0, 0.15f, 0};
    sparkle.startSize = 0.09f;
    sparkle.endSize = 0.0f;
    sparkle.startColor = Hex(0x7FDBFF, 0.9f);
    sparkle.endColor = Hex(0x39C6FF, 0.0f);
    sparkle.boxExtent = {2.3f, 0.0f, 2.3f};
    sparkles = ParticleEmitter(sparkle);
    sparkles.SetPosition({0, 0.12f, 0});
    sparkles.Play();
    sparkleMaterial.blend = BlendMode::Additive;
    sparkleMaterial.lit = false;

    // Coins live in HUD pixels, not in scene units, which explains a speed of 260 and sizes of 22
    // and 16. Play() is not called for them: Step releases them in bursts.
    ParticleEmitterDef coin;
    coin.homing = true;
    coin.planar = true;
    coin.speed = 260.0f;
    coin.spreadDegrees = 180.0f;
    coin.gravity = {0, 0, 0};
    // Delay and homing time add up to 0.95 seconds, which fits inside the 2 second lifetime and
    // the 2 second gap between bursts.
    coin.homingDelay = 0.25f;
    coin.homingTime = 0.7f;
    coin.startSize = 22.0f;
    coin.endSize = 16.0f;
    coin.startColor = Hex(0xFFD34D);
    coin.endColor = Hex(0xFFB020);
    coin.lifetime = 2.0f;
    coins = ParticleEmitter(coin);

    camera.fieldOfView = 38.0f;
    camera.clearColor = Hex(0x0B0D13);
    // The eye is about 5.7 units from the point it looks at, just short of the 6 units where fog
    // starts, so the bike stays mostly clear of it.
    camera.LookAt({3.9f, 2.1f, 4.3f}, {0.45f, 0.8f, 0.0f});
    // This is the clear color 0x0B0D13 as floats: 11/255, 13/255 and 19/255. Change the two
    // together, or the far floor will fade to a tone that differs from the background.
    lighting.fogColor = {0.043f, 0.051f, 0.075f};
    lighting.fogStart = 6.0f;
    lighting.fogEnd = 14.0f;
}

void Showcase::Step(float dt) {
    time += dt;
    // 12 degrees per second makes a full turn in 30 seconds. The wrap keeps the angle small, so
    // float precision does not suffer over long runs.
    angle = std::fmod(angle + dt * 12.0f, 360.0f);
    sparkles.Step(dt);
    // A coin burst every 2 s, flying from the middle of the screen into the counter.
    if (std::fmod(time, 2.0f) < dt) {
        // The remainder is below dt only on the step that crosses a multiple of 2. With dt = 0.5,
        // times 0.5, 1.0 and 1.5 do not fire and 2.0 does, since its remainder is 0. The very
        // first step leaves a remainder equal to dt and so does not fire.
        coins.Burst(8);
    }
    coins.Step(dt);
}

void Showcase::Draw(Renderer& renderer, int width, int height) {
    if (!Ok()) {
        return;
    }
    // Made on the first Draw because it needs a renderer, and before DrawHud, which draws it as a
    // sprite.
    if (!thumbnail) {
        RenderThumbnail(renderer);
    }
    list.Clear();
    // The list is rebuilt each frame since the angle changes. Spin is multiplied on the left, so
    // parts circle the world's Y axis as one body and not each about its own center.
    const glm::mat4 spin = glm::rotate(glm::mat4(1.0f), glm::radians(angle - 20.0f), {0, 1, 0});
    for (const Part& p : parts) {
        list.Add(*p.mesh, *p.material, p.spins ? spin * p.local : p.local);
    }
    list.AddParticles(sparkles, sparkleMaterial);
    renderer.BeginFrame(width, height);
    // With a layer switched off, the frame is still begun and ended, and the part list is still
    // built.
    if (drawScene) {
        renderer.Render(camera, list, lighting);
    }
    if (drawHud) {
        DrawHud(width, height);
        renderer.RenderUi(*batch);
    }
    renderer.EndFrame();
}

// The bike from the side on a transparent background, once: the equipped card shows it.
void Showcase::RenderThumbnail(Renderer& renderer) {
    // Setting the pointer is also what marks the work as done: Draw comes here only while it is
    // null.
    thumbnail = std::make_unique<RenderTarget>(192, 192, 4);
    RenderList bike;
    // Skip the floor, the turntable, its rim and the blob shadow.
    for (size_t i = 4; i < parts.size(); ++i) {
        // Uses the local matrix without the spin, so the picture is the same side view whatever
        // the current angle.
        bike.Add(*parts[i].mesh, *parts[i].material, parts[i].local);
    }
    CameraView side;
    side.fieldOfView = 30.0f;
    // Zero alpha leaves the card's own fill visible around the bike.
    side.clearColor = {0, 0, 0, 0};
    side.LookAt({0.6f, 1.3f, 4.6f}, {0.0f, 0.95f, 0.0f});
    renderer.Render(side, bike, lighting, thumbnail.get());
}

void Showcase::DrawHud(int width, int height) {
    Batch2D& ui = *batch;
    // Layout is authored for 1280x720 and scaled by height, as the canvas will do.
    const float s = float(height) / 720.0f;
    // The width in layout units follows the aspect ratio while the height is fixed at 720. A
    // 1920x1080 frame gives s = 1.5 and w = 1280; 1440x1080 gives w = 960. Height must be above
    // zero, as s is a divisor.
    const float w = float(width) / s;
    // Converts layout units to pixels. Rects passed to the batch directly have to carry the factor
    // s themselves.
    auto R = [&](float x, float y, float rw, float rh) { return Rect{x * s, y * s, rw * s, rh * s}; };
    // Expects the box in pixels but the size in layout units, and scales only the size. Passing a
    // size already multiplied by s would scale it twice.
    auto text = [&](std::string_view str, const Rect& box, float size, const Font& font, HAlign align,
                    const TextStyle& style, VAlign valign = VAlign::Middle) {
        TextLayoutDef def;
        def.font = &font;
        def.size = size * s;
        def.align = align;
        def.verticalAlign = valign;
        ui.DrawText(str, box, def, style);
    };
    TextStyle plain;
    TextStyle soft;
    soft.color = Hex(0xFFFFFF, 0.72f);
    TextStyle heading;
    // Style lengths are pixels too, so offsets and blurs need s, while colors do not.
    heading.shadowOffset = {0, 2 * s};
    heading.shadowBlur = 4 * s;
    heading.shadowColor = {0, 0, 0, 0.45f};

    // Vignette at the top and bottom so the HUD reads over the scene.
    ui.FillRect({0, 0, float(width), 120 * s}, Fill::Vertical(Hex(0x05070C, 0.75f), Hex(0x05070C, 0.0f)));
    ui.FillRect({0, float(height) - 170 * s, float(width), 170 * s},
                Fill::Vertical(Hex(0x05070C, 0.0f), Hex(0x05070C, 0.85f)));

    // Player card.
    Rect card = R(24, 22, 300, 76);
    ui.DrawShadow(card, 20 * s, 18 * s, {0, 0, 0, 0.5f}, {0, 6 * s});
    ui.FillRoundedRect(card, 20 * s, Fill::Vertical(Hex(0x2A3142, 0.95f), Hex(0x1A1F2B, 0.95f)));
    ui.StrokeRoundedRect(card, 20 * s, 1.5f * s, Fill(Hex(0xFFFFFF, 0.08f)));
    ui.FillCircle({62 * s, 60 * s}, 28 * s, Fill::Vertical(Hex(0xFFB347), Hex(0xFF6A3D)));
    ui.StrokeCircle({62 * s, 60 * s}, 28 * s, 3 * s, Fill(Hex(0xFFFFFF, 0.9f)));
    text(IconUser, R(34, 32, 56, 56), 26, *icons, HAlign::Center, plain);
    text("RIDER 07", R(102, 30, 200, 28), 20, *bold, HAlign::Left, plain);
    text("Level 12", R(102, 54, 120, 22), 15, *regular, HAlign::Left, soft);
    Rect bar = R(180, 61, 124, 10);
    ui.FillRoundedRect(bar, 5 * s, Fill(Hex(0x000000, 0.4f)));
    // The fill shares the bar's left edge and covers 64% of it: 124 * 0.64 is about 79 units.
    ui.FillRoundedRect({bar.x, bar.y, bar.w * 0.64f, bar.h}, 5 * s,
                       Fill::Horizontal(Hex(0x36D1FF), Hex(0x5B8CFF)));

    // Currency pills, right-aligned.
    auto pill = [&](float x, const glm::vec4& c0, const glm::vec4& c1, const char* icon,
                    const std::string& value) {
        // Only x varies between pills. Everything inside is placed relative to it, with the icon's
        // center at x + 28, y 56.
        Rect p = R(x, 30, 190, 52);
        ui.DrawShadow(p, 26 * s, 14 * s, {0, 0, 0, 0.45f}, {0, 4 * s});
        ui.FillRoundedRect(p, 26 * s, Fill(Hex(0x10131B, 0.82f)));
        ui.StrokeRoundedRect(p, 26 * s, 1.5f * s, Fill(Hex(0xFFFFFF, 0.1f)));
        glm::vec2 c{(x + 28) * s, 56 * s};
        ui.FillCircle(c, 20 * s, Fill::Vertical(c0, c1));
        ui.StrokeCircle(c, 15 * s, 2 * s, Fill(Hex(0xFFFFFF, 0.35f)));
        text(icon, R(x + 8, 36, 40, 40), 18, *icons, HAlign::Center, plain);
        text(value, R(x + 56, 30, 120, 52), 22, *bold, HAlign::Left, heading);
        Rect plus = R(x + 152, 40, 32, 32);
        ui.FillCircle(plus.Center(), 16 * s, Fill::Vertical(Hex(0x5CE08A), Hex(0x24A356)));
        text("+", plus, 24, *bold, HAlign::Center, plain);
    };
    // The left pill starts 210 units before the right one: 190 of width and a gap of 20.
    pill(w - 24 - 190 - 210, Hex(0xFFE27A), Hex(0xF2A516), IconStar, FormatN0(12500));
    pill(w - 24 - 190, Hex(0xB68CFF), Hex(0x6B4DFF), IconDiamond, FormatN0(340));

    // Side buttons with a daily-reward progress ring on the gift.
    const char* sideIcons[] = {IconCog, IconCart, IconGift, IconTrophy};
    for (int i = 0; i < 4; ++i) {
        // Centers are 84 units apart, at y 150, 234, 318 and 402, and 60 units in from the right
        // edge.
        glm::vec2 c{(w - 60) * s, (150 + i * 84) * s};
        ui.DrawShadow({c.x - 30 * s, c.y - 30 * s, 60 * s, 60 * s}, 30 * s, 12 * s, {0, 0, 0, 0.5f},
                      {0, 5 * s});
        ui.FillCircle(c, 30 * s, Fill::Vertical(Hex(0x343C50), Hex(0x1D2230)));
        ui.StrokeCircle(c, 30 * s, 1.5f * s, Fill(Hex(0xFFFFFF, 0.12f)));
        text(sideIcons[i], {c.x - 30 * s, c.y - 30 * s, 60 * s, 60 * s}, 24, *icons, HAlign::Center, plain);
        // Index 2 must stay the gift in sideIcons, since the ring and the badge are tied to the
        // position and not to the icon.
        if (i == 2) {
            ui.FillRadial(c, 34 * s, 0.7f, Fill(Hex(0xFFD34D)), 4 * s);
            ui.FillCircle({c.x + 22 * s, c.y - 22 * s}, 9 * s, Fill(Hex(0xFF4D5E)));
            // The 18 unit box is the square around the badge circle: its center at +22, -22 minus
            // the radius of 9 gives +13, -31.
            text("!", {c.x + 13 * s, c.y - 31 * s, 18 * s, 18 * s}, 13, *bold, HAlign::Center, plain);
        }
    }

    // Toast.
    Rect toast = R(w * 0.5f - 170, 34, 340, 44);
    ui.DrawShadow(toast, 22 * s, 16 * s, {0, 0, 0, 0.5f}, {0, 5 * s});
    ui.FillRoundedRect(toast, 22 * s, Fill(Hex(0x151924, 0.92f)));
    text("Daily reward is ready!", toast, 17, *regular, HAlign::Center, plain);

    // Item cards in a clipped strip, with a tab bar above.
    const char* tabs[] = {IconMotorcycle, IconShield, IconUser, IconLifeRing};
    for (int i = 0; i < 4; ++i) {
        // Tabs are 76 wide with a gap of 10, and only the first is drawn as selected.
        Rect t = R(40 + i * 86, 484, 76, 48);
        bool on = i == 0;
        ui.FillRoundedRect(t, 14 * s,
                           on ? Fill::Vertical(Hex(0x4FA3FF), Hex(0x2F6FDE)) : Fill(Hex(0x1A1F2B, 0.85f)));
        text(tabs[i], t, 22, *icons, HAlign::Center, on ? plain : soft);
    }
    // Ends 330 units before the right edge to leave room for the drive button. At w = 1280 it
    // spans 28 to 950, so the seventh card, which starts at 940, shows just 10 units.
    Rect strip = R(28, 544, w - 28 - 330, 150);
    ui.PushClip(strip);
    for (int i = 0; i < 7; ++i) {
        Rect c = R(40 + i * 150, 550, 136, 136);
        bool locked = i >= 4;
        ui.DrawShadow(c, 18 * s, 12 * s, {0, 0, 0, 0.5f}, {0, 5 * s});
        ui.FillRoundedRect(c, 18 * s,
                           i == 1 ? Fill::Vertical(Hex(0x3C6BD8), Hex(0x243F86))
                                  : Fill::Vertical(Hex(0x2B3244), Hex(0x1B2030)));
        if (i == 1) {
            // Growing the outline by 3 needs a radius of 18 + 3 = 21 to stay parallel to the
            // card's corners.
            ui.StrokeRoundedRect(c.Inset(-3 * s), 21 * s, 3 * s, Fill(Hex(0x7FC4FF)));
        }
        // Pushed for unlocked cards as well, so that the PopAlpha below always has a match.
        ui.PushAlpha(locked ? 0.45f : 1.0f);
        // Card 1 shows the rendered bike; without a thumbnail it falls back to the icon like the
        // others.
        if (i == 1 && thumbnail) {
            ui.DrawSprite(Sprite::FromRenderTarget(*thumbnail), {c.x + 24 * s, c.y, 88 * s, 88 * s});
        } else {
            text(IconMotorcycle, {c.x, c.y + 14 * s, c.w, 64 * s}, 46, *icons, HAlign::Center, plain);
        }
        for (int k = 0; k < 3; ++k) {
            // Lights 3, 2, 1 stars and then repeats: card 0 has three, card 1 two, card 2 one,
            // card 3 three again.
            bool lit = k < 3 - (i % 3);
            TextStyle st;
            st.color = lit ? Hex(0xFFD34D) : Hex(0xFFFFFF, 0.18f);
            text(IconStar, {c.x + (28 + k * 28) * s, c.y + 82 * s, 24 * s, 20 * s}, 16, *icons,
                 HAlign::Center, st);
        }
        ui.PopAlpha();
        if (locked) {
            // Drawn after PopAlpha, so the lock and the price below stay at full strength on a
            // dimmed card.
            ui.FillCircle({c.x + c.w - 22 * s, c.y + 22 * s}, 14 * s, Fill(Hex(0x000000, 0.55f)));
            text(IconLock, {c.x + c.w - 36 * s, c.y + 8 * s, 28 * s, 28 * s}, 15, *icons, HAlign::Center,
                 plain);
        }
        // Prices grow by 1500 per card: "1,500" on the first, "4,500" on the third. Card 1 shows
        // its state in place of a price.
        text(i == 1 ? "EQUIPPED" : FormatN0(1500 * (i + 1)), {c.x, c.y + 104 * s, c.w, 26 * s}, 14, *bold,
             HAlign::Center, i == 1 ? plain : soft);
    }
    ui.PopClip();

    // The drive button, gently pulsing.
    const float pulse = 1.0f + 0.03f * std::sin(time * 6.0f);
    Rect drive = R(w - 300, 590, 264, 96);
    glm::vec2 dc = drive.Center();
    // Rebuilds the rect around its center so that it grows evenly on all sides. The pulse runs
    // from 0.97 to 1.03, which takes the 264 wide button from about 256 to 272 units, roughly once
    // a second.
    drive = {dc.x - drive.w * pulse * 0.5f, dc.y - drive.h * pulse * 0.5f, drive.w * pulse, drive.h * pulse};
    ui.DrawShadow(drive, 30 * s, 26 * s, Hex(0x1FCF6A, 0.45f), {0, 8 * s}, 2 * s);
    ui.FillRoundedRect(drive, 30 * s, Fill::Vertical(Hex(0x6CF59B), Hex(0x17A851)));
    // A white sheen inset by 4, with the radius cut from 30 to 26 to match the outer corners.
    ui.FillRoundedRect(drive.Inset(4 * s), 26 * s, Fill::Vertical(Hex(0xFFFFFF, 0.28f), Hex(0xFFFFFF, 0.0f)));
    ui.StrokeRoundedRect(drive, 30 * s, 2 * s, Fill(Hex(0xFFFFFF, 0.45f)));
    TextStyle big;
    big.outlineWidth = 2.5f * s;
    big.outlineColor = Hex(0x0C6B33);
    big.shadowOffset = {0, 3 * s};
    big.shadowBlur = 3 * s;
    big.shadowColor = Hex(0x0A3D1E, 0.6f);
    // The label is scaled by the same pulse, so it keeps its proportion to the button.
    text(std::string(IconPlay) + "  DRIVE", drive, 38 * pulse, *bold, HAlign::Center, big);

    // Coins flying into the counter.
    coins.SetPosition({w * 0.5f * s, 360 * s, 0});
    // The target is the icon center of the left pill: its x of w - 24 - 190 - 210, plus 28. Moving
    // that pill means changing this sum as well. Both points are set again on each HUD draw, so
    // they follow a resize.
    coins.SetTarget({(w - 24 - 190 - 210 + 28) * s, 56 * s, 0});
    ui.DrawParticles(coins);
}

} // namespace engine
