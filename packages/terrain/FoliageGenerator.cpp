/*
 * Turns stored positions into plants, and plants into one triangle batch per set. GenerateAll
 * rolls scale, turn, depth and tint for each position and records the plants along with a copy of
 * their set's settings. BuildMeshes works from those records: it has BuildPlantMesh make a set's
 * shape once, then stamps a turned, scaled and tinted copy for each plant. GenerateAll therefore
 * has to run first, and a change to a set's look shows only after it runs again. The random
 * numbers are seeded, so the same input gives the same plants.
 */
#include "packages/terrain/FoliageGenerator.h"

#include "engine/core/Object.h"
#include "packages/terrain/TerrainGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace packages::terrain {

namespace {

constexpr float Pi = 3.14159265358979f;

// Moves a plant's depth so it keeps the riding plane clear; true when a tall plant had to move back
// (a low one brought onto the ground is not worth a word).
bool KeepPlaneClear(float& z, const FoliageSettings& s, float scale, const PlaneClearance& c) {
    float reach = PlantReach(s) * scale;
    // Only thin blades may stand in front: even a low bush hides a wheel.
    bool tall = s.shape != PlantShape::Blades || (s.height + s.trunkHeight) * scale > c.lowHeight;
    // The reach is added so that the near edge, not the stem, meets the limit. With the default
    // clearance, a tall plant reaching 1.15 needs z >= 0.45 + 1.15 = 1.6, while low grass reaching
    // 0.55 needs only -0.6 + 0.55 = -0.05.
    float nearest = tall ? c.behind + reach : -c.front + reach;
    if (z >= nearest) {
        return false;
    }
    z = nearest;
    return tall;
}

// A xorshift generator with a multiplied output. The constant added to the seed keeps seed 0 from
// giving a zero state, from which the shifts would produce nothing but zeros.
class Random {
public:
    explicit Random(uint64_t seed) : state(seed * 0x9e3779b97f4a7c15ull + 0x632be59bd9b4e019ull) {}
    float Next() { // [0, 1)
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        // The shift by 40 leaves 24 bits, which a float holds exactly, so the largest result is
        // 16777215 / 16777216 and never rounds up to 1.
        return static_cast<float>((state * 0x2545f4914f6cdd1dull) >> 40) / static_cast<float>(1 << 24);
    }
    float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }

private:
    uint64_t state;
};

// Flat-shaded triangle facing away from `inside` (for closed shapes).
void Facet(MeshData& m, Vec3 a, Vec3 b, Vec3 c, const Vec4& colour, const Vec3& inside) {
    Vec3 n = glm::cross(b - a, c - a);
    float len = glm::length(n);
    // Triangles without area have no usable normal. Dropping them here lets the shape builders
    // pass collapsed corners without dividing by zero.
    if (len < 1e-9f) {
        return;
    }
    n /= len;
    // Swapping two corners reverses the winding, so the normal has to be negated with it. Callers
    // may thus pass corners in either order, as long as `inside` lies behind the face.
    if (glm::dot(n, (a + b + c) / 3.0f - inside) < 0.0f) {
        std::swap(b, c);
        n = -n;
    }
    // Corners are not shared between facets, since each facet needs its own normal to look flat.
    uint32_t ia = m.AddVertex(a, n, Vec2(0, 0), colour);
    uint32_t ib = m.AddVertex(b, n, Vec2(1, 0), colour);
    uint32_t ic = m.AddVertex(c, n, Vec2(0, 1), colour);
    m.AddTriangle(ia, ib, ic);
}

// Both sides of a thin triangle (blades, fronds).
void TwoSided(MeshData& m, Vec3 a, Vec3 b, Vec3 c, const Vec4& colour) {
    Vec3 n = glm::cross(b - a, c - a);
    if (glm::length(n) < 1e-9f) {
        return;
    }
    // The reference point is put first behind and then in front of the triangle, so the second
    // call flips its winding and the two facets face opposite ways.
    Facet(m, a, b, c, colour, (a + b + c) / 3.0f - n);
    Facet(m, a, b, c, colour, (a + b + c) / 3.0f + n);
}

