#include "tools/coursegen/CourseGenerator.h"

#include "packages/terrain/SplineController.h"

#include <algorithm>
#include <cmath>

namespace game::coursegen {

namespace {

using packages::terrain::BridgePoint;
using packages::terrain::FolliagePos;
using packages::terrain::Outline;
using packages::terrain::SplinePoint;
using packages::terrain::SplineShape;
using packages::terrain::Vec2;
using packages::terrain::Vec3;

class Random {
public:
    explicit Random(uint64_t seed) : state(seed * 0x9e3779b97f4a7c15ull + 1) {}
    float Next() {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return static_cast<float>((state * 0x2545f4914f6cdd1dull) >> 40) / static_cast<float>(1 << 24);
    }
    float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }
    int Count(float expected) { // expected 1.6 gives 1 or 2, 2 more often than not
        int whole = static_cast<int>(expected);
        return whole + (Next() < expected - static_cast<float>(whole) ? 1 : 0);
    }

private:
    uint64_t state;
};

float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
float Round2(float v) {
    return std::round(v * 100.0f) / 100.0f;
}
Vec3 Round2(Vec3 v) {
    return {Round2(v.x), Round2(v.y), Round2(v.z)};
}

// A point of the riding surface; smooth knots get their slope from their neighbours.
struct Knot {
    float x, y;
    bool smooth = false;
    float inSlope = 0.0f, outSlope = 0.0f;
};

struct Span {
    float from, to;
    bool Contains(float x, float margin = 0.0f) const { return x >= from - margin && x <= to + margin; }
};

enum class Feature { Jump, Gap, Loop };

// The drawn curve of a bridge dips this much per metre of span; the planks give more under a bike.
constexpr float BridgeSag = 0.015f;

class Layout {
public:
    Layout(const CourseTuning& tuning, uint64_t seed)
        : t(tuning), d(std::clamp(tuning.difficulty, 0.0f, 1.0f)), random(seed) {}

    GeneratedCourse Build() {
        Start();
        std::vector<Feature> features;
        float lengthScale = t.race ? 1.35f : 1.0f;
        float target = Lerp(t.lengthEasy, t.lengthHard, d) * lengthScale;
        int jumps = random.Count(Lerp(t.jumpsEasy, t.jumpsHard, d) * (t.race ? 0.7f : 1.0f));
        int gaps = random.Count(Lerp(t.gapsEasy, t.gapsHard, d));
        int loops = d < 0.2f ? 0 : random.Count(Lerp(t.loopsEasy, t.loopsHard, d) * (t.race ? 0.5f : 1.0f));
        features.insert(features.end(), jumps, Feature::Jump);
        features.insert(features.end(), gaps, Feature::Gap);
        features.insert(features.end(), loops, Feature::Loop);
        for (size_t i = features.size(); i > 1; --i) {
            std::swap(features[i - 1], features[static_cast<size_t>(random.Next() * static_cast<float>(i))]);
        }
        for (Feature f : features) {
            Hills(2 + static_cast<int>(random.Next() * 3.0f));
            switch (f) {
            case Feature::Jump:
                Jump();
                break;
            case Feature::Gap:
                Gap();
                break;
            case Feature::Loop:
                Loop();
                break;
            }
        }
        while (X() < target) {
            Hills(2);
        }
        Finish();
        return Assemble(jumps, gaps, loops);
    }

private:
    const CourseTuning& t;
    float d;
    Random random;
    std::vector<Knot> knots;
    std::vector<Span> gapSpans, loopSpans, flightSpans, hillSpans;
    std::vector<float> checkpointSpots, loopCentres;
    float finishX = 0.0f;

    float X() const { return knots.back().x; }
    float Y() const { return knots.back().y; }

    void Fixed(float x, float y, float slope) { knots.push_back({x, y, false, slope, slope}); }

    // Level ground from here: the last knot is levelled too, so the whole stretch is truly flat.
    void Flat(float length) {
        Knot& last = knots.back();
        if (last.smooth) {
            last.smooth = false;
            last.inSlope = last.outSlope = 0.0f;
        }
        Fixed(X() + length, Y(), 0.0f);
    }

    void Start() {
        Fixed(-30.0f, 4.0f, 0.0f);
        Fixed(-14.0f, 0.0f, 0.0f);
        Fixed(25.0f, 0.0f, 0.0f);
    }

