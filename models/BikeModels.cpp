/*
 * Builds the mesh model of a motorbike in one of eight styles from a bike id and its config.
 * BuildBikeModel picks the style and hands a Builder to one Build function, which assembles the
 * bike from panels, tubes and ready-made parts such as forks, shocks and exhausts. The Builder's
 * constructor first fixes the axles and the scale; every part then lands in model.body, except
 * stripes, which go to model.decal. In the shared axes x points forward, y up and z across the
 * bike, with the origin midway between the axles. Order matters for the steering: Fork records the
 * head position that Bars starts from.
 */
#include "models/BikeModels.h"

#include "engine/render/MeshBuilder.h"
#include "packages/bike/BikeConfig.h"
#include "packages/bike/RiderRagdoll.h"

#include <cmath>

namespace game {

using engine::MeshData;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
namespace MB = engine::MeshBuilder;
using namespace Shape;

namespace {

const Vec4 Black = Rgb(0.07f, 0.07f, 0.08f);
const Vec4 Rubber = Rgb(0.05f, 0.05f, 0.055f);
const Vec4 Alloy = Rgb(0.72f, 0.73f, 0.76f);
const Vec4 DarkMetal = Rgb(0.22f, 0.22f, 0.25f);
const Vec4 Steel = Rgb(0.5f, 0.51f, 0.55f);
const Vec4 White = Rgb(0.94f, 0.94f, 0.95f);
const Vec4 Lamp = Rgb(1.0f, 0.96f, 0.82f);
const Vec4 TailLamp = Rgb(1.0f, 0.12f, 0.1f);

// Builds one bike: points are authored for the reference bike (wheel base 1.45) and scaled to
// this one; the axles are exact, so fork and swing arm always meet the wheels.
class Builder {
public:
    // Axles come straight from the config, while s carries the authored shapes over to this wheel
    // base. With a wheel base of 1.45, s is 1 and the axles sit at x = 0.725 and -0.725. The
    // config is held by reference, so it must outlive the builder.
    Builder(const packages::bike::BikeConfig& c) : config(c) {
        s = c.wheelBase / packages::bike::ReferenceWheelBase;
        // The axles hang below the origin by half the chassis height plus 0.6 of the wheel radius.
        // For a height of 0.4 and a radius of 0.3 that gives -0.2 - 0.18 = -0.38.
        const float axleY = -0.5f * c.chassisHeight - 0.6f * c.wheelRadius;
        model.frontAxle = {0.5f * c.wheelBase, axleY};
        model.rearAxle = {-0.5f * c.wheelBase, axleY};
        model.wheelRadius = c.wheelRadius;
        // Height of the model's origin above the ground when the wheels touch it: with a radius of
        // 0.3 and axles at -0.38 it is 0.68.
        model.rideHeight = c.wheelRadius - axleY;
    }

    // A point of the reference bike, scaled.
    Vec2 P(float x, float y) const { return Vec2(x, y) * s; }
    // Only x and y scale; z stays as authored. A longer bike therefore gets longer but no wider,
    // and the side offsets of pipes and covers keep matching the panel depths, which are not
    // scaled either.
    Vec3 P3(float x, float y, float z) const { return Vec3(x * s, y * s, z); }
    // Points near the wheels, relative to their axles.
    Vec2 F(float x, float y) const { return model.frontAxle + Vec2(x, y) * s; }
    // Adds the scaled offset to the exact axle, so a part given this way follows the wheel when
    // chassis height or wheel radius moves the axle. A point from P would stay with the body
    // instead.
    Vec2 R(float x, float y) const { return model.rearAxle + Vec2(x, y) * s; }
    // Outlines passed to Panel, Painted and Pair must already be scaled, because those methods
    // take points as they are. Use this for literal lists; points from P, F or R are scaled
    // already and must not go through it again.
    std::vector<Vec2> Scaled(std::initializer_list<Vec2> pts) const {
        std::vector<Vec2> out;
        for (Vec2 p : pts)
            out.push_back(p * s);
        return out;
    }

    void Add(Finish f, const MeshData& m, const engine::Mat4& at = engine::Mat4(1.0f)) {
        model.body.Add(f, m, at);
    }
    void Panel(Finish f, const std::vector<Vec2>& outline, float depth, float bevel, const Vec4& colour,
               float z = 0.0f) {
        Add(f, Slab(outline, depth, bevel, colour, z));
    }
    // Painted parts get White as their colour in every style, so the choice of paint is not made
    // by the Build functions; they choose only the trim and the accent.
    void Painted(const std::vector<Vec2>& outline, float depth, float bevel, float z = 0.0f) {
        Panel(Finish::Paint, outline, depth, bevel, White, z);
    }
    // Both sides of the bike, mirrored across z.
    void Pair(Finish f, const std::vector<Vec2>& outline, float depth, float bevel, const Vec4& colour,
              float z) {
        Panel(f, outline, depth, bevel, colour, z);
        Panel(f, outline, depth, bevel, colour, -z);
    }
    void TubeAt(Finish f, Vec3 a, Vec3 b, float r, const Vec4& colour, int segments = 6) {
        Add(f, Tube(a, b, r, colour, segments));
    }
    void TubeXY(Finish f, Vec2 a, Vec2 b, float z, float r, const Vec4& colour, int segments = 6) {
        TubeAt(f, Vec3(a, z), Vec3(b, z), r, colour, segments);
    }
    // A decal stripe from a to b on both flanks of a panel of this depth.
    void Stripe(Vec2 a, Vec2 b, float width, float panelDepth) {
        // The stripe is laid 0.003 outside each face, so it does not share a plane with the panel.
        // For the dirt bike's 0.38 deep tank it lies at z = 0.193 and -0.193. This assumes a panel
        // centred on z = 0, and panelDepth has to be changed together with the depth of the panel
        // beneath.
        for (float side : {1.0f, -1.0f})
            model.decal.Append(Bar(Vec3(a, side * (0.5f * panelDepth + 0.003f)),
                                   Vec3(b, side * (0.5f * panelDepth + 0.003f)), width, 0.01f, White));
    }