// An upright tapered tube with radius r0 at the base and r1 at the top; phase turns its corners
// about y. With r1 = 0 it is a cone, and one triangle per side is enough. The bottom is left open.
void Frustum(MeshData& m, Vec3 base, float height, float r0, float r1, int sides, const Vec4& colour,
             float phase = 0.0f) {
    Vec3 inside = base + Vec3(0, height * 0.5f, 0);
    for (int i = 0; i < sides; ++i) {
        float a0 = phase + 2.0f * Pi * i / sides;
        float a1 = phase + 2.0f * Pi * (i + 1) / sides;
        Vec3 d0(std::cos(a0), 0, std::sin(a0));
        Vec3 d1(std::cos(a1), 0, std::sin(a1));
        Vec3 p0 = base + d0 * r0, p1 = base + d1 * r0;
        Vec3 q0 = base + Vec3(0, height, 0) + d0 * r1, q1 = base + Vec3(0, height, 0) + d1 * r1;
        Facet(m, p0, p1, q1, colour, inside);
        if (r1 > 0.0f) {
            Facet(m, p0, q1, q0, colour, inside);
            // The cap closes the top. Its reference point is lowered by a full height, which puts
            // it well below the cap and makes the cap face up.
            Facet(m, q0, q1, base + Vec3(0, height, 0), colour, inside - Vec3(0, height, 0));
        }
    }
}

// A low-poly ellipsoid of 42 facets. Rings are counted from the top pole down, and the accent
// colour goes to the cells where ring plus segment is divisible by 5, which scatters it in
// diagonals.
void Blob(MeshData& m, Vec3 centre, Vec3 radii, const Vec4& colour, const Vec4& accent, float phase) {
    constexpr int Segments = 7;
    constexpr int Rings = 4;
    auto at = [&](int ring, int seg) {
        float polar = Pi * ring / Rings;
        float azimuth = phase + 2.0f * Pi * seg / Segments;
        return centre + radii * Vec3(std::sin(polar) * std::cos(azimuth), std::cos(polar),
                                     std::sin(polar) * std::sin(azimuth));
    };
    for (int r = 0; r < Rings; ++r) {
        for (int s = 0; s < Segments; ++s) {
            const Vec4& c = ((r + s) % 5 == 0) ? accent : colour;
            Vec3 a = at(r, s), b = at(r, s + 1), d = at(r + 1, s), e = at(r + 1, s + 1);
            // At the top pole a and b coincide, and at the bottom pole d and e do, so the end
            // rings take one triangle per cell and the middle rings two.
            if (r > 0) {
                Facet(m, a, b, e, c, centre);
            }
            if (r < Rings - 1) {
                Facet(m, a, e, d, c, centre);
            }
        }
    }
}

// A round slab standing upright in the x-y plane, so its flat side faces the camera. The even
// number of sides lets the two colours alternate without a clash where the circle closes.
void Disc(MeshData& m, Vec3 centre, float radius, float thickness, const Vec4& colour, const Vec4& accent) {
    constexpr int Sides = 12;
    Vec3 front = centre - Vec3(0, 0, thickness * 0.5f);
    Vec3 back = centre + Vec3(0, 0, thickness * 0.5f);
    for (int i = 0; i < Sides; ++i) {
        float a0 = 2.0f * Pi * i / Sides, a1 = 2.0f * Pi * (i + 1) / Sides;
        Vec3 d0(std::cos(a0) * radius, std::sin(a0) * radius, 0),
            d1(std::cos(a1) * radius, std::sin(a1) * radius, 0);
        const Vec4& c = i % 2 == 0 ? colour : accent;
        Facet(m, front, front + d0, front + d1, c, centre);
        Facet(m, back, back + d0, back + d1, c, centre);
        Facet(m, front + d0, back + d0, back + d1, c, centre);
        Facet(m, front + d0, back + d1, front + d1, c, centre);
    }
}

Vec4 Tinted(const Vec4& c, float t) {
    return Vec4(glm::clamp(Vec3(c) * (1.0f + t), 0.0f, 1.0f), c.w);
}

} // namespace