    void Hills(int count) {
        float from = X();
        float amplitude = Lerp(t.hillAmplitudeEasy, t.hillAmplitudeHard, d);
        float maxChord = Lerp(t.maxChordSlopeEasy, t.maxChordSlopeHard, d);
        for (int i = 0; i < count; ++i) {
            float dx = random.Range(14.0f, 26.0f) * (t.race ? 1.25f : 1.0f);
            // Pull back towards the start height so long courses do not wander off into the sky.
            float dy = random.Range(-amplitude, amplitude) - 0.15f * Y();
            dy = std::clamp(dy, -maxChord * dx, maxChord * dx);
            knots.push_back({X() + dx, Y() + dy, true});
        }
        hillSpans.push_back({from + 4.0f, X() - 4.0f});
    }

    void Jump() {
        Flat(12.0f);
        float rampSlope = Lerp(0.32f, 0.5f, d);
        float rampLength = Lerp(8.0f, 11.0f, d);
        float landSlope = Lerp(0.32f, 0.45f, d);
        float landLength = Lerp(14.0f, 24.0f, d);
        float lipX = X() + rampLength;
        float lipY = Y() + rampLength * rampSlope * 0.5f;
        knots.push_back({lipX, lipY, false, rampSlope, -landSlope});
        Fixed(lipX + landLength, lipY - landSlope * landLength, -landSlope);
        Fixed(X() + 10.0f, Y() - landSlope * 5.0f, 0.0f);
        flightSpans.push_back({lipX - 1.0f, lipX + landLength});
        Flat(12.0f);
        checkpointSpots.push_back(X() - 6.0f);
    }

    void Gap() {
        Flat(14.0f);
        float width = Lerp(t.gapWidthEasy, t.gapWidthHard, d) * random.Range(0.85f, 1.1f);
        float from = X();
        Flat(width);
        gapSpans.push_back({from, X()});
        Flat(14.0f);
        checkpointSpots.push_back(X() - 5.0f);
    }

    void Loop() {
        // A long run down gives the speed the ring needs, then level ground under it and beyond.
        float slope = Lerp(0.16f, 0.22f, d);
        Flat(6.0f);
        Fixed(X() + 34.0f, Y() - 34.0f * slope * 0.7f, -slope);
        Fixed(X() + 10.0f, Y() - 10.0f * slope * 0.5f, 0.0f);
        float half = t.loopRadius + 10.0f;
        Flat(2.0f * half);
        float centre = X() - half;
        loopCentres.push_back(centre);
        loopSpans.push_back({centre - t.loopRadius - 3.0f, centre + t.loopRadius + 3.0f});
        Flat(10.0f);
        checkpointSpots.push_back(X() - 5.0f);
    }

    void Finish() {
        Flat(20.0f);
        finishX = X() + 6.0f;
        Flat(40.0f);
        Fixed(X() + 16.0f, Y() + 5.0f, 0.0f); // a rise that stops a bike still riding after the finish
    }

    void ResolveSlopes() {
        for (size_t i = 0; i < knots.size(); ++i) {
            if (!knots[i].smooth) {
                continue;
            }
            float dPrev = i > 0 ? (knots[i].y - knots[i - 1].y) / (knots[i].x - knots[i - 1].x) : 0.0f;
            float dNext =
                i + 1 < knots.size() ? (knots[i + 1].y - knots[i].y) / (knots[i + 1].x - knots[i].x) : 0.0f;
            // Crests and dips stay level, so no hill overshoots its knots.
            float slope = dPrev * dNext <= 0.0f ? 0.0f : 0.5f * (dPrev + dNext);
            knots[i].inSlope = knots[i].outSlope = slope;
        }
    }

