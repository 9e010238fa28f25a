/*
 * Builds the wheels, helmets and riders out of simple shapes, with sizes, colours and decoration
 * read from constant design tables. DesignIndex turns an id into a table row, and the pieces are
 * then added to a ModelMesh under the finish they are drawn with. A wheel or a helmet is one mesh
 * around its own centre, while a rider is ten, one for each bone in that bone's own frame. Nothing
 * is kept between calls, so the same id gives the same model again. Many pieces are sunk a little
 * into their neighbours on purpose, to leave no gaps, so moving one usually means checking the
 * next.
 */
#include "models/ItemModels.h"

#include "engine/render/MeshBuilder.h"
#include "packages/bike/RiderRagdoll.h"

#include <cmath>

namespace game {

using engine::MeshData;
using engine::Quat;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
namespace MB = engine::MeshBuilder;
using namespace Shape;

namespace {

// A quarter turn about x takes +y to +z. It stands the tori up in the x-y plane, where the spokes
// lie, with the axle along z.
const Quat FaceSide = glm::angleAxis(glm::half_pi<float>(), Vec3(1, 0, 0));

// ---- Wheels

struct WheelDesign {
    int spokes; // 0 with disc
    bool disc;  // a solid aero disc
    // The wheel's outer radius is fixed, so a fatter section moves the rim inwards instead of
    // making the wheel bigger.
    float tyre; // the tyre's section radius
    Vec4 rim;   // rim and spokes
    Finish rimFinish;
    bool knobby;   // off-road tread blocks
    bool wire;     // thin crossed spokes
    bool glowRing; // a lit ring inside the rim
    Vec4 accent;   // hub, brake caliper, glow
};

// A row's position decides which ids get it, so moving rows changes the wheels of existing ids.
// The values follow the field order of WheelDesign. A count raised without a new row would leave a
// zeroed design, with no tyre section and no spokes.
const WheelDesign WheelDesigns[WheelDesignCount] = {
    {5, false, 0.07f, Rgb(0.78f, 0.79f, 0.82f), Finish::Metal, false, false, false, Rgb(0.85f, 0.2f, 0.15f)},
    {10, false, 0.065f, Rgb(0.86f, 0.87f, 0.9f), Finish::Chrome, false, true, false, Rgb(0.2f, 0.2f, 0.22f)},
    {6, false, 0.075f, Rgb(0.12f, 0.12f, 0.13f), Finish::Gloss, true, false, false, Rgb(0.95f, 0.62f, 0.1f)},
    {0, true, 0.062f, Rgb(0.1f, 0.1f, 0.12f), Finish::Gloss, false, false, false, Rgb(0.9f, 0.12f, 0.12f)},
    {8, false, 0.095f, Rgb(0.3f, 0.31f, 0.34f), Finish::Metal, true, false, false, Rgb(0.9f, 0.9f, 0.9f)},
    {6, false, 0.068f, Rgb(0.1f, 0.1f, 0.12f), Finish::Gloss, false, false, true, Rgb(0.15f, 0.95f, 1.0f)},
    {8, false, 0.068f, Rgb(1.0f, 0.76f, 0.25f), Finish::Chrome, false, false, false,
     Rgb(0.15f, 0.15f, 0.16f)},
    {5, false, 0.068f, Rgb(0.2f, 0.45f, 0.95f), Finish::Gloss, false, false, false, Rgb(1.0f, 0.85f, 0.2f)},
};

} // namespace

ModelMesh BuildWheelModel(int id) {
    const WheelDesign& d = WheelDesigns[DesignIndex(id, WheelDesignCount)];
    const float R = WheelModelRadius;
    const Vec4 rubber = Rgb(0.08f, 0.08f, 0.09f);
    ModelMesh m;
    // Puts the tyre's outer edge at R whatever its section: with 0.07 the tube's centre is at R -
    // 0.07.
    const float tyreCentre = R - d.tyre;
    m.Add(Finish::Matte, MB::Torus(tyreCentre, d.tyre, 26, 6, rubber), At(Vec3(0.0f), FaceSide));
    if (d.knobby) {
        const int knobs = 22;
        for (int i = 0; i < knobs; ++i) {
            float a = 2.0f * Pi * (i + 0.5f) / knobs;
            // Wide and narrow blocks take turns: a tyre of 0.075 gets 0.1125 for even i and 0.0825
            // for odd. The number of knobs is even, so the pattern closes without two alike side
            // by side.
            float w = d.tyre * (i % 2 ? 1.1f : 1.5f);
            // The turn of a - 90 degrees points the box's y outwards; the block at the very top
            // would need none.
            m.Add(Finish::Matte, MB::Box({0.05f, 0.03f, w}, rubber),
                  At(Vec3(std::cos(a), std::sin(a), 0.0f) * (R - 0.01f), AboutZ(a - 0.5f * Pi)));
        }
    }
    // For a tyre of 0.07 this is R - 0.126, while the tyre's inner edge is at R - 0.14. The rim's
    // section of 0.022 is therefore partly buried in the rubber and partly seen inside it.
    const float rimRadius = tyreCentre - d.tyre * 0.8f;
    m.Add(d.rimFinish, MB::Torus(rimRadius, 0.022f, 26, 4, d.rim), At(Vec3(0.0f), FaceSide));
    const float hub = 0.055f;
    m.Add(Finish::Metal, Disc(hub, 0.16f, 10, Rgb(0.55f, 0.56f, 0.6f)));
    // Narrower than the hub but 0.02 longer, so the accent shows as a cap on both ends.
    m.Add(Finish::Gloss, Disc(hub * 0.55f, 0.18f, 8, d.accent));
    // Brake disc on the outer side, with its caliper.
    m.Add(Finish::Chrome, Disc(0.14f, 0.012f, 16, Rgb(0.7f, 0.7f, 0.74f)), At({0, 0, 0.055f}));
    // About 0.141 from the axle, so it sits across the edge of the brake disc, whose radius is
    // 0.14.
    m.Add(Finish::Gloss, MB::Box({0.07f, 0.05f, 0.04f}, d.accent), At({-0.1f, 0.1f, 0.065f}, AboutZ(-0.8f)));
    if (d.disc) {
        m.Add(d.rimFinish, Disc(rimRadius, 0.05f, 20, d.rim));
        // The disc's faces are at 0.025 on either side, so rings at 0.027 are half sunk and stand
        // out as raised lines.
        for (float z : {0.027f, -0.027f})
            m.Add(Finish::Gloss, MB::Torus(rimRadius * 0.62f, 0.012f, 20, 3, d.accent),
                  At({0, 0, z}, FaceSide));
    }
    // With 0 spokes the body never runs, so the division by d.spokes is not reached for a disc
    // wheel.
    for (int i = 0; i < d.spokes; ++i) {
        // The quarter turn added puts spoke 0 straight up.
        float a = 2.0f * Pi * i / d.spokes + 0.5f * Pi;
        Vec3 dir(std::cos(a), std::sin(a), 0.0f);
        // Wire spokes leave the hub in turn from its two sides, shifted 0.03 along the tangent and
        // 0.05 along z, and meet the rim in its middle plane. With 10 spokes that is 5 a side. An
        // odd number would put two neighbours on the same side where the circle closes.
        if (d.wire) {
            Vec3 tangent(-dir.y, dir.x, 0.0f);
            float side = i % 2 ? 1.0f : -1.0f;
            m.Add(d.rimFinish, Tube(dir * hub + tangent * (0.03f * side) + Vec3(0, 0, 0.05f * side),
                                    dir * rimRadius, 0.006f, d.rim, 4));
        } else {
            float width = d.spokes <= 6 ? 0.05f : 0.032f;
            // Starts inside the hub, at 0.044 of its 0.055, and ends 0.01 past the rim's centre
            // line but within its 0.022 section, so both ends are hidden. The width above is 0.05
            // for 5 or 6 spokes and 0.032 for 8.
            m.Add(d.rimFinish, Bar(dir * (hub * 0.8f), dir * (rimRadius + 0.01f), width, 0.035f, d.rim));
        }
    }
    if (d.glowRing)
        for (float z : {0.03f, -0.03f})
            m.Add(Finish::Glow, MB::Torus(rimRadius - 0.03f, 0.01f, 26, 3, d.accent),
                  At({0, 0, z}, FaceSide));
    return m;
}

// ---- Helmets

namespace {

// Each value has its own case in BuildHelmetModel's switch, which has no default, so a value added
// here draws no art until it gets one.
enum class HelmetArt { Stripe, Flames, Skull, Plain, Tiger, Star, Checker, Crown };

struct HelmetDesign {
    Vec4 shell;
    Finish shellFinish;
    Vec4 trim; // stripes, peak, art
    Vec4 visor;
    bool offroad; // a peak and a jutting chin bar instead of a road chin
    HelmetArt art;
};

// Shape and art are chosen separately, so any art can go on a road or an off-road shell. As with
// the wheels, the row order decides which ids get which helmet.
const HelmetDesign HelmetDesigns[HelmetDesignCount] = {
    {Rgb(0.95f, 0.95f, 0.96f), Finish::Gloss, Rgb(0.85f, 0.12f, 0.12f), Rgb(0.06f, 0.08f, 0.12f), false,
     HelmetArt::Stripe},
    {Rgb(0.12f, 0.12f, 0.14f), Finish::Gloss, Rgb(1.0f, 0.5f, 0.08f), Rgb(0.08f, 0.06f, 0.05f), true,
     HelmetArt::Flames},
    {Rgb(0.08f, 0.08f, 0.09f), Finish::Matte, Rgb(0.93f, 0.91f, 0.86f), Rgb(0.12f, 0.02f, 0.02f), true,
     HelmetArt::Skull},
    {Rgb(0.82f, 0.84f, 0.88f), Finish::Chrome, Rgb(0.3f, 0.32f, 0.36f), Rgb(0.85f, 0.6f, 0.15f), false,
     HelmetArt::Plain},
    {Rgb(1.0f, 0.55f, 0.1f), Finish::Gloss, Rgb(0.07f, 0.07f, 0.08f), Rgb(0.05f, 0.06f, 0.08f), true,
     HelmetArt::Tiger},
    {Rgb(0.12f, 0.3f, 0.85f), Finish::Gloss, Rgb(1.0f, 0.85f, 0.2f), Rgb(0.05f, 0.07f, 0.12f), false,
     HelmetArt::Star},
    {Rgb(0.16f, 0.16f, 0.18f), Finish::Gloss, Rgb(0.85f, 0.1f, 0.1f), Rgb(0.1f, 0.12f, 0.14f), true,
     HelmetArt::Checker},
    {Rgb(0.95f, 0.72f, 0.2f), Finish::Chrome, Rgb(0.7f, 0.1f, 0.25f), Rgb(0.06f, 0.06f, 0.1f), false,
     HelmetArt::Crown},
};

// The shell's half sizes along x, y and z.
const Vec3 ShellSize{0.18f, 0.165f, 0.155f};

// A band over the shell in the x-y plane from angle a0 to a1, wide w across z, at side z: it follows
// the shell's curve there, standing a little proud of it.
MeshData ShellBand(float a0, float a1, float w, const Vec4& colour, float z = 0.0f) {
    // The share of the half width at which the band lies, and from it how much the shell's ellipse
    // has shrunk there. At z = 0.075, across is 0.48 and fit 0.875, so the half length of 0.18
    // becomes about 0.158.
    const float across = std::abs(z) / ShellSize.z;
    // Past the shell's side the root would be of a negative number, so fit is 0 there. The bands
    // below stay within 0.125 of the 0.155.
    const float fit = across < 1.0f ? std::sqrt(1.0f - across * across) : 0.0f;
    std::vector<Vec2> outline;
    const int steps = 8;
    // The outer edge from a0 to a1, 0.008 above the shell. Angle 0 is the front, half pi the crown
    // and pi the back.
    for (int i = 0; i <= steps; ++i) {
        float a = a0 + (a1 - a0) * i / steps;
        // The 0.02 added to y is the height at which BuildHelmetModel puts the shell's centre; the
        // two have to change together.
        outline.push_back(Vec2(std::cos(a) * (ShellSize.x * fit + 0.008f),
                               std::sin(a) * (ShellSize.y * fit + 0.008f) + 0.02f));
    }
    // The inner edge runs back from a1 to a0, so the 18 points form one closed loop that does not
    // cross itself. It lies 0.02 below the surface, which hides it in the shell.
    for (int i = steps; i >= 0; --i) {
        float a = a0 + (a1 - a0) * i / steps;
        outline.push_back(Vec2(std::cos(a) * (ShellSize.x * fit - 0.02f),
                               std::sin(a) * (ShellSize.y * fit - 0.02f) + 0.02f));
    }
    return Slab(outline, w, 0.006f, colour, z);
}

// A flat picture on the side of the shell (both sides), from an outline in x-y.
void SideArt(ModelMesh& m, Finish finish, const std::vector<Vec2>& outline, const Vec4& colour,
             float depth = 0.02f) {
    // The slab's middle is at 0.149, so with a depth of 0.02 its outer face is at 0.159, just past
    // the shell's 0.155. A greater depth makes a picture stand in front of another one at the same
    // place.
    for (float side : {1.0f, -1.0f})
        m.Add(finish, Slab(outline, depth, 0.004f, colour, side * (ShellSize.z - 0.006f)));
}

// Ten points 36 degrees apart, outer and inner in turn, with the first outer point straight up
// when turn is 0.
std::vector<Vec2> Star(Vec2 centre, float outer, float inner, float turn = 0.0f) {
    std::vector<Vec2> out;
    for (int i = 0; i < 10; ++i) {
        float a = turn + 0.5f * Pi + Pi * i / 5.0f;
        float r = i % 2 ? inner : outer;
        out.push_back(centre + Vec2(std::cos(a), std::sin(a)) * r);
    }
    return out;
}

} // namespace

ModelMesh BuildHelmetModel(int id) {
    const HelmetDesign& d = HelmetDesigns[DesignIndex(id, HelmetDesignCount)];
    ModelMesh m;
    // A unit sphere stretched to ShellSize, the same half sizes that ShellBand and SideArt reckon
    // with, so the art stays on the surface.
    m.Add(d.shellFinish, MB::Sphere(1.0f, 6, 12, d.shell),
          At({0, 0.02f, 0}, glm::identity<Quat>(), ShellSize));
    // The rim around the neck opening.
    m.Add(Finish::Matte, MB::Torus(0.12f, 0.03f, 12, 4, Rgb(0.1f, 0.1f, 0.11f)),
          At({-0.02f, -0.1f, 0}, AboutZ(0.25f), Vec3(1.1f, 1.0f, 1.0f)));
    // Visor: a dark glossy slab across the face opening.
    const std::vector<Vec2> visor = {
        {0.1f, 0.085f}, {0.19f, 0.055f}, {0.2f, -0.02f}, {0.15f, -0.045f}, {0.09f, -0.03f}};
    // Reaches x = 0.2 while the shell ends at 0.18, so the glass stands out at the front instead
    // of being buried.
    m.Add(Finish::Glass, Slab(visor, 0.25f, 0.02f, d.visor));
    if (d.offroad) {
        // Motocross peak over the eye port and a jutting chin bar.
        const std::vector<Vec2> peak = {
            {0.02f, 0.17f}, {0.27f, 0.13f}, {0.3f, 0.1f}, {0.26f, 0.095f}, {0.05f, 0.13f}};
        m.Add(Finish::Gloss, Slab(peak, 0.26f, 0.012f, d.trim));
        const std::vector<Vec2> chin = {
            {0.08f, -0.04f}, {0.2f, -0.05f}, {0.25f, -0.11f}, {0.2f, -0.15f}, {0.06f, -0.13f}};
        m.Add(d.shellFinish, Slab(chin, 0.2f, 0.03f, d.shell));
        m.Add(Finish::Metal, Slab({{0.2f, -0.07f}, {0.245f, -0.105f}, {0.21f, -0.13f}}, 0.1f, 0.01f,
                                  Rgb(0.3f, 0.3f, 0.32f)));
    } else {
        const std::vector<Vec2> chin = {
            {0.06f, -0.03f}, {0.155f, -0.045f}, {0.17f, -0.085f}, {0.12f, -0.135f}, {0.02f, -0.145f}};
        m.Add(d.shellFinish, Slab(chin, 0.25f, 0.04f, d.shell));
    }
    switch (d.art) {
    case HelmetArt::Stripe:
        // Two bands 0.03 wide, leaving a gap of 0.04 between them down the middle.
        for (float z : {-0.035f, 0.035f})
            m.Add(Finish::Gloss, ShellBand(0.35f, 2.9f, 0.03f, d.trim, z));
        break;
    case HelmetArt::Flames:
        SideArt(m, Finish::Gloss,
                {{0.1f, -0.06f},
                 {0.02f, 0.05f},
                 {-0.02f, -0.01f},
                 {-0.07f, 0.08f},
                 {-0.09f, 0.0f},
                 {-0.15f, 0.05f},
                 {-0.14f, -0.07f}},
                d.trim);
        // Drawn 0.024 deep over the 0.02 of the flames beneath, so it stands 0.002 in front of
        // them and the two faces do not flicker. The skull's dark shapes do the same.
        SideArt(m, Finish::Glow, {{0.06f, -0.06f}, {0.0f, 0.01f}, {-0.04f, -0.02f}, {-0.1f, -0.06f}},
                Rgb(1.0f, 0.85f, 0.2f), 0.024f);
        break;
    case HelmetArt::Skull: {
        SideArt(m, Finish::Gloss,
                {{0.08f, 0.06f},
                 {0.02f, 0.1f},
                 {-0.06f, 0.08f},
                 {-0.08f, 0.0f},
                 {-0.03f, -0.07f},
                 {0.05f, -0.07f}},
                d.trim);
        SideArt(m, Finish::Matte, {{0.03f, 0.04f}, {0.0f, 0.055f}, {-0.025f, 0.035f}, {0.0f, 0.01f}},
                Rgb(0.05f, 0.05f, 0.05f), 0.024f);
        SideArt(m, Finish::Matte, {{-0.035f, -0.02f}, {-0.02f, -0.045f}, {0.02f, -0.045f}, {0.01f, -0.02f}},
                Rgb(0.05f, 0.05f, 0.05f), 0.024f);
        break;
    }
    case HelmetArt::Plain:
        for (float z : {-0.03f, 0.03f})
            m.Add(Finish::Gloss, ShellBand(0.6f, 2.8f, 0.022f, d.trim, z));
        break;
    case HelmetArt::Tiger:
        // Stripes sweeping back over the crown, shorter towards the sides.
        for (int i = 0; i < 4; ++i)
            for (float side : {1.0f, -1.0f}) {
                // The rows lie at 0.035, 0.065, 0.095 and 0.125 on each side. At 0.022 wide they
                // leave 0.008 of shell between them.
                const float z = side * (0.035f + 0.03f * i);
                // Row 0 runs from 1.0 to 1.5 and row 3 from 1.9 to 2.16, so the outer rows start
                // further back and are shorter. A second piece of 0.25 follows each after a gap of
                // 0.3.
                const float start = 1.0f + 0.3f * i, length = 0.5f - 0.08f * i;
                m.Add(Finish::Gloss, ShellBand(start, start + length, 0.022f, d.trim, z));
                m.Add(Finish::Gloss,
                      ShellBand(start + length + 0.3f, start + length + 0.55f, 0.022f, d.trim, z));
            }
        break;
    case HelmetArt::Star:
        SideArt(m, Finish::Gloss, Star({-0.02f, 0.03f}, 0.075f, 0.032f), d.trim);
        m.Add(Finish::Gloss, ShellBand(0.4f, 2.8f, 0.025f, Rgb(0.95f, 0.95f, 0.96f)));
        break;
    case HelmetArt::Checker:
        for (int i = 0; i < 7; ++i)
            for (float z : {-0.03f, 0.03f})
                if ((i % 2 == 0) == (z > 0.0f))
                    m.Add(Finish::Gloss, ShellBand(0.5f + 0.32f * i, 0.5f + 0.32f * (i + 1), 0.06f,
                                                   Rgb(0.95f, 0.95f, 0.96f), z));
        // The lines cover 0.069 to 0.081 on each side, just clear of the squares, which end at
        // 0.06.
        m.Add(Finish::Gloss, ShellBand(0.3f, 2.95f, 0.012f, d.trim, 0.075f));
        m.Add(Finish::Gloss, ShellBand(0.3f, 2.95f, 0.012f, d.trim, -0.075f));
        break;
    case HelmetArt::Crown:
        for (int i = 0; i < 5; ++i) {
            float a = 2.0f * Pi * i / 5.0f;
            // The shell's surface 0.07 in front of its centre is at 0.02 + 0.165 * sqrt(1 - (0.07
            // / 0.18)^2), about 0.172, so spikes based at 0.17 stand on it without a gap.
            Vec3 base(std::cos(a) * 0.07f, 0.17f, std::sin(a) * 0.07f);
            m.Add(Finish::Chrome, MB::Cylinder(0.025f, 0.07f, 4, d.shell, 0.0f),
                  At(base + Vec3(0, 0.03f, 0)));
            m.Add(Finish::Gloss, MB::Sphere(0.014f, 2, 4, d.trim), At(base + Vec3(0, 0.07f, 0)));
        }
        m.Add(Finish::Gloss, ShellBand(0.5f, 2.6f, 0.03f, d.trim));
        break;
    }
    return m;
}

// ---- Riders

namespace {

struct CharacterDesign {
    Vec4 suit;   // jersey and sleeves
    Vec4 second; // panels, pads and the trousers' stripe
    Vec4 pants;
    Vec4 gear; // gloves and boots
    Vec4 skin;
    Vec4 hair;
};

const CharacterDesign CharacterDesigns[CharacterDesignCount] = {
    {Rgb(0.85f, 0.14f, 0.12f), Rgb(0.96f, 0.96f, 0.96f), Rgb(0.16f, 0.16f, 0.19f), Rgb(0.1f, 0.1f, 0.11f),
     Rgb(0.96f, 0.78f, 0.64f), Rgb(0.36f, 0.22f, 0.12f)},
    {Rgb(0.14f, 0.42f, 0.9f), Rgb(0.98f, 0.98f, 0.98f), Rgb(0.92f, 0.93f, 0.95f), Rgb(0.12f, 0.18f, 0.35f),
     Rgb(0.98f, 0.84f, 0.72f), Rgb(0.95f, 0.8f, 0.4f)},
    {Rgb(0.18f, 0.68f, 0.3f), Rgb(0.08f, 0.08f, 0.09f), Rgb(0.12f, 0.12f, 0.13f), Rgb(1.0f, 0.82f, 0.12f),
     Rgb(0.45f, 0.28f, 0.18f), Rgb(0.06f, 0.05f, 0.05f)},
    {Rgb(0.55f, 0.22f, 0.8f), Rgb(1.0f, 0.45f, 0.7f), Rgb(0.2f, 0.12f, 0.3f), Rgb(0.1f, 0.1f, 0.11f),
     Rgb(0.78f, 0.58f, 0.44f), Rgb(0.1f, 0.06f, 0.05f)},
    {Rgb(0.98f, 0.5f, 0.08f), Rgb(0.3f, 0.3f, 0.33f), Rgb(0.26f, 0.26f, 0.29f), Rgb(0.45f, 0.45f, 0.48f),
     Rgb(0.88f, 0.66f, 0.5f), Rgb(0.72f, 0.25f, 0.1f)},
    {Rgb(0.95f, 0.96f, 0.97f), Rgb(0.1f, 0.7f, 0.72f), Rgb(0.12f, 0.45f, 0.5f), Rgb(0.1f, 0.6f, 0.62f),
     Rgb(0.97f, 0.82f, 0.7f), Rgb(0.12f, 0.1f, 0.14f)},
};

using packages::bike::Bone;

// A limb capsule along x with its length between the joints.
MeshData Limb(float length, float radius, const Vec4& colour, float z) {
    // The quarter turn takes the capsule's y axis to x. It is made 1.4 radii longer than the
    // distance between the joints, so neighbouring limbs overlap where they bend: 0.3 with a
    // radius of 0.055 gives 0.377.
    MeshData out;
    out.Append(MB::Capsule(radius, length + 2.0f * radius * 0.7f, 2, 7, colour),
               At({0, 0, z}, AboutZ(-0.5f * Pi)));
    return out;
}

} // namespace

// The array is indexed by the value of Bone, so its size and order depend on that enum. Along a
// limb, x runs from -L/2 at the joint nearer the body to +L/2 at the far one, and lengths come
// from the seated pose.
std::array<ModelMesh, 10> BuildCharacterModel(int id) {
    const CharacterDesign& d = CharacterDesigns[DesignIndex(id, CharacterDesignCount)];
    // Riders are built for the reference wheel base. The fit to another bike is a scale applied
    // where the rider is spawned, not here.
    const float wb = packages::bike::ReferenceWheelBase;
    auto placed = [wb](Bone b) { return packages::bike::SeatedBone(b, wb); };
    std::array<ModelMesh, 10> bones;
    auto at = [&bones](Bone b) -> ModelMesh& { return bones[static_cast<int>(b)]; };

    // Torso: local +x up the back towards the shoulders, +y the back, -y the chest.
    {
        ModelMesh& m = at(Bone::Torso);
        const float L = placed(Bone::Torso).length;
        // Torso points are given from its ends, -h at the hips and +h at the shoulders, so the
        // parts stay at those ends if the seated pose changes the length.
        const float h = 0.5f * L;
        const std::vector<Vec2> side = {{-h - 0.02f, -0.1f}, {-h + 0.02f, 0.12f}, {h - 0.02f, 0.14f},
                                        {h + 0.05f, 0.06f},  {h + 0.03f, -0.1f},  {h - 0.12f, -0.14f},
                                        {-h + 0.08f, -0.12f}};
        m.Add(Finish::Gloss, Slab(side, 0.34f, 0.05f, d.suit));
        // Chest panel and a number board on the back.
        m.Add(Finish::Gloss,
              Slab({{-h + 0.12f, -0.1f}, {h - 0.14f, -0.13f}, {h - 0.1f, -0.09f}, {-h + 0.14f, -0.06f}}, 0.3f,
                   0.02f, d.second, 0.0f));
        m.Add(Finish::Gloss,
              Slab({{-h + 0.14f, 0.1f}, {h - 0.1f, 0.13f}, {h - 0.12f, 0.155f}, {-h + 0.16f, 0.135f}}, 0.22f,
                   0.015f, d.second));
        // Side stripes down the flanks.
        for (float z : {0.172f, -0.172f})
            m.Add(Finish::Gloss, Bar({-h + 0.04f, 0.0f, z}, {h - 0.02f, 0.02f, z}, 0.05f, 0.012f, d.second));
        // Belt and the hips' seat of the trousers.
        m.Add(Finish::Matte,
              Slab({{-h - 0.03f, -0.11f}, {-h + 0.02f, 0.13f}, {-h + 0.09f, 0.135f}, {-h + 0.07f, -0.12f}},
                   0.33f, 0.03f, d.pants));
        // Collar and neck.
        m.Add(Finish::Matte, Limb(0.06f, 0.055f, d.gear, 0.0f), At({h + 0.02f, 0.01f, 0}));
    }
    // Head: local +x forward (the head keeps the bike's angle).
    {
        ModelMesh& m = at(Bone::Head);
        m.Add(Finish::Matte, MB::Sphere(0.115f, 5, 9, d.skin),
              At({0, 0, 0}, glm::identity<Quat>(), {1.0f, 1.05f, 0.95f}));
        // Slightly larger than the head but moved back and up, so it covers the crown and leaves
        // the face free: the hair ends at x = 0.095 in front, the skin at 0.115.
        m.Add(Finish::Matte, MB::Sphere(0.12f, 5, 9, d.hair),
              At({-0.025f, 0.03f, 0}, glm::identity<Quat>(), {1.0f, 0.95f, 0.98f}));
        m.Add(Finish::Matte, Limb(0.08f, 0.05f, d.skin, 0.0f), At({-0.05f, -0.1f, 0}, AboutZ(1.2f)));
        for (float z : {0.04f, -0.04f})
            m.Add(Finish::Gloss, MB::Sphere(0.014f, 2, 5, Rgb(0.05f, 0.05f, 0.06f)), At({0.105f, 0.02f, z}));
    }
    // The left side is +z. Each offset across the body is multiplied by side and built into the
    // mesh, so one set of numbers gives both halves.
    for (float side : {1.0f, -1.0f}) {
        const bool left = side > 0.0f;
        const Bone upperArm = left ? Bone::LeftUpperArm : Bone::RightUpperArm;
        const Bone lowerArm = left ? Bone::LeftLowerArm : Bone::RightLowerArm;
        const Bone upperLeg = left ? Bone::LeftUpperLeg : Bone::RightUpperLeg;
        const Bone lowerLeg = left ? Bone::LeftLowerLeg : Bone::RightLowerLeg;
        {
            ModelMesh& m = at(upperArm);
            float L = placed(upperArm).length;
            m.Add(Finish::Gloss, Limb(L, 0.055f, d.suit, 0.2f * side));
            // The shoulder pad, close to the arm's body end at -L/2.
            m.Add(Finish::Gloss, MB::Sphere(0.07f, 3, 7, d.second),
                  At({-0.5f * L + 0.02f, 0.0f, 0.2f * side}));
        }
        {
            ModelMesh& m = at(lowerArm);
            float L = placed(lowerArm).length;
            m.Add(Finish::Gloss, Limb(L, 0.048f, d.suit, 0.24f * side));
            m.Add(Finish::Gloss, Bar({-0.5f * L, 0.0f, 0.24f * side}, {-0.5f * L + 0.06f, 0.0f, 0.24f * side},
                                     0.11f, 0.11f, d.second));
            // The glove is centred 0.02 past the wrist, so it covers the sleeve's rounded end.
            m.Add(Finish::Matte, MB::Box({0.1f, 0.075f, 0.085f}, d.gear),
                  At({0.5f * L + 0.02f, 0.0f, 0.25f * side}));
        }
        {
            ModelMesh& m = at(upperLeg);
            float L = placed(upperLeg).length;
            m.Add(Finish::Matte, Limb(L, 0.078f, d.pants, 0.12f * side));
            // Both parts of the offset carry side, so the stripe is on the outside of either leg.
            // At 0.19 from the middle it lies close to the surface of a thigh centred at 0.12 with
            // a radius of 0.078.
            m.Add(Finish::Gloss,
                  Bar({-0.5f * L + 0.06f, 0.03f, 0.12f * side + 0.07f * side},
                      {0.5f * L - 0.04f, 0.03f, 0.12f * side + 0.07f * side}, 0.05f, 0.012f, d.second));
            m.Add(Finish::Gloss, MB::Sphere(0.075f, 3, 6, d.second), At({0.5f * L, 0.02f, 0.13f * side}));
        }
        {
            ModelMesh& m = at(lowerLeg);
            const packages::bike::BonePlacement p = placed(lowerLeg);
            float L = p.length;
            // Covers the shin from -0.5 L to 0.1 L. The boot's shaft starts at 0, so the trouser
            // leg ends inside it.
            m.Add(Finish::Matte, Limb(L * 0.6f, 0.062f, d.pants, 0.15f * side), At({-0.2f * L, 0, 0}));
            // Boot: the shaft along the shin, the toe pointing forward along the bike.
            m.Add(Finish::Gloss, Bar({0.0f, 0.0f, 0.15f * side}, {0.5f * L + 0.02f, 0.0f, 0.15f * side},
                                     0.15f, 0.13f, d.gear));
            // The bike's forward direction seen from the shin's frame, found by turning +x back by
            // the bone's angle. For a shin pointing straight down, at -90 degrees, it is (0, 1),
            // the bone's +y.
            Vec2 forward(std::cos(-p.angle), std::sin(-p.angle));
            Vec3 heel(0.5f * L, 0.0f, 0.15f * side);
            m.Add(Finish::Gloss, Bar(heel - Vec3(forward * 0.04f, 0), heel + Vec3(forward * 0.14f, 0), 0.08f,
                                     0.12f, d.gear));
            // (forward.y, -forward.x) is forward turned a quarter clockwise, which is down for the
            // bike; with forward (0, 1) it is (1, 0), on along the shin. The sole lies 0.045 that
            // way and sticks out 0.01 past the boot at heel and toe.
            m.Add(Finish::Matte, Bar(heel + Vec3(Vec2(forward.y, -forward.x) * 0.045f - forward * 0.05f, 0),
                                     heel + Vec3(Vec2(forward.y, -forward.x) * 0.045f + forward * 0.15f, 0),
                                     0.025f, 0.13f, Rgb(0.06f, 0.06f, 0.06f)));
            // The shaft is 0.13 across, so its side is 0.065 out. A strip 0.01 thick centred at
            // 0.066 stands 0.006 proud of it.
            m.Add(Finish::Metal,
                  Bar({0.05f, 0.0f, 0.15f * side + 0.066f * side}, {0.2f, 0.0f, 0.15f * side + 0.066f * side},
                      0.03f, 0.01f, Rgb(0.7f, 0.7f, 0.72f)));
        }
    }
    return bones;
}

} // namespace game