float PlantReach(const FoliageSettings& s) {
    switch (s.shape) {
    case PlantShape::Sphere:
        // The second lump sits 0.55 radii out along x and has 0.6 of the radius, which gives the
        // 1.15.
        return std::max(s.radius * (s.tiers > 1 ? 1.15f : 1.0f), s.trunkRadius);
    case PlantShape::Crystal:
        // The side shard is offset by 1.1 radii and is 0.45 radii wide, together 1.55.
        return s.radius * (s.tiers > 1 ? 1.55f : 1.0f);
    case PlantShape::Palm:
        return 0.12f * s.trunkHeight + s.radius;
    case PlantShape::Blades:
        return s.radius * 0.5f + 0.05f;
    case PlantShape::Cone:
    case PlantShape::Lollipop:
        break;
    }
    return std::max(s.radius, s.trunkRadius);
}

MeshData BuildPlantMesh(const FoliageSettings& s) {
    MeshData m;
    float trunk = s.trunkHeight;
    switch (s.shape) {
    case PlantShape::Cone: {
        if (trunk > 0.0f) {
            Frustum(m, Vec3(0), trunk, s.trunkRadius, s.trunkRadius * 0.8f, 5, s.trunkColour);
        }
        int tiers = std::max(1, s.tiers);
        // Each tier starts 0.6 of a tier above the last, so the stack spans 0.6 * (tiers - 1) + 1
        // tier heights, which must equal the crown height. For height 3 and 3 tiers, a tier is 3 /
        // 2.2 = 1.36 high.
        float tierHeight = s.height / (0.6f * tiers + 0.4f);
        for (int i = 0; i < tiers; ++i) {
            float base = trunk * 0.8f + i * tierHeight * 0.6f;
            float r = s.radius * (1.0f - 0.22f * i);
            const Vec4& c = i == tiers - 1 ? s.accentColour : s.colour;
            Frustum(m, Vec3(0, base, 0), tierHeight, r, 0.0f, 7, c, 0.4f * i);
        }
        break;
    }
    case PlantShape::Sphere: {
        if (trunk > 0.0f) {
            // The trunk runs 0.3 of the crown height into the crown, because the crown narrows to
            // a point at its bottom and would barely touch a shorter trunk.
            Frustum(m, Vec3(0), trunk + s.height * 0.3f, s.trunkRadius, s.trunkRadius * 0.7f, 5,
                    s.trunkColour);
        }
        Vec3 radii(s.radius, s.height * 0.5f, s.radius);
        Blob(m, Vec3(0, trunk + s.height * 0.5f, 0), radii, s.colour, s.accentColour, 0.0f);
        if (s.tiers > 1) { // a second, smaller lump makes a crown read as leafy rather than a ball
            Blob(m, Vec3(s.radius * 0.55f, trunk + s.height * 0.35f, -s.radius * 0.2f), radii * 0.6f,
                 s.accentColour, s.colour, 0.7f);
        }
        break;
    }
    case PlantShape::Blades: {
        Random random(s.seed);
        int blades = std::max(1, s.tiers);
        for (int i = 0; i < blades; ++i) {
            float x = (static_cast<float>(i) / std::max(1, blades - 1) - 0.5f) * s.radius;
            // The draws for lean, length and z follow a fixed order; changing it gives every tuft
            // a different look for the same seed.
            float lean = random.Range(-0.35f, 0.35f) * s.height;
            float len = s.height * random.Range(0.7f, 1.1f);
            float w = s.radius / blades * 0.9f + 0.02f;
            float z = random.Range(-0.15f, 0.15f) * s.radius;
            const Vec4& c = i % 3 == 1 ? s.accentColour : s.colour;
            TwoSided(m, Vec3(x - w, 0, z), Vec3(x + w, 0, z), Vec3(x + lean, len, z), c);
        }
        break;
    }
    case PlantShape::Crystal: {
        Frustum(m, Vec3(0), s.height * 0.65f, s.radius, s.radius * 0.85f, 6, s.colour, 0.3f);
        // The tip repeats the body's side count, phase and upper radius so that their edges meet.
        Frustum(m, Vec3(0, s.height * 0.65f, 0), s.height * 0.35f, s.radius * 0.85f, 0.0f, 6, s.accentColour,
                0.3f);
        if (s.tiers > 1) {
            Frustum(m, Vec3(s.radius * 1.1f, 0, 0.1f), s.height * 0.4f, s.radius * 0.45f, 0.0f, 5,
                    s.accentColour);
        }
        break;
    }
    case PlantShape::Lollipop: {
        Frustum(m, Vec3(0), trunk + s.height * 0.5f, s.trunkRadius, s.trunkRadius, 5, s.trunkColour);
        Disc(m, Vec3(0, trunk + s.height * 0.5f, 0), s.radius, s.radius * 0.35f, s.colour, s.accentColour);
        break;
    }
    case PlantShape::Palm: {
        Vec3 top(0);
        int segments = 4;
        for (int i = 0; i < segments; ++i) {
            // The sideways step grows with each segment (0.03, 0.06, 0.09, then 0.12 of the trunk
            // height), so the stem bends more toward the top.
            Vec3 next = top + Vec3(0.12f * trunk * (i + 1) / segments, trunk / segments, 0);
            float r0 = s.trunkRadius * (1.0f - 0.12f * i);
            Frustum(m, top, next.y - top.y, r0, r0 * 0.88f, 5,
                    i % 2 ? s.trunkColour : Tinted(s.trunkColour, -0.15f));
            top = Vec3(next.x, next.y, 0);
        }
        int fronds = std::max(3, s.tiers);
        for (int i = 0; i < fronds; ++i) {
            float a = 2.0f * Pi * i / fronds + 0.3f;
            Vec3 dir(std::cos(a), 0, std::sin(a) * 0.6f);
            // The droop is capped at 0.6 of the stem's height, so frond tips stay above the ground
            // even on a short palm with a large crown.
            Vec3 tip = top + dir * s.radius - Vec3(0, std::min(s.height * 0.5f, top.y * 0.6f), 0);
            Vec3 mid = top + dir * (s.radius * 0.5f) + Vec3(0, s.height * 0.15f, 0);
            Vec3 side = glm::normalize(glm::cross(dir, Vec3(0, 1, 0))) * (s.radius * 0.18f);
            TwoSided(m, top, mid + side, mid - side, s.colour);
            TwoSided(m, mid - side, mid + side, tip, s.accentColour);
        }
        break;
    }
    }
    return m;
}