    GeneratedCourse Assemble(int jumps, int gaps, int loops) {
        ResolveSlopes();
        GeneratedCourse course;
        course.jumps = jumps;
        course.gaps = gaps;
        course.loops = loops;
        TerrainLevelData& data = course.data;

        float lowest = 1e9f, highest = -1e9f;
        for (const Knot& k : knots) {
            lowest = std::min(lowest, k.y);
            highest = std::max(highest, k.y);
        }
        float bottom = std::floor(lowest - t.groundDepth);

        SplineShape ground;
        for (size_t i = 0; i < knots.size(); ++i) {
            const Knot& k = knots[i];
            SplinePoint p;
            p.ID = static_cast<int>(i);
            p.Position = Round2(Vec3(k.x, k.y, 0.0f));
            p.HandleType = 1;
            if (i > 0) {
                float dx = (k.x - knots[i - 1].x) / 3.0f;
                p.Handle1Pos = Round2(Vec3(-dx, -k.inSlope * dx, 0.0f));
            }
            if (i + 1 < knots.size()) {
                float dx = (knots[i + 1].x - k.x) / 3.0f;
                p.Handle2Pos = Round2(Vec3(dx, k.outSlope * dx, 0.0f));
            }
            ground.Points.push_back(p);
        }
        for (float x : {knots.back().x, knots.front().x}) {
            SplinePoint corner;
            corner.ID = static_cast<int>(ground.Points.size());
            corner.Position = Round2(Vec3(x, bottom, 0.0f));
            corner.HandleType = 2;
            ground.Points.push_back(corner);
        }
        data.Shapes.push_back(ground);

        for (const Span& gap : gapSpans) {
            float half = (gap.to - gap.from) * 0.5f;
            float top = 0.0f;
            for (const Knot& k : knots) {
                if (k.x >= gap.from && k.x <= gap.to) {
                    top = k.y;
                }
            }
            SplineShape cut;
            cut.CombinationType = 1;
            cut.Position = Round2(Vec3(gap.from + half, top, 0.0f));
            float depth = top - bottom + 10.0f;
            Vec2 corners[] = {{-half, -depth}, {half, -depth}, {half, 4.0f}, {-half, 4.0f}};
            for (int i = 0; i < 4; ++i) {
                SplinePoint p;
                p.ID = i;
                p.Position = Round2(Vec3(corners[i], 0.0f));
                p.HandleType = 2;
                cut.Points.push_back(p);
            }
            data.Shapes.push_back(cut);

            BridgePoint bridge;
            float span = gap.to - gap.from + 0.8f;
            bridge.Pos1 = Round2(Vec3(gap.from - 0.4f, top, 0.0f));
            bridge.Pos2 = Round2(Vec3(gap.to + 0.4f, top, 0.0f));
            bridge.Handle2 = Round2(Vec3(span / 3.0f, -BridgeSag * span, 0.0f));
            bridge.Handle1 = Round2(Vec3(-span / 3.0f, -BridgeSag * span, 0.0f));
            data.Bridges.push_back(bridge);
        }

        packages::terrain::SplineController controller;
        packages::terrain::AddCourseShapes(controller, data);
        Outline outline = controller.CombinedOutline();
        auto surface = [&](float x, float& y) { return packages::terrain::SurfaceHeightAt(outline, x, y); };
        auto slopeAt = [&](float x) {
            float a = 0.0f, b = 0.0f;
            if (!surface(x - 0.5f, a) || !surface(x + 0.5f, b)) {
                return 10.0f;
            }
            return std::fabs(b - a);
        };
        auto object = [&](const char* name, float x, float lift, float z = 0.0f) {
            float y = 0.0f;
            surface(x, y);
            SplinePoint p;
            p.ID = static_cast<int>(data.Objects.size());
            p.Name = name;
            p.Position = Round2(Vec3(x, y + lift, z));
            data.Objects.push_back(p);
        };

        object("StartPoint", 2.0f, 0.5f);
        object("Sign", 9.0f, 0.0f, 1.2f);
        for (float c : loopCentres) {
            object("Looping", c, 0.0f);
        }
        float lastCheckpoint = 0.0f;
        for (float x : checkpointSpots) {
            if (x - lastCheckpoint >= 60.0f && finishX - x >= 40.0f) {
                object("CheckPoint", x, 0.0f);
                lastCheckpoint = x;
                ++course.checkpoints;
            }
        }
        for (const Span& hill : hillSpans) {
            if (hill.to - hill.from < 12.0f || random.Next() > Lerp(0.75f, 0.55f, d)) {
                continue;
            }
            float start = random.Range(hill.from, hill.to - 10.0f);
            for (int i = 0; i < 5; ++i) {
                object("Coin", start + 2.0f * static_cast<float>(i), 1.1f);
                ++course.coins;
            }
        }
        object("FinishPoint", finishX, 0.0f);
        object("Sign", finishX + 8.0f, 0.0f, 1.2f);

        struct Planting {
            float spacingMin, spacingMax, zMin, zMax, maxSlope;
        };
        const Planting plantings[] = {{9.0f, 22.0f, 0.7f, 1.3f, 0.4f},
                                      {5.0f, 13.0f, 0.2f, 1.2f, 0.5f},
                                      {2.5f, 6.0f, -1.4f, -0.7f, 0.7f}};
        for (const Planting& planting : plantings) {
            FolliagePos set;
            for (float x = knots.front().x + 4.0f; x < knots.back().x - 4.0f;
                 x += random.Range(planting.spacingMin, planting.spacingMax)) {
                float z = random.Range(planting.zMin, planting.zMax);
                bool blocked = false;
                for (const Span& s : gapSpans) {
                    blocked = blocked || s.Contains(x, 1.5f);
                }
                for (const Span& s : loopSpans) {
                    blocked = blocked || s.Contains(x, 1.0f);
                }
                float y = 0.0f;
                if (blocked || slopeAt(x) > planting.maxSlope || !surface(x, y)) {
                    continue;
                }
                set.Position.push_back(Round2(Vec3(x, y - 0.05f, z)));
            }
            data.foliagePos.push_back(std::move(set));
        }

        Vec2 lo = outline.Min(), hi = outline.Max();
        course.length = finishX - 2.0f;
        // Far enough back that a 60 degree camera on a wide screen takes in the whole ground.
        data.CameraZoom = Round2(
            Vec3((lo.x + hi.x) * 0.5f, (highest + lowest) * 0.5f + 4.0f, -(hi.x - lo.x) * 0.52f - 10.0f));
        return course;
    }
};

} // namespace