    // Fork from the front axle to the steering head top, with triple clamps.
    void Fork(Vec2 top, float spread, float slider, const Vec4& sliderColour, float legRadius = 0.024f) {
        // The legs follow the line from the axle to top, so the rake is set only by where the
        // caller puts top. The two points must differ, since normalizing a zero vector gives no
        // direction.
        Vec2 f = model.frontAxle;
        Vec2 u = glm::normalize(top - f);
        float len = glm::length(top - f);
        // Each leg is two tubes meeting at the fraction slider of its length. With 0.55 the thick
        // lower tube, 1.45 times the leg radius, covers the first 55 percent and the chrome one
        // the rest. The lower tube also starts 0.03 beyond the axle, so the axle passes through it
        // rather than its end.
        for (float z : {spread, -spread}) {
            TubeXY(Finish::Gloss, f - u * 0.03f, f + u * (len * slider), z, legRadius * 1.45f, sliderColour,
                   7);
            TubeXY(Finish::Chrome, f + u * (len * slider), top, z, legRadius, Alloy, 7);
        }
        TubeAt(Finish::Metal, Vec3(f, -spread - 0.02f), Vec3(f, spread + 0.02f), 0.016f, Steel);
        // Two clamps, one at the head and one 0.13 down the legs. A box stands upright by default,
        // so the leg's angle less a quarter turn tilts it to match; a vertical leg would need no
        // turn.
        for (float t : {0.0f, 0.13f}) {
            Vec2 c = top - u * t;
            Add(Finish::Metal, MB::Box({0.07f, 0.035f, 2.0f * spread + 0.08f}, DarkMetal),
                At(Vec3(c, 0), AboutZ(std::atan2(u.y, u.x) - 0.5f * Pi)));
        }
        // Bars reads this position, so every style must call Fork first. Otherwise the handlebar
        // mounts would start at the model's origin.
        forkTop = top;
        forkDir = u;
    }
    // Handlebar through the rider's hands, on risers from the fork top (tall ones rise first, then
    // sweep back to the hands).
    void Bars(float width, const Vec4& colour, float rise = 0.0f) {
        // The hand point is the same reference point for every style, so a changed fork head moves
        // the mounts but not the grips. Move it only together with the rider's pose.
        Vec2 hand = P(0.42f, 0.5f);
        // The rise is not scaled. On the chopper at scale 1 the head is at y = 0.42, so a rise of
        // 0.1 puts the mount at 0.52, and the bars then run slightly down to the hands at 0.5.
        // With no rise the mount is the fork top, and the riser is skipped because it would have
        // no length.
        Vec2 mount = forkTop + Vec2(0.0f, rise);
        for (float z : {0.07f, -0.07f}) {
            if (rise > 0.0f)
                TubeXY(Finish::Chrome, forkTop, mount, z, 0.016f, Alloy);
            TubeXY(Finish::Metal, mount, Vec2(hand.x - 0.02f, hand.y), z, 0.016f, DarkMetal);
        }
        TubeAt(Finish::Chrome, Vec3(hand, -width), Vec3(hand, width), 0.014f, colour);
        // The width is half the span of the bar. For 0.3 the grip on the positive side covers z
        // from 0.19 to 0.312, ending just past the bar, and its lever runs inward from 0.267 to
        // 0.212. The sign of in mirrors both for the other hand.
        for (float z : {width, -width}) {
            float in = z > 0 ? -0.11f : 0.11f;
            TubeAt(Finish::Matte, Vec3(hand, z + in), Vec3(hand, z + (z > 0 ? 0.012f : -0.012f)), 0.024f,
                   Rubber);
            // Levers in front of the grips.
            Add(Finish::Metal, Bar(Vec3(hand + Vec2(0.02f, 0.0f), z + in * 0.3f),
                                   Vec3(hand + Vec2(0.1f, -0.02f), z + in * 0.8f), 0.012f, 0.02f, Alloy));
        }
    }
    // The pivot is a finished model point, already scaled, and the arms run from it to the exact
    // rear axle. The method also adds the axle itself, so a style that does not call it has to
    // draw its own.
    void SwingArm(Vec2 pivot, const Vec4& colour, Finish finish = Finish::Metal, bool oneSided = false) {
        Vec2 r = model.rearAxle;
        for (float z : {0.1f, -0.1f}) {
            // A one-sided arm keeps only the beam at z = 0.1. The chain and sprocket further down
            // are left out as well.
            if (oneSided && z < 0)
                continue;
            Add(finish, Bar(Vec3(pivot, z), Vec3(r, z), 0.06f, 0.035f, colour));
        }
        TubeAt(Finish::Metal, Vec3(r, -0.12f), Vec3(r, 0.12f), 0.016f, Steel);
        TubeAt(Finish::Metal, Vec3(pivot, -0.12f), Vec3(pivot, 0.12f), 0.025f, DarkMetal);
        // Chain and sprocket on the far side.
        if (!oneSided) {
            TubeXY(Finish::Metal, pivot + Vec2(0.04f, 0.02f), r + Vec2(0.0f, 0.06f), -0.125f, 0.008f,
                   DarkMetal, 4);
            TubeXY(Finish::Metal, pivot + Vec2(0.04f, -0.03f), r - Vec2(0.0f, 0.06f), -0.125f, 0.008f,
                   DarkMetal, 4);
            Add(Finish::Metal, Disc(0.08f * s, 0.01f, 12, DarkMetal), At(Vec3(r, -0.125f)));
        }
    }
    void Shock(Vec2 top, Vec2 bottom, float z, const Vec4& spring) {
        TubeXY(Finish::Chrome, top, bottom, z, 0.014f, Alloy);
        Vec2 d = bottom - top;
        // Six coils sit at 25 to 75 percent of the way from top to bottom, in steps of 10 percent.
        // Their number is fixed, so a longer shock spreads them apart, and the bare rod shows at
        // both ends.
        for (int i = 1; i < 7; ++i) {
            Vec2 c = top + d * (0.15f + 0.1f * i);
            Add(Finish::Gloss, MB::Torus(0.03f, 0.008f, 8, 3, spring),
                At(Vec3(c, z), AboutZ(std::atan2(d.y, d.x) - 0.5f * Pi)));
        }
    }
    // The foot point is the same for every style that calls this, like the hand point in Bars.
    // Each peg is built at z = 0.11 and then shifted 0.07 outward, which puts it at 0.18 on its
    // side.
    void Pegs() {
        Vec2 foot = P(-0.02f, -0.1f);
        for (float z : {1.0f, -1.0f})
            Add(Finish::Metal,
                Bar(Vec3(foot + Vec2(-0.03f, -0.02f), 0.11f * z), Vec3(foot + Vec2(0.03f, -0.02f), 0.11f * z),
                    0.03f, 0.14f, Alloy),
                At(Vec3(0, 0, 0.07f * z)));
    }
    // A cylinder with cooling fins along axis from base, n fins.
    void Fins(Vec2 base, Vec2 axis, int n, float width, float depth, const Vec4& colour, float z = 0.0f) {
        // The axis gives both direction and height, so it must not be zero. Each fin fills 55
        // percent of its step and leaves a gap above and below. An axis 0.24 long with 6 fins has
        // steps of 0.04, fins 0.022 thick and the first centre 0.02 from the base.
        Vec2 u = glm::normalize(axis);
        float step = glm::length(axis) / n;
        for (int i = 0; i < n; ++i) {
            Vec2 c = base + u * (step * (i + 0.5f));
            Add(Finish::Metal, MB::Box({width, step * 0.55f, depth}, colour),
                At(Vec3(c, z), AboutZ(std::atan2(u.y, u.x) - 0.5f * Pi)));
        }
        // A solid core at 70 percent of the fins' width and depth runs the full height, so the
        // gaps between the fins show dark metal instead of daylight.
        Add(Finish::Metal, MB::Box({width * 0.7f, glm::length(axis), depth * 0.7f}, DarkMetal),
            At(Vec3(base + axis * 0.5f, z), AboutZ(std::atan2(u.y, u.x) - 0.5f * Pi)));
    }
    void Headlight(Vec2 at, float radius, float facing, const Vec4& bezel,
                   Finish bezelFinish = Finish::Chrome) {
        // The facing is an angle in radians from straight ahead, positive upward: 0.1 tilts the
        // lamp up by about 6 degrees. The glowing lens is moved 0.045 along the same direction, so
        // it stays at the front of the bezel at any tilt.
        engine::Quat q = AboutZ(facing - 0.5f * Pi);
        Add(bezelFinish, MB::Cylinder(radius, 0.08f, 10, bezel, radius * 0.8f), At(Vec3(at, 0), q));
        Add(Finish::Glow, MB::Cylinder(radius * 0.8f, 0.02f, 10, Lamp),
            At(Vec3(at + Vec2(std::cos(facing), std::sin(facing)) * 0.045f, 0), q));
    }
    void TailLight(Vec2 at, float size) {
        Add(Finish::Glow, MB::Box({0.03f, size, size * 1.6f}, TailLamp), At(Vec3(at, 0)));
    }
    // The frame as tubes through points, at z (and mirrored when z is not 0).
    void Frame(const std::vector<Vec2>& pts, float z, float r, const Vec4& colour) {
        // Comparing i + 1 with the size, rather than i with size - 1, keeps an empty list from
        // wrapping the unsigned count around. A list of no points or one point draws nothing.
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            TubeXY(Finish::Gloss, pts[i], pts[i + 1], z, r, colour);
            if (z != 0.0f)
                TubeXY(Finish::Gloss, pts[i], pts[i + 1], -z, r, colour);
        }
    }
    // The pipe and the can are separate parts and nothing joins them here, so the caller has to
    // start the can near the last path point. The can needs some length, because its direction
    // also places the tip.
    void Exhaust(const std::vector<Vec3>& path, float r, Vec3 canFrom, Vec3 canTo, float canR,
                 Finish canFinish, const Vec4& canColour) {
        for (size_t i = 0; i + 1 < path.size(); ++i)
            TubeAt(Finish::Chrome, path[i], path[i + 1], r, Alloy, 6);
        TubeAt(canFinish, canFrom, canTo, canR, canColour, 8);
        Vec3 d = glm::normalize(canTo - canFrom);
        TubeAt(Finish::Chrome, canTo, canTo + d * 0.03f, canR * 0.75f, Alloy, 8);
        // The dark plug ends 0.035 past the can and the chrome tip at 0.03, so the plug stands
        // 0.005 proud and reads as the opening of the pipe.
        TubeAt(Finish::Matte, canTo + d * 0.02f, canTo + d * 0.035f, canR * 0.4f, Rubber, 6);
    }