void FoliageGenerator::SetCourseRange(float lo, float hi) {
    minX = std::min(lo, hi);
    maxX = std::max(lo, hi);
    rangeSet = true;
}

// Without replace, new plants are added behind the earlier ones, but a set placed again overwrites
// its stored settings, so its earlier plants are also built with the new look. The moved counts
// start afresh on each call.
const std::vector<PlantInstance>& FoliageGenerator::GenerateAll(bool replace) {
    if (replace) {
        plants.clear();
        placedSettings.clear();
    }
    // The ground is measured only once: SetCourseRange marks the range as set, and later calls
    // keep it.
    if (!rangeSet && attached) {
        Outline ground = GroundOf(GetObject());
        SetCourseRange(ground.Min().x, ground.Max().x);
    }
    float length = maxX - minX;
    moved.assign(sets.size(), 0);
    for (size_t si = 0; si < sets.size(); ++si) {
        const FoliageSet& set = sets[si];
        if (!set.enabled) {
            continue;
        }
        if (placedSettings.size() <= si) {
            placedSettings.resize(si + 1);
        }
        placedSettings[si] = set.settings;
        // The set index is mixed in so that sets with equal seeds still roll different numbers:
        // seed 1 gives 7919 for set 0 and 7920 for set 1.
        Random random(set.settings.seed * 7919u + static_cast<unsigned>(si));
        for (const Vec3& p : set.positions) {
            float fraction = length > 0.0f ? (p.x - minX) / length : 0.0f;
            float percent = fraction * 100.0f;
            // Draw every number even for skipped plants, so one plant's fate never shifts the others' looks.
            float scaleRoll = random.Next(), rotationRoll = random.Next(), zRoll = random.Next(),
                  tintRoll = random.Next();
            // On a course from x = 0 to 200, a plant at x = 30 lies at 15 percent and is dropped
            // when start is 20. Positions off the course fall below 0 or above 100, so the default
            // limits drop them too.
            if (percent < set.start || percent > set.end) {
                continue;
            }
            float curveScale = set.curve.Evaluate(std::clamp(fraction, 0.0f, 1.0f));
            if (curveScale <= 0.0f) {
                continue;
            }
            const FoliageSettings& s = set.settings;
            PlantInstance plant;
            plant.set = static_cast<int>(si);
            plant.scale = (s.minScale + (s.maxScale - s.minScale) * scaleRoll) * curveScale;
            plant.yRotationDegrees = s.randomYRotation ? rotationRoll * 360.0f : 0.0f;
            plant.position = p + Vec3(0, 0, s.zOffsetMin + (s.zOffsetMax - s.zOffsetMin) * zRoll);
            // This comes after the scale and the z offset because the room a plant needs depends
            // on its final scale, and the offset could otherwise bring it back into the plane.
            if (clearance.enabled && KeepPlaneClear(plant.position.z, s, plant.scale, clearance)) {
                ++moved[si];
            }
            // The roll is spread to -1..1 first, so a variation of 0.08 gives brightness factors
            // from 0.92 to 1.08.
            float tint = (tintRoll * 2.0f - 1.0f) * s.tintVariation;
            plant.colourTint = Vec4(Vec3(1.0f + tint), 1.0f);
            plants.push_back(plant);
        }
    }
    return plants;
}