std::string CheckRideable(const TerrainLevelData& data, float maxClimbSlope, float& steepestClimb) {
    steepestClimb = 0.0f;
    const SplinePoint* start = nullptr;
    const SplinePoint* finish = nullptr;
    std::vector<float> loops;
    for (const SplinePoint& o : data.Objects) {
        if (o.Name == "StartPoint") {
            start = &o;
        } else if (o.Name == "FinishPoint") {
            finish = &o;
        } else if (o.Name == "Looping") {
            loops.push_back(o.Position.x);
        }
    }
    if (!start || !finish) {
        return "no StartPoint or no FinishPoint";
    }
    if (finish->Position.x <= start->Position.x + 50.0f) {
        return "the finish is not well to the right of the start";
    }
    packages::terrain::SplineController controller;
    packages::terrain::AddCourseShapes(controller, data);
    Outline outline = controller.CombinedOutline();
    auto bridged = [&](float x) {
        for (const BridgePoint& b : data.Bridges) {
            float x1 = b.Position.x + b.Pos1.x * b.Scale.x, x2 = b.Position.x + b.Pos2.x * b.Scale.x;
            if (x >= std::min(x1, x2) && x <= std::max(x1, x2)) {
                return true;
            }
        }
        return false;
    };
    constexpr float Step = 0.5f;
    bool hadPrevious = false;
    float previous = 0.0f;
    for (float x = start->Position.x; x <= finish->Position.x + 20.0f; x += Step) {
        float y = 0.0f;
        if (!packages::terrain::SurfaceHeightAt(outline, x, y)) {
            if (!bridged(x)) {
                return "no ground and no bridge at x " + std::to_string(x);
            }
            hadPrevious = false;
            continue;
        }
        if (hadPrevious) {
            float climb = (y - previous) / Step;
            steepestClimb = std::max(steepestClimb, climb);
            if (climb > maxClimbSlope) {
                return "climb of slope " + std::to_string(climb) + " at x " + std::to_string(x);
            }
        }
        previous = y;
        hadPrevious = true;
    }
    for (float c : loops) {
        float base = 0.0f, y = 0.0f;
        packages::terrain::SurfaceHeightAt(outline, c, base);
        for (float x = c - 10.0f; x <= c + 10.0f; x += 0.5f) {
            if (!packages::terrain::SurfaceHeightAt(outline, x, y) || std::fabs(y - base) > 0.02f) {
                return "uneven ground under the looping at x " + std::to_string(c);
            }
        }
    }
    return {};
}

GeneratedCourse GenerateCourse(const CourseTuning& tuning) {
    GeneratedCourse course;
    for (int attempt = 0; attempt < 40; ++attempt) {
        Layout layout(tuning, tuning.seed + static_cast<uint64_t>(attempt) * 1000003ull);
        course = layout.Build();
        course.attempts = attempt + 1;
        if (CheckRideable(course.data, tuning.maxClimbSlope, course.steepestClimb).empty()) {
            break;
        }
    }
    return course;
}

std::vector<ModePlan> DefaultPlan() {
    return {
        {"CLASSIC", 20, 0.0f, 0.55f, false, {"AUTUMN", "FOREST", "BEACH", "WINTER", "GEM"}},
        {"CANDY", 15, 0.12f, 0.65f, false, {"CANDY"}},
        {"VILLAGE", 15, 0.2f, 0.72f, false, {"SHEEP", "SHEEP", "AUTUMN"}},
        {"RACE", 10, 0.3f, 0.8f, true, {"BEACH", "GEM", "AUTUMN", "FOREST", "WINTER"}},
        {"HARDCORE", 10, 0.6f, 1.0f, false, {"WINTER", "GEM", "FOREST", "CANDY", "SHEEP"}},
    };
}

} // namespace game::coursegen