    // Moves the model out, so the builder is spent afterwards and this must be the last call on
    // it.
    BikeModel Finish_() { return std::move(model); }

    const packages::bike::BikeConfig& config;
    float s = 1.0f;
    BikeModel model;
    Vec2 forkTop{0.0f};
    Vec2 forkDir{0.0f, 1.0f};
};

// Dirt and enduro share frame, engine, tank and seat; the flag changes the colours, the front end
// and the exhaust. An edit outside the branches below therefore changes both bikes.
void BuildDirt(Builder& b, bool enduro) {
    const Vec4 plastic = enduro ? Black : White;
    const Vec4 frame = enduro ? Rgb(0.2f, 0.2f, 0.22f) : Rgb(0.75f, 0.76f, 0.8f);
    b.model.accent = plastic;
    Vec2 top = b.P(0.33f, 0.36f), pivot = b.P(-0.12f, -0.16f);
    b.Frame({top, b.P(0.2f, -0.28f), b.P(-0.05f, -0.38f), pivot}, 0.0f, 0.022f, frame);
    b.Frame({top, b.P(-0.1f, 0.1f), pivot}, 0.05f, 0.02f, frame);
    b.Frame({b.P(-0.1f, 0.1f), b.P(-0.7f, 0.12f)}, 0.06f, 0.014f, frame);
    b.Fork(top, 0.085f, 0.55f, enduro ? Rgb(0.15f, 0.15f, 0.17f) : Rgb(0.95f, 0.68f, 0.18f));
    b.Bars(0.3f, DarkMetal);
    b.SwingArm(pivot, Alloy);
    b.Shock(b.P(-0.14f, 0.1f), b.P(-0.3f, -0.15f), 0.0f,
            enduro ? Rgb(0.95f, 0.45f, 0.1f) : Rgb(0.95f, 0.8f, 0.15f));
    b.Pegs();
    // Single cylinder engine: crankcase and a finned barrel leaning forward.
    b.Panel(Finish::Metal,
            b.Scaled({{-0.16f, -0.1f}, {0.14f, -0.12f}, {0.18f, -0.28f}, {0.04f, -0.38f}, {-0.16f, -0.33f}}),
            0.22f, 0.03f, DarkMetal);
    b.Add(Finish::Metal, Disc(0.075f, 0.24f, 10, Steel), At(b.P3(-0.02f, -0.24f, 0)));
    // P only multiplies by the scale, so it serves for directions as well as points. The axis
    // (0.08, 0.22) leans the barrel about 20 degrees forward of upright.
    b.Fins(b.P(0.04f, -0.13f), b.P(0.08f, 0.22f), 6, 0.16f, 0.18f, Steel);
    // Radiator between the shrouds.
    b.Panel(Finish::Metal, b.Scaled({{0.12f, -0.02f}, {0.27f, 0.02f}, {0.29f, 0.2f}, {0.15f, 0.16f}}), 0.3f,
            0.01f, DarkMetal);
    // Tank and radiator shrouds in the paint.
    b.Painted(b.Scaled({{-0.12f, 0.17f},
                        {0.02f, 0.29f},
                        {0.22f, 0.37f},
                        {0.35f, 0.34f},
                        {0.36f, 0.22f},
                        {0.3f, 0.02f},
                        {0.14f, -0.03f},
                        {0.04f, 0.08f}}),
              0.38f, 0.06f);
    b.Stripe(b.P(-0.06f, 0.2f), b.P(0.3f, 0.3f), 0.035f, 0.38f);
    // Long flat seat.
    b.Panel(Finish::Matte,
            b.Scaled({{-0.68f, 0.12f},
                      {-0.66f, 0.165f},
                      {0.06f, 0.2f},
                      {0.15f, 0.27f},
                      {0.17f, 0.22f},
                      {0.04f, 0.12f},
                      {-0.62f, 0.07f}}),
            0.2f, 0.04f, Black);
    // Upswept tail, side number boards and the high front fender.
    b.Panel(Finish::Gloss,
            b.Scaled({{-0.2f, 0.06f},
                      {-0.66f, 0.11f},
                      {-1.0f, 0.23f},
                      {-1.02f, 0.19f},
                      {-0.7f, 0.05f},
                      {-0.3f, -0.05f}}),
            0.2f, 0.03f, plastic);
    // The tail panel is 0.2 deep, so its faces are at z = 0.1 and -0.1. Boards 0.04 thick centred
    // at 0.12 reach from 0.10 to 0.14 and rest on those faces; a wider tail would swallow them.
    b.Pair(Finish::Gloss, b.Scaled({{-0.24f, 0.06f}, {-0.56f, 0.1f}, {-0.6f, -0.04f}, {-0.32f, -0.09f}}),
           0.04f, 0.012f, enduro ? Black : White, 0.12f);
    // The fender's offsets from the axle grow with the wheel base, not with the wheel radius. At
    // scale 1 its underside comes within about 0.39 of the axle, so a config with larger wheels
    // needs this outline checked. The other front fenders are placed in the same way.
    b.Panel(Finish::Gloss,
            {b.F(-0.3f, 0.47f), b.F(0.0f, 0.45f), b.F(0.32f, 0.34f), b.F(0.34f, 0.3f), b.F(0.02f, 0.4f),
             b.F(-0.28f, 0.42f)},
            0.15f, 0.02f, plastic);
    if (enduro) {
        // Headlight mask with its lamp, a rack and a tail light, a bash plate and a lower exhaust.
        b.Panel(Finish::Gloss,
                b.Scaled({{0.36f, 0.4f}, {0.45f, 0.38f}, {0.48f, 0.2f}, {0.4f, 0.12f}, {0.35f, 0.2f}}), 0.24f,
                0.03f, Black);
        // The mask's front edge passes through x = 0.465 at this height, so the lamp sits right on
        // it. Move the two together.
        b.Headlight(b.P(0.46f, 0.29f), 0.06f, 0.15f, Black, Finish::Gloss);
        b.TailLight(b.P(-1.0f, 0.2f), 0.04f);
        b.Frame({b.P(-0.55f, 0.2f), b.P(-0.85f, 0.24f)}, 0.11f, 0.012f, DarkMetal);
        b.Panel(Finish::Metal, b.Scaled({{-0.1f, -0.36f}, {0.16f, -0.3f}, {0.2f, -0.34f}, {0.0f, -0.44f}}),
                0.24f, 0.015f, Alloy);
        b.Exhaust({b.P3(0.14f, -0.02f, 0.08f), b.P3(0.16f, -0.2f, 0.13f), b.P3(-0.18f, -0.14f, 0.15f)},
                  0.022f, b.P3(-0.22f, -0.1f, 0.15f), b.P3(-0.7f, 0.08f, 0.15f), 0.055f, Finish::Metal,
                  DarkMetal);
    } else {
        // Number plate on the fork.
        b.Panel(Finish::Gloss, b.Scaled({{0.36f, 0.4f}, {0.43f, 0.39f}, {0.42f, 0.16f}, {0.35f, 0.19f}}),
                0.22f, 0.02f, White);
        b.Exhaust({b.P3(0.14f, -0.02f, 0.08f), b.P3(0.04f, -0.16f, 0.15f), b.P3(-0.26f, 0.0f, 0.16f)}, 0.022f,
                  b.P3(-0.28f, 0.01f, 0.16f), b.P3(-0.78f, 0.17f, 0.15f), 0.05f, Finish::Metal, Alloy);
    }
}

void BuildTrial(Builder& b) {
    const Vec4 frame = Rgb(0.95f, 0.75f, 0.1f);
    b.model.accent = frame;
    Vec2 top = b.P(0.33f, 0.34f), pivot = b.P(-0.1f, -0.18f);
    // Twin-beam frame: exposed, in the accent colour.
    b.Panel(Finish::Gloss,
            b.Scaled({{0.27f, 0.36f},
                      {0.36f, 0.33f},
                      {0.1f, -0.1f},
                      {-0.08f, -0.24f},
                      {-0.16f, -0.18f},
                      {0.02f, 0.0f}}),
            0.05f, 0.012f, frame, 0.08f);
    // Mirror image of the beam above: the outline is the same and only the sign of z differs, so a
    // change to one list has to be made in both.
    b.Panel(Finish::Gloss,
            b.Scaled({{0.27f, 0.36f},
                      {0.36f, 0.33f},
                      {0.1f, -0.1f},
                      {-0.08f, -0.24f},
                      {-0.16f, -0.18f},
                      {0.02f, 0.0f}}),
            0.05f, 0.012f, frame, -0.08f);
    b.Frame({b.P(-0.02f, 0.02f), b.P(-0.6f, 0.2f)}, 0.06f, 0.014f, frame);
    b.Fork(top, 0.085f, 0.5f, Rgb(0.12f, 0.12f, 0.14f));
    b.Bars(0.32f, Alloy);
    b.SwingArm(pivot, Alloy);
    b.Shock(b.P(-0.06f, 0.08f), b.P(-0.3f, -0.14f), 0.0f, Rgb(0.9f, 0.2f, 0.15f));
    b.Pegs();
    // A small engine low in the frame and a bash plate.
    b.Panel(Finish::Metal,
            b.Scaled({{-0.12f, -0.08f}, {0.1f, -0.1f}, {0.12f, -0.26f}, {0.0f, -0.32f}, {-0.12f, -0.28f}}),
            0.2f, 0.03f, DarkMetal);
    b.Fins(b.P(0.02f, -0.1f), b.P(0.04f, 0.17f), 5, 0.13f, 0.15f, Steel);
    b.Panel(Finish::Metal, b.Scaled({{-0.14f, -0.32f}, {0.12f, -0.28f}, {0.16f, -0.32f}, {-0.02f, -0.38f}}),
            0.2f, 0.01f, Alloy);
    // The tank, seat and tail are one short painted unit; a small pad to sit on.
    b.Painted(b.Scaled({{-0.72f, 0.23f},
                        {-0.68f, 0.27f},
                        {0.0f, 0.25f},
                        {0.2f, 0.33f},
                        {0.27f, 0.3f},
                        {0.12f, 0.16f},
                        {-0.06f, 0.14f},
                        {-0.5f, 0.15f}}),
              0.2f, 0.04f);
    b.Stripe(b.P(-0.6f, 0.23f), b.P(0.1f, 0.23f), 0.025f, 0.2f);
    b.Panel(Finish::Matte, b.Scaled({{-0.52f, 0.25f}, {-0.5f, 0.29f}, {-0.2f, 0.29f}, {-0.18f, 0.25f}}),
            0.16f, 0.02f, Black);
    // Short flat fenders close to the tyres.
    b.Panel(Finish::Gloss,
            {b.F(-0.22f, 0.43f), b.F(0.05f, 0.45f), b.F(0.2f, 0.38f), b.F(0.19f, 0.35f), b.F(0.04f, 0.41f),
             b.F(-0.2f, 0.4f)},
            0.14f, 0.015f, White);
    b.Exhaust({b.P3(0.1f, -0.02f, 0.08f), b.P3(0.0f, -0.2f, 0.14f), b.P3(-0.3f, -0.05f, 0.15f)}, 0.02f,
              b.P3(-0.3f, -0.04f, 0.15f), b.P3(-0.6f, 0.1f, 0.14f), 0.045f, Finish::Metal, Alloy);
}

void BuildChopper(Builder& b) {
    const Vec4 chrome = Alloy;
    b.model.accent = Black;
    // The fork head is further back than in the other styles. At scale 1 the fork runs 0.725 -
    // 0.24 = 0.485 forward to the axle, against 0.395 on the dirt bike, and that gives the long
    // rake without moving the wheel.
    Vec2 top = b.P(0.24f, 0.42f), pivot = b.P(-0.14f, -0.2f);
    b.Frame({top, b.P(0.16f, -0.3f), b.P(-0.14f, -0.34f), pivot}, 0.0f, 0.026f, Black);
    b.Frame({top, b.P(-0.1f, 0.16f), b.P(-0.55f, 0.1f)}, 0.04f, 0.022f, Black);
    b.Fork(top, 0.09f, 0.3f, chrome, 0.026f);
    // Tall bars up to the hands on long risers.
    b.Bars(0.34f, chrome, 0.1f);
    b.SwingArm(pivot, Black, Finish::Gloss);
    // The upper end belongs to the body and the lower end to the rear axle, so the shocks stretch
    // or shorten with the config and still reach the wheel.
    for (float z : {0.12f, -0.12f})
        b.Shock(b.P(-0.5f, 0.08f), b.R(0.06f, 0.03f), z, chrome);
    b.Pegs();
    // V-twin: two chromed finned cylinders in a V over a big crankcase.
    b.Panel(Finish::Chrome,
            b.Scaled({{-0.18f, -0.14f}, {0.14f, -0.14f}, {0.16f, -0.3f}, {0.0f, -0.38f}, {-0.2f, -0.32f}}),
            0.22f, 0.04f, chrome);
    // The two axes lean about 31 degrees forward and 33 degrees back, which opens the V to roughly
    // 64 degrees. The bases are only 0.04 apart, so the cylinders meet at the crankcase.
    b.Fins(b.P(0.0f, -0.14f), b.P(0.13f, 0.22f), 6, 0.14f, 0.16f, chrome);
    b.Fins(b.P(-0.04f, -0.14f), b.P(-0.13f, 0.2f), 6, 0.14f, 0.16f, chrome);
    b.Add(Finish::Chrome, Disc(0.08f, 0.25f, 12, chrome), At(b.P3(-0.02f, -0.26f, 0)));
    // Teardrop tank high on the frame, a low saddle with a sissy bar.
    b.Painted(
        b.Scaled(
            {{-0.12f, 0.2f}, {-0.04f, 0.32f}, {0.14f, 0.38f}, {0.24f, 0.36f}, {0.22f, 0.28f}, {0.0f, 0.18f}}),
        0.28f, 0.07f);
    b.Stripe(b.P(-0.06f, 0.27f), b.P(0.2f, 0.33f), 0.03f, 0.28f);
    b.Panel(Finish::Matte,
            b.Scaled({{-0.5f, 0.1f},
                      {-0.48f, 0.16f},
                      {-0.3f, 0.17f},
                      {-0.14f, 0.22f},
                      {-0.1f, 0.17f},
                      {-0.22f, 0.1f}}),
            0.26f, 0.05f, Rgb(0.25f, 0.14f, 0.08f));
    b.Frame({b.P(-0.5f, 0.12f), b.P(-0.6f, 0.5f), b.P(-0.56f, 0.52f)}, 0.1f, 0.014f, chrome);
    // Painted fender hugging the rear tyre.
    {
        // The outline is a curved band made of two arcs of nine points each, from 63 to 162
        // degrees around the rear axle, measured from straight ahead. It uses the real wheel
        // radius, so the gap to the tyre is 0.05 at any size: a radius of 0.3 gives an inner arc
        // at 0.35 and an outer one at 0.385.
        std::vector<Vec2> fender;
        const float r = b.model.wheelRadius + 0.05f;
        for (int i = 0; i <= 8; ++i) {
            float a = 0.35f * Pi + 0.55f * Pi * i / 8.0f;
            fender.push_back(b.model.rearAxle + Vec2(std::cos(a), std::sin(a)) * r);
        }
        // The outer arc runs backwards so that the outline closes as a single loop. In the same
        // direction as the inner arc, its edges would cross.
        for (int i = 8; i >= 0; --i) {
            float a = 0.35f * Pi + 0.55f * Pi * i / 8.0f;
            fender.push_back(b.model.rearAxle + Vec2(std::cos(a), std::sin(a)) * (r + 0.035f));
        }
        b.Painted(fender, 0.2f, 0.015f);
    }
    b.TailLight(b.R(-0.38f, 0.18f), 0.035f);
    b.Headlight(top + Vec2(0.08f, -0.04f), 0.08f, 0.1f, chrome);
    // Long fishtail pipes low on the near side.
    for (float dy : {0.0f, -0.07f})
        b.Exhaust({b.P3(0.1f, -0.05f + dy, 0.1f), b.P3(0.08f, -0.28f + dy, 0.15f)}, 0.025f,
                  b.P3(0.06f, -0.3f + dy, 0.15f), b.P3(-0.8f, -0.2f + dy, 0.16f), 0.035f, Finish::Chrome,
                  chrome);
}

// No frame tubes are added here, since the fairing, engine and tail panels make up the body. The
// fairing is 0.42 deep, or 0.21 to each side, and the bars reach 0.24, so the grip ends stay
// outside it.
void BuildSport(Builder& b) {
    b.model.accent = Black;
    Vec2 top = b.P(0.36f, 0.38f), pivot = b.P(-0.14f, -0.14f);
    b.Fork(top, 0.09f, 0.45f, Rgb(0.95f, 0.7f, 0.2f), 0.026f);
    b.Bars(0.24f, DarkMetal);
    b.SwingArm(pivot, Alloy);
    b.Shock(b.P(-0.14f, 0.08f), b.P(-0.24f, -0.16f), 0.0f, Rgb(0.95f, 0.8f, 0.2f));
    b.Pegs();
    // Engine low behind the fairing.
    b.Panel(Finish::Metal,
            b.Scaled({{-0.16f, -0.05f}, {0.2f, -0.05f}, {0.26f, -0.26f}, {0.0f, -0.36f}, {-0.18f, -0.3f}}),
            0.26f, 0.03f, DarkMetal);
    // Full fairing with its nose, a tinted screen and twin lamps.
    b.Painted(b.Scaled({{0.04f, 0.3f},
                        {0.3f, 0.38f},
                        {0.52f, 0.34f},
                        {0.74f, 0.2f},
                        {0.78f, 0.12f},
                        {0.66f, 0.0f},
                        {0.5f, -0.2f},
                        {0.26f, -0.36f},
                        {-0.02f, -0.34f},
                        {-0.06f, -0.1f}}),
              0.42f, 0.07f);
    b.Stripe(b.P(0.02f, -0.02f), b.P(0.7f, 0.14f), 0.04f, 0.42f);
    b.Panel(Finish::Glass, b.Scaled({{0.32f, 0.37f}, {0.46f, 0.5f}, {0.52f, 0.48f}, {0.56f, 0.32f}}), 0.3f,
            0.03f, Rgb(0.12f, 0.16f, 0.22f));
    // Each lamp is 0.1 deep, so centred at 0.08 it spans z from 0.03 to 0.13. That leaves a gap of
    // 0.06 in the middle, and the nose shows two separate lights.
    for (float z : {0.08f, -0.08f})
        b.Add(Finish::Glow, Slab(b.Scaled({{0.7f, 0.18f}, {0.77f, 0.13f}, {0.76f, 0.1f}, {0.69f, 0.14f}}),
                                 0.1f, 0.01f, Lamp, z));
    // Belly pan under the engine in black, the tank and a pointed tail.
    b.Panel(Finish::Gloss,
            b.Scaled({{-0.2f, -0.3f}, {0.2f, -0.36f}, {0.3f, -0.3f}, {0.0f, -0.42f}, {-0.18f, -0.38f}}), 0.3f,
            0.03f, Black);
    b.Painted(
        b.Scaled({{-0.1f, 0.16f}, {0.0f, 0.3f}, {0.2f, 0.34f}, {0.3f, 0.3f}, {0.22f, 0.12f}, {0.0f, 0.08f}}),
        0.34f, 0.06f);
    b.Painted(
        b.Scaled(
            {{-0.12f, 0.1f}, {-0.5f, 0.2f}, {-0.86f, 0.3f}, {-0.88f, 0.26f}, {-0.55f, 0.08f}, {-0.2f, 0.0f}}),
        0.24f, 0.05f);
    // This stripe belongs to the tail, so it takes the tail's depth of 0.24 and not the fairing's
    // 0.42, which would leave it floating beside the bike.
    b.Stripe(b.P(-0.3f, 0.13f), b.P(-0.8f, 0.26f), 0.025f, 0.24f);
    b.Panel(Finish::Matte, b.Scaled({{-0.5f, 0.2f}, {-0.48f, 0.24f}, {-0.06f, 0.19f}, {-0.08f, 0.14f}}),
            0.22f, 0.03f, Black);
    b.TailLight(b.P(-0.88f, 0.28f), 0.03f);
    // Low front fender and a short angled can under the tail.
    b.Panel(Finish::Gloss,
            {b.F(-0.26f, 0.36f), b.F(0.0f, 0.42f), b.F(0.22f, 0.34f), b.F(0.2f, 0.31f), b.F(0.0f, 0.39f),
             b.F(-0.24f, 0.33f)},
            0.14f, 0.015f, Black);
    b.Exhaust({b.P3(0.2f, -0.2f, 0.06f), b.P3(0.0f, -0.36f, 0.12f), b.P3(-0.3f, -0.3f, 0.14f)}, 0.024f,
              b.P3(-0.3f, -0.28f, 0.14f), b.P3(-0.66f, -0.1f, 0.15f), 0.055f, Finish::Metal,
              Rgb(0.16f, 0.16f, 0.18f));
}

void BuildScooter(Builder& b) {
    // Set before any part is added because the leg shield's inner face reads it back as its colour
    // further down.
    b.model.accent = Rgb(0.9f, 0.88f, 0.82f);
    Vec2 top = b.P(0.38f, 0.38f), pivot = b.P(-0.2f, -0.22f);
    b.Fork(top, 0.06f, 0.35f, DarkMetal, 0.022f);
    b.Bars(0.26f, Alloy);
    // Engine and arm in one unit on the far side.
    b.Panel(Finish::Metal,
            {pivot + b.P(0.0f, 0.06f), pivot + b.P(0.04f, -0.06f), b.R(0.05f, -0.08f), b.R(0.06f, 0.06f)},
            0.12f, 0.03f, DarkMetal, -0.1f);
    // This style has no swing arm call, and the engine unit on the far side takes its place, so
    // the rear axle is added here. There are no pegs either, as the floorboard carries the feet.
    b.TubeAt(Finish::Metal, Vec3(b.model.rearAxle, -0.14f), Vec3(b.model.rearAxle, 0.14f), 0.018f, Steel);
    b.Shock(b.P(-0.55f, 0.04f), b.R(0.1f, 0.06f), 0.12f, Rgb(0.9f, 0.2f, 0.15f));
    // Rounded rear body, floorboard and the leg shield, all painted.
    b.Painted(b.Scaled({{-0.86f, 0.04f},
                        {-0.76f, 0.16f},
                        {-0.5f, 0.2f},
                        {-0.06f, 0.17f},
                        {0.02f, 0.06f},
                        {0.0f, -0.12f},
                        {-0.24f, -0.2f},
                        {-0.62f, -0.14f},
                        {-0.84f, -0.06f}}),
              0.42f, 0.09f);
    b.Stripe(b.P(-0.78f, 0.02f), b.P(-0.1f, 0.04f), 0.03f, 0.42f);
    b.Panel(Finish::Matte, b.Scaled({{-0.04f, -0.1f}, {0.34f, -0.1f}, {0.34f, -0.16f}, {-0.04f, -0.18f}}),
            0.36f, 0.02f, Rgb(0.18f, 0.18f, 0.2f));
    b.Painted(b.Scaled({{0.28f, -0.18f},
                        {0.56f, -0.14f},
                        {0.6f, 0.05f},
                        {0.52f, 0.34f},
                        {0.44f, 0.44f},
                        {0.36f, 0.42f},
                        {0.33f, 0.1f}}),
              0.46f, 0.08f);
    // The shield's inner face in the bike's trim colour.
    b.Panel(Finish::Gloss, b.Scaled({{0.3f, -0.1f}, {0.36f, -0.1f}, {0.37f, 0.36f}, {0.33f, 0.38f}}), 0.34f,
            0.02f, b.model.accent);
    // Headset with the lamp, a plush seat, the front fender and a chrome rack.
    b.Painted(b.Scaled({{0.34f, 0.46f}, {0.46f, 0.52f}, {0.52f, 0.46f}, {0.5f, 0.4f}, {0.36f, 0.41f}}), 0.2f,
              0.04f);
    b.Headlight(b.P(0.5f, 0.47f), 0.05f, 0.1f, Alloy);
    b.Panel(Finish::Matte, b.Scaled({{-0.72f, 0.17f}, {-0.68f, 0.24f}, {-0.04f, 0.22f}, {0.0f, 0.17f}}), 0.3f,
            0.05f, Rgb(0.36f, 0.2f, 0.12f));
    b.Painted({b.F(-0.26f, 0.38f), b.F(0.0f, 0.43f), b.F(0.24f, 0.34f), b.F(0.22f, 0.3f), b.F(0.0f, 0.39f),
               b.F(-0.24f, 0.35f)},
              0.16f, 0.025f);
    b.Frame({b.P(-0.7f, 0.24f), b.P(-0.88f, 0.26f), b.P(-0.9f, 0.18f)}, 0.1f, 0.012f, Alloy);
    b.TailLight(b.P(-0.87f, 0.08f), 0.035f);
    // The negative z puts the exhaust on the same side as the engine unit. The can starts exactly
    // at the last path point, so pipe and can meet without a gap.
    b.Exhaust({b.P3(-0.25f, -0.24f, -0.08f), b.P3(-0.4f, -0.26f, -0.14f)}, 0.02f, b.P3(-0.4f, -0.26f, -0.14f),
              b.P3(-0.72f, -0.16f, -0.15f), 0.045f, Finish::Chrome, Alloy);
}

void BuildCafe(Builder& b) {
    const Vec4 frame = Rgb(0.1f, 0.1f, 0.11f);
    b.model.accent = Rgb(0.55f, 0.35f, 0.2f);
    Vec2 top = b.P(0.34f, 0.36f), pivot = b.P(-0.14f, -0.16f);
    b.Frame({top, b.P(0.16f, -0.3f), b.P(-0.12f, -0.34f), pivot}, 0.05f, 0.02f, frame);
    b.Frame({top, b.P(-0.2f, 0.16f), b.P(-0.7f, 0.14f)}, 0.05f, 0.018f, frame);
    b.Fork(top, 0.085f, 0.45f, Alloy);
    b.Bars(0.26f, Alloy);
    b.SwingArm(pivot, frame, Finish::Gloss);
    for (float z : {0.12f, -0.12f})
        b.Shock(b.P(-0.56f, 0.12f), b.R(0.04f, 0.04f), z, Rgb(0.85f, 0.15f, 0.12f));
    b.Pegs();
    // Parallel twin with fins and round covers.
    b.Panel(Finish::Metal,
            b.Scaled({{-0.18f, -0.1f}, {0.16f, -0.1f}, {0.18f, -0.28f}, {0.02f, -0.36f}, {-0.18f, -0.3f}}),
            0.26f, 0.04f, Steel);
    b.Fins(b.P(0.0f, -0.1f), b.P(0.08f, 0.22f), 7, 0.18f, 0.24f, Alloy);
    // The crankcase is 0.26 deep with faces at 0.13, so a cover 0.02 thick centred at 0.135 is
    // half sunk and stands out by 0.015.
    for (float z : {0.135f, -0.135f})
        b.Add(Finish::Chrome, Disc(0.08f, 0.02f, 12, Alloy), At(b.P3(-0.06f, -0.22f, z)));
    // Long tank with knee dents, a hump seat with its painted cowl.
    b.Painted(b.Scaled({{-0.16f, 0.18f},
                        {-0.1f, 0.3f},
                        {0.1f, 0.36f},
                        {0.34f, 0.36f},
                        {0.36f, 0.3f},
                        {0.26f, 0.18f},
                        {0.0f, 0.14f}}),
              0.32f, 0.07f);
    b.Stripe(b.P(-0.1f, 0.24f), b.P(0.3f, 0.3f), 0.04f, 0.32f);
    // The dents are not cut into the tank. They are thin black pads centred on its faces at z =
    // 0.16, half of the 0.32 depth, and stand out by 0.01. They have to move if the tank's depth
    // changes.
    b.Pair(Finish::Matte, b.Scaled({{-0.06f, 0.2f}, {0.08f, 0.2f}, {0.06f, 0.28f}, {-0.04f, 0.27f}}), 0.02f,
           0.005f, Black, 0.16f);
    b.Panel(Finish::Matte, b.Scaled({{-0.56f, 0.14f}, {-0.54f, 0.19f}, {-0.16f, 0.2f}, {-0.12f, 0.16f}}),
            0.24f, 0.04f, Rgb(0.42f, 0.25f, 0.13f));
    b.Painted(b.Scaled({{-0.56f, 0.14f}, {-0.56f, 0.24f}, {-0.66f, 0.27f}, {-0.82f, 0.2f}, {-0.8f, 0.12f}}),
              0.24f, 0.05f);
    b.TailLight(b.P(-0.82f, 0.16f), 0.03f);
    b.Headlight(top + Vec2(0.1f, -0.05f), 0.09f, 0.05f, Alloy);
    // Short chrome fender and low megaphones.
    b.Panel(Finish::Chrome,
            {b.F(-0.2f, 0.4f), b.F(0.0f, 0.43f), b.F(0.2f, 0.36f), b.F(0.19f, 0.33f), b.F(0.0f, 0.4f),
             b.F(-0.18f, 0.37f)},
            0.14f, 0.015f, Alloy);
    // One pipe per side: the path starts at 0.6 of z, which is 0.09, close to the cylinder, and
    // swings out to 0.15 to clear the engine.
    for (float z : {0.15f, -0.15f})
        b.Exhaust({b.P3(0.12f, -0.05f, z * 0.6f), b.P3(0.1f, -0.3f, z)}, 0.022f, b.P3(0.06f, -0.32f, z),
                  b.P3(-0.7f, -0.12f, z), 0.04f, Finish::Chrome, Alloy);
}

void BuildElectric(Builder& b) {
    const Vec4 glow = Rgb(0.2f, 0.95f, 1.0f);
    b.model.accent = glow;
    Vec2 top = b.P(0.35f, 0.37f), pivot = b.P(-0.1f, -0.2f);
    b.Fork(top, 0.085f, 0.5f, Black, 0.026f);
    b.Bars(0.27f, Black);
    // The last argument leaves a single arm on the positive side and drops the chain, as the motor
    // sits in the hub. That motor is placed at z = 0.12 further down, so it must stay on the same
    // side as the arm.
    b.SwingArm(pivot, Black, Finish::Gloss, true);
    b.Shock(b.P(-0.1f, 0.06f), b.P(-0.34f, -0.18f), 0.0f, glow);
    b.Pegs();
    // The battery block with light strips, and a hub motor in the rear wheel's arm.
    b.Panel(Finish::Metal,
            b.Scaled({{-0.2f, -0.04f}, {0.24f, 0.0f}, {0.26f, -0.3f}, {0.04f, -0.4f}, {-0.2f, -0.32f}}),
            0.28f, 0.04f, Rgb(0.14f, 0.15f, 0.17f));
    // Four strips, two heights on each side. The battery's faces are at z = 0.14, so strips
    // centred at 0.142 stay visible just outside them; a deeper block would hide them.
    for (float y : {-0.12f, -0.22f})
        for (float z : {0.142f, -0.142f})
            b.Add(Finish::Glow, Bar(b.P3(-0.14f, y, z), b.P3(0.18f, y + 0.02f, z), 0.018f, 0.008f, glow));
    b.Add(Finish::Metal, Disc(0.1f * b.s, 0.05f, 14, Rgb(0.2f, 0.2f, 0.22f)),
          At(Vec3(b.model.rearAxle, 0.12f)));
    // One flowing body from the nose to the tail, a floating seat and light bars.
    b.Painted(b.Scaled({{-0.95f, 0.28f},
                        {-0.6f, 0.18f},
                        {-0.1f, 0.16f},
                        {0.04f, 0.3f},
                        {0.24f, 0.38f},
                        {0.4f, 0.34f},
                        {0.5f, 0.2f},
                        {0.36f, 0.06f},
                        {0.2f, 0.04f},
                        {0.0f, 0.02f},
                        {-0.5f, 0.08f},
                        {-0.94f, 0.24f}}),
              0.3f, 0.06f);
    b.Stripe(b.P(-0.8f, 0.21f), b.P(0.3f, 0.3f), 0.022f, 0.3f);
    b.Panel(Finish::Matte, b.Scaled({{-0.58f, 0.2f}, {-0.56f, 0.24f}, {-0.06f, 0.21f}, {-0.1f, 0.17f}}),
            0.22f, 0.03f, Rgb(0.12f, 0.12f, 0.13f));
    b.Add(Finish::Glow, Bar(b.P3(0.44f, 0.3f, 0), b.P3(0.49f, 0.2f, 0), 0.02f, 0.2f, glow));
    b.Add(Finish::Glow, Bar(b.P3(-0.96f, 0.27f, 0), b.P3(-0.93f, 0.23f, 0), 0.02f, 0.16f, TailLamp));
    b.Panel(Finish::Gloss,
            {b.F(-0.24f, 0.4f), b.F(0.0f, 0.44f), b.F(0.22f, 0.35f), b.F(0.2f, 0.32f), b.F(0.0f, 0.41f),
             b.F(-0.22f, 0.37f)},
            0.14f, 0.015f, Black);
}

} // namespace