std::vector<MeshData> FoliageGenerator::BuildMeshes() const {
    std::vector<MeshData> meshes;
    // Holds indices rather than pointers, because adding a batch can move the earlier ones in
    // memory.
    std::vector<int> meshOfSet(placedSettings.size(), -1);
    std::vector<MeshData> shapes(placedSettings.size());
    std::vector<size_t> plantsOfSet(placedSettings.size(), 0);
    for (const PlantInstance& plant : plants) {
        if (static_cast<size_t>(plant.set) < plantsOfSet.size()) {
            ++plantsOfSet[static_cast<size_t>(plant.set)];
        }
    }
    for (const PlantInstance& plant : plants) {
        auto si = static_cast<size_t>(plant.set);
        // The stored settings decide what can be built; a set since removed from `sets` still gets
        // its mesh, named "Foliage".
        if (si >= placedSettings.size()) {
            continue;
        }
        if (meshOfSet[si] < 0) {
            meshOfSet[si] = static_cast<int>(meshes.size());
            meshes.emplace_back();
            meshes.back().name = si < sets.size() ? sets[si].name : "Foliage";
            shapes[si] = BuildPlantMesh(placedSettings[si]);
            MeshData& fresh = meshes.back();
            // Plants were counted beforehand so that each batch reserves its full size once
            // instead of growing plant by plant.
            size_t vertices = shapes[si].positions.size() * plantsOfSet[si];
            fresh.positions.reserve(vertices);
            fresh.normals.reserve(vertices);
            fresh.uvs.reserve(vertices);
            fresh.colours.reserve(vertices);
            fresh.indices.reserve(shapes[si].indices.size() * plantsOfSet[si]);
        }
        MeshData& batch = meshes[static_cast<size_t>(meshOfSet[si])];
        const MeshData& shape = shapes[si];
        // Plants only turn about y: a 2x2 rotation in x-z is all the transform there is.
        float c = std::cos(glm::radians(plant.yRotationDegrees));
        float sn = std::sin(glm::radians(plant.yRotationDegrees));
        auto turn = [c, sn](const Vec3& v) { return Vec3(c * v.x + sn * v.z, v.y, -sn * v.x + c * v.z); };
        // Taken before this plant's vertices are added, as the shape's indices count from 0 and
        // must be shifted to where its copy begins.
        auto base = static_cast<uint32_t>(batch.positions.size());
        for (size_t i = 0; i < shape.positions.size(); ++i) {
            batch.positions.push_back(plant.position + turn(shape.positions[i] * plant.scale));
            // Normals are turned but not scaled: the scale is the same on all axes, so they keep
            // their direction and length.
            batch.normals.push_back(turn(shape.normals[i]));
        }
        batch.uvs.insert(batch.uvs.end(), shape.uvs.begin(), shape.uvs.end());
        for (const Vec4& colour : shape.colours) {
            batch.colours.push_back(colour * plant.colourTint);
        }
        for (uint32_t index : shape.indices) {
            batch.indices.push_back(base + index);
        }
    }
    return meshes;
}

} // namespace packages::terrain