BikeStyle StyleOfBike(int id) {
    // Maps a design index to a style, so reordering this table changes which bike ids get which
    // style. The index is used without a check here and relies on DesignIndex staying below
    // BikeStyleCount.
    static const BikeStyle order[BikeStyleCount] = {
        BikeStyle::Dirt,  BikeStyle::Enduro,  BikeStyle::Trial, BikeStyle::Chopper,
        BikeStyle::Sport, BikeStyle::Scooter, BikeStyle::Cafe,  BikeStyle::Electric};
    return order[DesignIndex(id, BikeStyleCount)];
}

std::string StyleName(BikeStyle style) {
    // Unlike the table above, this one is indexed by the enum's own value, so its order has to
    // follow the enum. If BikeStyleCount grows without a new name, the last entry is null, and
    // making a std::string from it is undefined behaviour.
    static const char* names[BikeStyleCount] = {"dirt",  "enduro",  "trial", "chopper",
                                                "sport", "scooter", "cafe",  "electric"};
    return names[static_cast<int>(style)];
}

BikeModel BuildBikeModel(int id, const packages::bike::BikeConfig& config) {
    Builder b(config);
    // There is no default case: a style without one here would return a model with axles, wheel
    // radius and ride height set but no body parts. A new style needs a case here as well as an
    // entry in both tables above.
    switch (StyleOfBike(id)) {
    case BikeStyle::Dirt:
        BuildDirt(b, false);
        break;
    case BikeStyle::Enduro:
        BuildDirt(b, true);
        break;
    case BikeStyle::Trial:
        BuildTrial(b);
        break;
    case BikeStyle::Chopper:
        BuildChopper(b);
        break;
    case BikeStyle::Sport:
        BuildSport(b);
        break;
    case BikeStyle::Scooter:
        BuildScooter(b);
        break;
    case BikeStyle::Cafe:
        BuildCafe(b);
        break;
    case BikeStyle::Electric:
        BuildElectric(b);
        break;
    }
    return b.Finish_();
}

} // namespace game
