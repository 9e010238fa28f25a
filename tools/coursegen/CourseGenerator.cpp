/*
 * Builds a course from a seed and checks whether a course can be ridden. Layout lays the riding
 * surface from left to right as a list of knots, and the features note their cuts, gaps, coins and
 * clear zones beside it; Assemble then turns these lists into shapes, bridges, objects and plants.
 * Randomness comes from one generator, so an extra draw changes all that follows it. CheckRideable
 * and CheckRiderInView look only at finished course data, so they can judge other courses as well.
 * ModePlan and DefaultPlan supply theme, difficulty and style for the courses of a mode.
 */
#include "tools/coursegen/CourseGenerator.h"

#include "level/CourseConstants.h"
#include "level/GameItems.h"
#include "packages/terrain/FoliageGenerator.h"
#include "packages/terrain/SplineController.h"
#include "packages/terrain/ThemeFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace game::coursegen {

namespace {

using packages::terrain::BridgePoint;
using packages::terrain::FolliagePos;
using packages::terrain::Outline;
using packages::terrain::SplinePoint;
using packages::terrain::SplineShape;
using packages::terrain::Vec2;
using packages::terrain::Vec3;

constexpr float Gravity = 9.81f;

// A 64-bit xorshift with a multiplied output. Its arithmetic is fixed here, while the standard
// distributions may give different numbers from one library to another, so a seed keeps its draws.
class Random {
public:
    // Seed 0 starts at state 1; the shifts could never leave a state of zero.
    explicit Random(uint64_t seed) : state(seed * 0x9e3779b97f4a7c15ull + 1) {}
    float Next() {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        // The top 24 of the 64 bits over 2^24. A float holds each of these values exactly, so the
        // result can be 0 but stays below 1.
        return static_cast<float>((state * 0x2545f4914f6cdd1dull) >> 40) / static_cast<float>(1 << 24);
    }
    float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }
    // Both ends are included: for 4 to 6 a draw of 0.5 gives 4 + int(1.5) = 5. The min keeps the
    // result from passing hi.
    int Int(int lo, int hi) {
        return std::min(hi, lo + static_cast<int>(Next() * static_cast<float>(hi - lo + 1)));
    }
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
    // x must grow from knot to knot, since slopes and heights between knots are divided by the
    // difference.
    float x, y;
    bool smooth = false;
    // Slope on arrival from the left and on leaving to the right. Different values make an edge,
    // as at the lip of a kicker.
    float inSlope = 0.0f, outSlope = 0.0f;
};

struct Span {
    float from, to;
    bool Contains(float x, float margin = 0.0f) const { return x >= from - margin && x <= to + margin; }
};

// The bridge curve dips this much per metre of span; the planks give more under a bike.
constexpr float BridgeSag = 0.015f;

// Where a bike leaving (0, 0) at speed v and angle theta comes down on ground(x) (relative to the
// lip), searched up to maxX; maxX when it never does.
template <class Ground> float LandingX(float v, float theta, Ground ground, float maxX = 80.0f) {
    const float vx = v * std::cos(theta), vy = v * std::sin(theta);
    // Steps of 0.01 s: at 20 m/s forward the answer may lie up to 0.2 m beyond the true point. The
    // flight is followed for 8 s at most.
    for (float t = 0.02f; t < 8.0f; t += 0.01f) {
        float x = vx * t, y = vy * t - 0.5f * Gravity * t * t;
        if (x > maxX)
            return maxX;
        // The first 0.3 m are passed over, because at the lip itself the bike is level with the
        // ground and would count as landed.
        if (x > 0.3f && y <= ground(x))
            return x;
    }
    return maxX;
}

// Shares, not chances: FOREST adds up to 1.05, and Assemble scales its draw by the sum. A weight
// of 0 leaves the prop out.
struct PropWeights {
    float tree, rock, windmill, sign;
};
// A name that is not listed gets the last row.
PropWeights PropsFor(const std::string& theme) {
    if (theme == "FOREST")
        return {0.7f, 0.3f, 0.0f, 0.05f};
    if (theme == "BEACH")
        return {0.15f, 0.6f, 0.0f, 0.25f};
    if (theme == "GEM")
        return {0.0f, 0.8f, 0.0f, 0.2f};
    if (theme == "WINTER")
        return {0.6f, 0.4f, 0.0f, 0.05f};
    if (theme == "CANDY")
        return {0.4f, 0.0f, 0.3f, 0.3f};
    if (theme == "SHEEP")
        return {0.35f, 0.2f, 0.4f, 0.05f};
    return {0.5f, 0.3f, 0.12f, 0.08f}; // AUTUMN
}

// One Layout makes one course: Build appends to lists that are not cleared, so a second call would
// lay its course after the first. It refers to the caller's tuning and must not outlive it.
class Layout {
public:
    Layout(const CourseTuning& tuning, const std::string& theme, uint64_t seed)
        : t(tuning), s(tuning.style), d(std::clamp(tuning.difficulty, 0.0f, 1.0f)), theme(theme),
          random(seed) {}

    // Start has to come first, since the other pieces continue from the last knot, and Assemble
    // last, since it needs the neighbours of the knots on both sides.
    GeneratedCourse Build() {
        Start();
        float target = Lerp(s.lengthEasy, s.lengthHard, d);
        // Warm-up: easy ground to find the rhythm.
        Hills(s.featureSpacing < 0.75f ? 1 : 2);
        if (random.Next() < 0.5f)
            Rollers();
        // Build: features drawn from the mode's set, growing with the course.
        int count = std::max(1, random.Count(Lerp(s.featuresEasy, s.featuresHard, d)));
        // Pick passes over the kind laid just before; Hills is only the starting value.
        Feature previous = Feature::Hills;
        for (int i = 0; i < count; ++i) {
            // Growth runs from 0 to 1 over the features. With d = 0.5 and three of them, the
            // choice is made at difficulty 0.35, 0.425 and 0.5, and they are laid at strength
            // 0.375, 0.4375 and 0.5. A single feature takes the full value.
            float growth = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 1.0f;
            Feature f = Pick(s.build, d * Lerp(0.7f, 1.0f, growth), previous);
            Lay(f, d * Lerp(0.75f, 1.0f, growth));
            previous = f;
            Filler();
        }
        // Climax: the course's signature, a notch harder than the rest.
        Feature climax = Pick(s.climax, std::min(1.0f, d + 0.1f), previous);
        Lay(climax, std::min(1.0f, d + 0.1f));
        // Run-out.
        Filler();
        // The target is a minimum: hills fill up what is missing, two at a time, and a course
        // already longer is left as it is.
        while (X() < target)
            Hills(2);
        Finish();
        return Assemble();
    }

private:
    const CourseTuning& t;
    const ModeStyle& s;
    float d;
    std::string theme;
    Random random;
    std::vector<Knot> knots;
    std::vector<Feature> laid;
    // Stretches along x. Assemble keeps props, plants and checkpoints out of chasms, pits,
    // loopSpans and keepClear; tunnelSpans mark where the ride goes below a hill, and hillSpans
    // where a row of coins may go.
    std::vector<Span> chasms, pits, loopSpans, tunnelSpans, keepClear, hillSpans;
    // Pairs in one flat list: the centre x of a hazard, then its centre y.
    std::vector<float> pitFloors;
    std::vector<std::vector<Vec2>> cuts;
    std::vector<float> checkpointSpots, loopCentres, warningSigns;
    std::vector<Vec2> coins;           // world positions
    std::vector<float> coinsAboveLine; // x: a coin 1.1 m above the riding line there
    float finishX = 0.0f;

    // X and Y read the last knot, so they need Start to have laid one.
    float X() const { return knots.back().x; }
    float Y() const { return knots.back().y; }

    void Fixed(float x, float y, float slope) { knots.push_back({x, y, false, slope, slope}); }
    void Corner(float x, float y, float in, float out) { knots.push_back({x, y, false, in, out}); }

    // The last knot leaves level, so what follows starts flat.
    void Level() {
        // A smooth knot gets its slope later from ResolveSlopes, which would undo the levelling,
        // so it becomes a fixed one. A fixed knot keeps the slope it is reached with.
        Knot& last = knots.back();
        if (last.smooth) {
            last.smooth = false;
            last.inSlope = 0.0f;
        }
        last.outSlope = 0.0f;
    }

    // Level ground from here: the last knot is levelled too, so the whole stretch is truly flat.
    void Flat(float length) {
        Level();
        Fixed(X() + length, Y(), 0.0f);
    }

    // An S-curve from the current height to y over dx, level at both ends.
    void Ease(float dx, float y) {
        Level();
        Fixed(X() + dx, y, 0.0f);
    }

    // The gates apply to the difficulty Pick is given, not to the strength Lay gets. Build asks at
    // d + 0.1 for the climax, so a double loop can close a course from about d = 0.4, though its
    // gate is 0.5.
    bool Allowed(Feature f, float difficulty) const {
        switch (f) {
        case Feature::Loop:
        case Feature::Kicker:
        case Feature::Drop:
            return difficulty >= 0.18f;
        case Feature::Climb:
            return difficulty >= 0.22f;
        case Feature::Overhang:
            return difficulty >= 0.3f;
        case Feature::DoubleLoop:
            return difficulty >= 0.5f;
        case Feature::Tunnel:
        case Feature::Pit:
            return difficulty >= 0.1f;
        default:
            return true;
        }
    }

    // A draw by weight among the kinds that are allowed and differ from the previous one, or
    // Rollers when none is left. With weights 1.0 and 1.2 a draw of 0.6 gives r = 1.32, then 0.32,
    // then a value below zero: the second kind. Both loops must pass over the same kinds, or the
    // total no longer fits the weights.
    Feature Pick(const std::vector<std::pair<Feature, float>>& pool, float difficulty, Feature previous) {
        float total = 0.0f;
        for (const auto& [f, w] : pool)
            if (Allowed(f, difficulty) && f != previous)
                total += w;
        if (total <= 0.0f)
            return Feature::Rollers;
        float r = random.Next() * total;
        for (const auto& [f, w] : pool) {
            if (!Allowed(f, difficulty) || f == previous)
                continue;
            if ((r -= w) <= 0.0f)
                return f;
        }
        // Only rounding can bring the loop to its end with r still above zero.
        return pool.back().first;
    }

    // k is the strength of the feature. An overhang is laid at 0.45 or more, which leaves enough
    // height between its ledge and the foot of the cliff for the hollow.
    void Lay(Feature f, float k) {
        laid.push_back(f);
        switch (f) {
        case Feature::Hills:
            Hills(3);
            break;
        case Feature::Rollers:
            Rollers();
            break;
        case Feature::Whoops:
            Whoops(k);
            break;
        case Feature::Climb:
            Climb(k);
            break;
        case Feature::StepUp:
            StepUp(k);
            break;
        case Feature::Drop:
            Drop(k, false);
            break;
        case Feature::Overhang:
            Drop(std::max(k, 0.45f), true);
            break;
        case Feature::Tunnel:
            Tunnel(k);
            break;
        case Feature::Jump:
            Jump(k);
            break;
        case Feature::Kicker:
            Kicker(k);
            break;
        case Feature::Pit:
            Pit(k);
            break;
        case Feature::Bridge:
            Bridge(k);
            break;
        case Feature::Loop:
            Loop(k, 1);
            break;
        case Feature::DoubleLoop:
            Loop(k, 2);
            break;
        }
        // Only a candidate, 4 m before the end of the feature. Assemble drops it when it is too
        // near the last checkpoint or the finish, blocked or on a slope.
        checkpointSpots.push_back(X() - 4.0f);
    }

    // Between features: ground to breathe, and back toward the start height when the course has
    // wandered far up or down.
    void Filler() {
        // At 10 m the ground comes down by 6 m to 4; at -10 it rises over 25 m to -5. Between -8
        // and 7 the height is left to the pull inside Hills.
        if (Y() > 7.0f)
            Descent(Y() * 0.6f);
        else if (Y() < -8.0f)
            Ease(std::fabs(Y()) * 0.5f / 0.2f, Y() * 0.5f);
        if (s.featureSpacing < 0.75f) {
            Flat(random.Range(5.0f, 9.0f)); // no breather: one feature runs into the next
            return;
        }
        // A spacing of 1.6 gives 2 to 4 hills; the max makes sure that at least one is laid.
        Hills(std::max(1, static_cast<int>(std::round(random.Range(1.0f, 2.5f) * s.featureSpacing))));
    }

    // A bank from 4 m down to the start level, then flat ground from -14 to 25, on which Assemble
    // sets StartPoint at 2 and the first sign at 9.
    void Start() {
        Fixed(-30.0f, 4.0f, 0.0f);
        Fixed(-14.0f, 0.0f, 0.0f);
        Fixed(25.0f, 0.0f, 0.0f);
    }

    void Hills(int count) {
        float from = X();
        float amplitude = Lerp(1.2f, 4.5f, d) * s.hillAmplitude;
        float maxChord = Lerp(0.14f, 0.4f, d);
        for (int i = 0; i < count; ++i) {
            float dx = random.Range(14.0f, 24.0f);
            // Pull back towards the start height so long courses do not wander off into the sky.
            float dy = random.Range(-amplitude, amplitude) - 0.2f * Y();
            // The chord limit keeps a short hill from getting too steep: for dx = 20 the height
            // changes by at most 2.8 m at d = 0 and 8 m at d = 1.
            dy = std::clamp(dy, -maxChord * dx, maxChord * dx);
            // Smooth, because the slope here depends on the next knot, which is not laid yet.
            knots.push_back({X() + dx, Y() + dy, true});
        }
        hillSpans.push_back({from + 4.0f, X() - 4.0f});
    }

    // The mean slope is 0.22; as both ends are level, the middle has to be steeper than that.
    void Descent(float drop) {
        Flat(4.0f);
        float dx = drop / 0.22f;
        Ease(dx, Y() - drop);
        Flat(6.0f);
    }

    void Rollers() {
        Flat(6.0f);
        int n = random.Int(4, 6);
        float w = Lerp(10.0f, 7.5f, d), a = Lerp(0.5f, 1.1f, d) * s.hillAmplitude;
        float base = Y();
        float from = X();
        // Each pass lays a crest and the trough after it, both level, so the waves join without an
        // edge. The passes with i = 1, 3 and 5 carry a coin.
        for (int i = 0; i < n; ++i) {
            Fixed(X() + w * 0.5f, base + a, 0.0f);
            if (i % 2 == 1)
                coins.push_back({X(), base + a + 1.3f}); // over every other crest, for pumping them
            Fixed(X() + w * 0.5f, base, 0.0f);
        }
        hillSpans.push_back({from + 2.0f, X() - 2.0f});
        Flat(6.0f);
    }

    void Whoops(float k) {
        Flat(8.0f);
        int n = random.Int(6, 10);
        float w = Lerp(4.8f, 3.8f, k), a = Lerp(0.3f, 0.5f, k);
        float base = Y();
        for (int i = 0; i < n; ++i) {
            Fixed(X() + w * 0.5f, base + a, 0.0f);
            if (i % 3 == 2)
                coins.push_back({X(), base + a + 1.1f}); // skimming the tops takes them
            Fixed(X() + w * 0.5f, base, 0.0f);
        }
        Flat(8.0f);
    }

    // Three parts: 6 m in which the slope grows from 0, a straight climb, and 6 m that level off.
    // Each 6 m part rises 3 times the slope, half of what the full slope would give. At k = 1 that
    // makes 2.76 + 10.12 + 2.76 = 15.64 m.
    void Climb(float k) {
        Flat(10.0f);
        float slope = Lerp(0.62f, 0.92f, k), length = Lerp(5.0f, 11.0f, k);
        float y = Y(), x = X();
        knots.back().outSlope = 0.0f;
        Fixed(x + 6.0f, y + 3.0f * slope, slope);
        Fixed(X() + length, Y() + length * slope, slope);
        Corner(X() + 6.0f, Y() + 3.0f * slope, 0.0f, 0.0f);
        // Only x is noted, as the height on the slope is read from the finished outline in
        // Assemble.
        coinsAboveLine.push_back(x + 7.0f);
        coinsAboveLine.push_back(x + 9.0f + length * 0.5f);
        Flat(12.0f);
    }

    void StepUp(float k) {
        Flat(12.0f);
        int steps = k > 0.5f ? 2 : 1;
        // At k = 1 a step of 1.3 m is climbed within 1.76 m, a mean slope of 0.74, but
        // CheckRideable averages over 3 m and sees at most 1.3 / 3 = 0.43 from it.
        for (int i = 0; i < steps; ++i) {
            float h = Lerp(0.6f, 1.3f, k);
            Ease(std::max(1.3f, h * 1.35f), Y() + h);
            Flat(random.Range(8.0f, 12.0f));
        }
        Flat(4.0f);
    }

    // A lip, a cliff of height h and a landing slope falling at 0.3. The landing length follows
    // from the fastest bike leaving the level lip: from the foot to its touchdown plus 6 m, held
    // between 10 and 30 m.
    void Drop(float k, bool undercut) {
        Flat(12.0f);
        float h = undercut ? Lerp(2.8f, 4.5f, k) : Lerp(1.6f, 4.0f, k);
        float lipX = X(), lipY = Y();
        // The cliff leans: 4 m of height take 1.6 m, so x still grows between its two knots.
        float dx = std::max(0.8f, h / 2.5f);
        const float landSlope = 0.3f;
        // The landing slope starts at the foot of the cliff and runs until the fastest bike is down.
        auto ground = [&](float x) { return x < dx ? -h * x / dx : -h - landSlope * (x - dx); };
        float far = LandingX(t.fastSpeed, 0.0f, ground);
        float length = std::clamp(far - dx + 6.0f, 10.0f, 30.0f);
        Corner(lipX + dx, lipY - h, -landSlope, -landSlope);
        knots[knots.size() - 2].outSlope = 0.0f;
        Fixed(X() + length, Y() - landSlope * length, -landSlope);
        Corner(X() + 8.0f, Y() - landSlope * 4.0f, 0.0f, 0.0f);
        keepClear.push_back({lipX - 1.0f, lipX + dx + 2.0f});
        if (undercut) {
            // The hollow reaches from 0.45 m above the foot of the cliff to 1.1 m below the lip,
            // which leaves a ledge 1.1 m thick. At k = 1 it is 2.95 m high and goes 3 m back under
            // the lip.
            float back = Lerp(1.6f, 3.0f, k);
            cuts.push_back({{lipX - back, lipY - h + 0.45f},
                            {lipX + dx + 0.6f, lipY - h + 0.45f},
                            {lipX + dx + 0.6f, lipY - 1.1f},
                            {lipX - back, lipY - 1.1f}});
        }
        // A risky coin for a long, clean line off the lip.
        coins.push_back({lipX + far * 0.6f, lipY + 0.6f});
        Flat(8.0f);
    }

    void Tunnel(float k) {
        Flat(12.0f);
        float y0 = Y(), a = X();
        float inner = Lerp(14.0f, 28.0f, k), rise = 6.0f, height = Lerp(8.0f, 10.0f, k);
        // 6 m up, the inner length and 6 m down. The knots draw only the hill; the way through it
        // is the cut below.
        float b = a + 2.0f * rise + inner;
        Fixed(a + rise, y0 + height, 0.0f);
        knots.push_back({(a + b) * 0.5f, y0 + height + random.Range(0.5f, 2.0f), true});
        Fixed(b - rise, y0 + height, 0.0f);
        Fixed(b, y0, 0.0f);
        // The passage: the floor dips a little below the approach so no edge lies along the ground.
        const float floor = y0 - 0.3f, roof = y0 + 4.4f;
        // The cut starts 5 m before the hill and 0.35 m above the approach, then sinks to 0.3 m
        // below it. It therefore meets the ground about 1.8 m before the hill, and the floor
        // begins without a step.
        cuts.push_back({{a - 5.0f, y0 + 0.35f},
                        {a + 1.0f, floor},
                        {b - 1.0f, floor},
                        {b + 5.0f, y0 + 0.35f},
                        {b + 5.0f, roof - 0.4f},
                        {b - 2.5f, roof},
                        {(a + b) * 0.5f, roof + 0.4f},
                        {a + 2.5f, roof},
                        {a - 5.0f, roof - 0.4f}});
        for (float x = a + 3.0f; x <= b - 3.0f; x += 2.5f)
            coins.push_back({x, floor + 1.0f});
        tunnelSpans.push_back({a - 5.0f, b + 5.0f});
        Flat(12.0f);
    }

    // Take-off ramp, open gap over a hazard pit, landing slope. The gap is sized for the slowest
    // bike, the landing for the fastest.
    void Jump(float k) {
        Flat(14.0f);
        float rampSlope = Lerp(0.3f, 0.45f, k), rampLength = Lerp(7.0f, 9.0f, k);
        float landSlope = Lerp(0.3f, 0.4f, k);
        float drop = Lerp(0.6f, 1.8f, k);
        // The slope grows from 0 along the ramp, so the lip lies half of length times slope
        // higher: 9 m at 0.45 give 2.03 m.
        float lipX = X() + rampLength, lipY = Y() + rampLength * rampSlope * 0.5f;
        knots.back().outSlope = 0.0f;
        Corner(lipX, lipY, rampSlope, rampSlope);
        float theta = std::atan(rampSlope);
        float slow = t.slowSpeed * 0.85f;
        // The distance at which a bike at 85 % of the slow speed is down at the height of the far
        // edge. The gap takes 40 to 60 % of it, within 3.5 and 13 m, so a weaker take-off still
        // has a margin.
        float range = LandingX(slow, theta, [&](float) { return -drop; });
        float width = std::clamp(range * Lerp(0.4f, 0.6f, k), 3.5f, 13.0f);
        // Ground at -100 under the gap keeps LandingX from counting a touchdown before the far
        // edge.
        auto ground = [&](float x) { return x < width ? -100.0f : -drop - landSlope * (x - width); };
        float far = LandingX(t.fastSpeed, theta, ground);
        float length = std::clamp(far - width + 8.0f, 12.0f, 40.0f);
        Corner(lipX + width, lipY - drop, -landSlope, -landSlope);
        Fixed(X() + length, Y() - landSlope * length, -landSlope);
        Corner(X() + 10.0f, Y() - landSlope * 5.0f, 0.0f, 0.0f);
        // 4 m below the lower of the far edge and the approach, so the pit is deep seen from
        // either side.
        float floor = std::min(lipY - drop, lipY - rampLength * rampSlope * 0.5f) - 4.0f;
        OpenGap(lipX, lipX + width, floor, lipY + 4.0f);
        warningSigns.push_back(lipX - rampLength - 8.0f);
        // An arc of coins along the slow bike's line.
        float vx = slow * std::cos(theta), vy = slow * std::sin(theta);
        // The row runs from 1 m past the lip to about 3 m past the gap, 1 m above the path of the
        // slow bike.
        for (float x = 1.0f; x <= width + 3.0f; x += (width + 2.0f) / 5.0f) {
            float tt = x / vx;
            coins.push_back({lipX + x, lipY + vy * tt - 0.5f * Gravity * tt * tt + 1.0f});
        }
        Flat(10.0f);
    }

    // A cut from the gap's lip to its far edge down to floor, with hazards along the floor.
    void OpenGap(float from, float to, float floor, float top) {
        cuts.push_back({{from, floor}, {to, floor}, {to, top}, {from, top}});
        pits.push_back({from, to});
        // Hazards are set edge to edge and centred on the gap. With a step of 3 m, a gap of 7 m
        // takes three of them, covering 9 m: 1 m reaches into the ground on either side and none
        // of the floor is left open.
        float width = to - from, step = 2.0f * DeadZoneHalfWidth;
        int n = std::max(1, static_cast<int>(std::ceil(width / step)));
        float first = from + width * 0.5f - step * 0.5f * static_cast<float>(n - 1);
        for (int i = 0; i < n; ++i) {
            pitFloors.push_back(first + step * static_cast<float>(i));
            // Raised by half the hazard's height, so that it stands on the floor.
            pitFloors.push_back(floor + DeadZoneHalfHeight);
        }
        keepClear.push_back({from - 1.5f, to + 1.5f});
    }

    void Kicker(float k) {
        Flat(14.0f);
        float slope = Lerp(0.6f, 0.9f, k), length = Lerp(4.0f, 5.0f, k);
        float landSlope = Lerp(0.42f, 0.5f, k);
        float lipX = X() + length, lipY = Y() + length * slope * 0.5f;
        knots.back().outSlope = 0.0f;
        // There is no gap here: the ground turns straight from the ramp into the landing slope.
        Corner(lipX, lipY, slope, -landSlope);
        float theta = std::atan(slope);
        float far = LandingX(t.fastSpeed * 0.9f, theta, [&](float x) { return -landSlope * x; });
        float land = std::clamp(far + 8.0f, 18.0f, 40.0f);
        Fixed(lipX + land, lipY - landSlope * land, -landSlope);
        Corner(X() + 10.0f, Y() - landSlope * 5.0f, 0.0f, 0.0f);
        // Risky coins high over the apex: a flip or a clean high line takes them.
        float slow = t.slowSpeed * 0.85f;
        float vy = slow * std::sin(theta), vx = slow * std::cos(theta);
        // The upward speed is used up after vy / Gravity seconds, and half of vy times that is the
        // height gained by then.
        float apexT = vy / Gravity;
        coins.push_back({lipX + vx * apexT, lipY + 0.5f * vy * apexT + 1.6f});
        coins.push_back({lipX + vx * apexT + 1.5f, lipY + 0.5f * vy * apexT + 1.4f});
        keepClear.push_back({lipX - length, lipX + 4.0f});
        Flat(10.0f);
    }

    void Pit(float k) {
        Flat(12.0f);
        const float slope = 0.36f, length = 5.0f;
        float y0 = Y();
        float lipX = X() + length, lipY = y0 + length * slope * 0.5f;
        knots.back().outSlope = 0.0f;
        Corner(lipX, lipY, slope, slope);
        float theta = std::atan(slope);
        float range = LandingX(t.slowSpeed * 0.8f, theta, [&](float) { return y0 - lipY; });
        float width = std::clamp(range * Lerp(0.35f, 0.55f, k), 3.0f, 7.0f);
        // The far edge is back at the approach height, 0.9 m below the lip, which is the level the
        // range above was measured at.
        Corner(lipX + width, y0, -0.12f, -0.12f);
        Fixed(X() + 8.0f, Y() - 0.5f, 0.0f);
        OpenGap(lipX, lipX + width, y0 - 2.6f, lipY + 4.0f);
        warningSigns.push_back(lipX - length - 8.0f);
        Flat(8.0f);
    }

    // The surface is laid level right across and only the span is noted; Assemble cuts the chasm
    // out and hangs the bridge there. At k = 1 the width lies between 22.1 and 28.6 m.
    void Bridge(float k) {
        Flat(14.0f);
        float width = Lerp(10.0f, 26.0f, k) * random.Range(0.85f, 1.1f);
        float from = X();
        Flat(width);
        chasms.push_back({from, X()});
        keepClear.push_back({from - 1.5f, X() + 1.5f});
        coins.push_back({from + width * 0.5f - 2.0f, Y() + 1.1f});
        coins.push_back({from + width * 0.5f, Y() + 1.1f});
        coins.push_back({from + width * 0.5f + 2.0f, Y() + 1.1f});
        Flat(14.0f);
    }

    void Loop(float k, int rings) {
        // A long run down gives the speed the ring needs, then level ground under it and beyond.
        float slope = Lerp(0.16f, 0.22f, k);
        float run = rings > 1 ? 42.0f : 34.0f;
        Flat(6.0f);
        // The run falls by 0.7 of run times slope and ends at the full slope; the next 10 m level
        // out. A single ring at k = 1 gets 5.24 + 1.1 = 6.34 m of descent.
        Fixed(X() + run, Y() - run * slope * 0.7f, -slope);
        Fixed(X() + 10.0f, Y() - 10.0f * slope * 0.5f, 0.0f);
        const float r = LoopingRadius;
        // 10 m of level ground before the first ring and after the last, and 8 m between two
        // rings. CheckRideable asks for level ground up to 3 m beyond a ring, well inside this.
        float approach = r + 10.0f, between = 2.0f * r + 8.0f;
        float from = X();
        Flat(approach * 2.0f + between * static_cast<float>(rings - 1));
        for (int i = 0; i < rings; ++i) {
            float c = from + approach + between * static_cast<float>(i);
            loopCentres.push_back(c);
            loopSpans.push_back({c - r - 3.0f, c + r + 3.0f});
            // The top of the ring: a coin for going all the way round.
            coins.push_back({c, Y() + 2.0f * r - 1.2f});
        }
        Flat(10.0f);
    }

    void Finish() {
        Flat(20.0f);
        // 6 m into the last flat stretch of 40 m, which leaves 34 m level behind it; CheckRideable
        // follows the ground for 20 m past the finish.
        finishX = X() + 6.0f;
        Flat(40.0f);
        Fixed(X() + 16.0f, Y() + 5.0f, 0.0f); // a rise that stops a bike still riding after the finish
    }

    void ResolveSlopes() {
        for (size_t i = 0; i < knots.size(); ++i) {
            if (!knots[i].smooth) {
                continue;
            }
            // 0.2 before and 0.1 after give 0.15; 0.2 before and -0.1 after give 0. A knot at
            // either end of the course counts the missing side as level.
            float dPrev = i > 0 ? (knots[i].y - knots[i - 1].y) / (knots[i].x - knots[i - 1].x) : 0.0f;
            float dNext =
                i + 1 < knots.size() ? (knots[i + 1].y - knots[i].y) / (knots[i + 1].x - knots[i].x) : 0.0f;
            // Crests and dips stay level, so no hill overshoots its knots.
            float slope = dPrev * dNext <= 0.0f ? 0.0f : 0.5f * (dPrev + dNext);
            knots[i].inSlope = knots[i].outSlope = slope;
        }
    }

    // The corners carry no handles. Combination 1 is passed for the cuts, while the ground shape
    // keeps its default.
    static SplineShape Polygon(const std::vector<Vec2>& corners, int combination) {
        SplineShape shape;
        shape.CombinationType = combination;
        for (size_t i = 0; i < corners.size(); ++i) {
            SplinePoint p;
            p.ID = static_cast<int>(i);
            p.Position = Round2(Vec3(corners[i], 0.0f));
            p.HandleType = 2;
            shape.Points.push_back(p);
        }
        return shape;
    }

    GeneratedCourse Assemble() {
        // Must run before the loop below reads the slopes; until then smooth knots hold 0.
        ResolveSlopes();
        GeneratedCourse course;
        course.features = laid;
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
            // Handles are relative to their point and lie a third of the way to the neighbour,
            // along the slope stored for that side. The outer side of the first and the last knot
            // gets none.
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
        // Right corner first, then left, so the outline goes on round instead of crossing itself.
        for (float x : {knots.back().x, knots.front().x}) {
            SplinePoint corner;
            corner.ID = static_cast<int>(ground.Points.size());
            corner.Position = Round2(Vec3(x, bottom, 0.0f));
            corner.HandleType = 2;
            ground.Points.push_back(corner);
        }
        data.Shapes.push_back(ground);
        // Passages, undercuts and pits, cut in the order they were laid.
        for (const std::vector<Vec2>& cut : cuts)
            data.Shapes.push_back(Polygon(cut, 1));
        // Chasms go through the whole ground and are bridged.
        for (const Span& gap : chasms) {
            // The deck was laid level, so whichever knot within the gap comes last gives the right
            // height.
            float top = 0.0f;
            for (const Knot& k : knots)
                if (k.x >= gap.from && k.x <= gap.to)
                    top = k.y;
            // The cut goes 10 m below the bottom of the ground, so nothing is left standing under
            // the bridge.
            data.Shapes.push_back(Polygon({{gap.from, bottom - 10.0f},
                                           {gap.to, bottom - 10.0f},
                                           {gap.to, top + 4.0f},
                                           {gap.from, top + 4.0f}},
                                          1));
            BridgePoint bridge;
            // The bridge rests 0.4 m on each bank. For a gap of 26 m the span is 26.8 m and both
            // handles hang 0.40 m down.
            float span = gap.to - gap.from + 0.8f;
            bridge.Pos1 = Round2(Vec3(gap.from - 0.4f, top, 0.0f));
            bridge.Pos2 = Round2(Vec3(gap.to + 0.4f, top, 0.0f));
            bridge.Handle2 = Round2(Vec3(span / 3.0f, -BridgeSag * span, 0.0f));
            bridge.Handle1 = Round2(Vec3(-span / 3.0f, -BridgeSag * span, 0.0f));
            data.Bridges.push_back(bridge);
        }

        packages::terrain::SplineController controller;
        packages::terrain::AddCourseShapes(controller, data);
        // Ground heights for the objects come from this outline with the cuts taken out, built as
        // in CheckRideable, not from the knots.
        Outline outline = controller.CombinedOutline();
        // The line the bike rides: under the roof of a passage, not on the hill above it.
        auto knotY = [&](float x) {
            for (size_t i = 1; i < knots.size(); ++i)
                if (x <= knots[i].x)
                    return Lerp(knots[i - 1].y, knots[i].y,
                                (x - knots[i - 1].x) / (knots[i].x - knots[i - 1].x));
            return knots.back().y;
        };
        auto inTunnel = [&](float x) {
            for (const Span& s : tunnelSpans)
                if (s.Contains(x))
                    return true;
            return false;
        };
        auto ride = [&](float x, float& y) {
            // Inside a passage only ground up to 1 m above its entry counts, which rules out the
            // hill overhead; elsewhere the limit is too high to matter.
            float below = inTunnel(x) ? knotY(TunnelEntry(x)) + 1.0f : 1e30f;
            return packages::terrain::SurfaceHeightAt(outline, x, y, below);
        };
        auto slopeAt = [&](float x) {
            float a = 0.0f, b = 0.0f;
            // The two points are 1 m apart, so their difference is the slope. Missing ground gives
            // 10, above each limit asked for below.
            if (!ride(x - 0.5f, a) || !ride(x + 0.5f, b))
                return 10.0f;
            return std::fabs(b - a);
        };
        auto blocked = [&](float x, float margin) {
            for (const std::vector<Span>* list : {&chasms, &pits, &loopSpans, &keepClear})
                for (const Span& s : *list)
                    if (s.Contains(x, margin))
                        return true;
            return false;
        };
        auto object = [&](const std::string& name, Vec3 at) {
            SplinePoint p;
            p.ID = static_cast<int>(data.Objects.size());
            p.Name = name;
            p.Position = Round2(at);
            data.Objects.push_back(p);
        };
        auto onGround = [&](const std::string& name, float x, float lift, float z = 0.0f) {
            float y = 0.0f;
            ride(x, y);
            object(name, {x, y + lift, z});
        };

        onGround("StartPoint", 2.0f, 0.5f);
        onGround("Sign", 9.0f, 0.0f, 1.2f);
        for (float c : loopCentres)
            onGround("Looping", c, 0.0f);
        for (size_t i = 0; i + 1 < pitFloors.size(); i += 2)
            object("DeadZone", {pitFloors[i], pitFloors[i + 1], 0.0f});
        for (float x : warningSigns)
            if (!blocked(x, 1.0f))
                onGround("Sign", x, 0.0f, 1.2f);
        float lastCheckpoint = 0.0f;
        for (float x : checkpointSpots) {
            // The first checkpoint lies at x = 60 or later, the next ones at least 60 m further
            // on, and none in the last 40 m before the finish.
            if (x - lastCheckpoint >= 60.0f && finishX - x >= 40.0f && !blocked(x, 2.0f) &&
                slopeAt(x) < 0.1f) {
                onGround("CheckPoint", x, 0.0f);
                lastCheckpoint = x;
                ++course.checkpoints;
            }
        }
        for (Vec2 c : coins) {
            object("Coin", {c.x, c.y, 0.0f});
            ++course.coins;
        }
        for (float x : coinsAboveLine) {
            onGround("Coin", x, 1.1f);
            ++course.coins;
        }
        for (const Span& hill : hillSpans) {
            // The draw comes after the length test, so a short hill uses no random number. A row
            // is laid on about 60 % of the longer hills at d = 0 and 40 % at d = 1.
            if (hill.to - hill.from < 12.0f || random.Next() > Lerp(0.6f, 0.4f, d))
                continue;
            // Five coins 2 m apart take 8 m, so a start at least 10 m before the end keeps the row
            // on the hill.
            float start = random.Range(hill.from, hill.to - 10.0f);
            if (blocked(start, 1.0f) || blocked(start + 8.0f, 1.0f))
                continue;
            for (int i = 0; i < 5; ++i) {
                onGround("Coin", start + 2.0f * static_cast<float>(i), 1.1f);
                ++course.coins;
            }
        }
        onGround("FinishPoint", finishX, 0.0f);
        onGround("Sign", finishX + 8.0f, 0.0f, 1.2f);

        // Props by theme, behind the riding plane.
        PropWeights weights = PropsFor(theme);
        // A spot that is blocked, steep or in a passage is passed over and not made up for.
        for (float x = 20.0f; x < finishX + 30.0f; x += random.Range(16.0f, 34.0f)) {
            float y = 0.0f;
            if (blocked(x, 3.0f) || inTunnel(x) || !packages::terrain::SurfaceHeightAt(outline, x, y) ||
                slopeAt(x) > 0.45f)
                continue;
            // The weights are taken off one after another until r falls below zero. For GEM, with
            // 0, 0.8, 0 and 0.2, a draw of 0.9 leaves 0.9, 0.1 and 0.1 and so ends at the sign.
            // The comparison is strict, so a weight of 0 cannot win.
            float r = random.Next() * (weights.tree + weights.rock + weights.windmill + weights.sign);
            std::string name;
            float z = 0.0f;
            if ((r -= weights.tree) < 0.0f) {
                name = "Tree";
                z = random.Range(2.4f, 5.0f);
            } else if ((r -= weights.rock) < 0.0f) {
                name = "Rock";
                z = random.Range(2.0f, 4.0f);
            } else if ((r -= weights.windmill) < 0.0f) {
                name = "Windmill";
                z = random.Range(7.0f, 12.0f);
            } else {
                name = "Sign";
                z = random.Range(1.1f, 1.6f);
            }
            SplinePoint p;
            p.ID = static_cast<int>(data.Objects.size());
            p.Name = name;
            p.Position = Round2(Vec3(x, y - (name == "Rock" ? 0.2f : 0.0f), z));
            // The turn must be settled before the depth, since PropReach depends on it. The depth
            // is then rounded up, not to the nearest hundredth, so that CheckRiderInView does not
            // find it a hair short.
            if (name == "Tree" || name == "Rock")
                p.Rotation = Round2(Vec3(0.0f, random.Range(0.0f, 360.0f), 0.0f));
            // Far enough behind that the game never has to move it, whatever its turn.
            p.Position.z = std::max(
                p.Position.z, std::ceil((RiderClearance + PropReach(name, p.Rotation)) * 100.0f) / 100.0f);
            data.Objects.push_back(p);
        }

        // Plants: trees and bushes behind the riding plane, grass either side of it.
        struct Planting {
            float spacingMin, spacingMax, zMin, zMax, maxSlope;
        };
        // The order is fixed: trees, bushes, grass. The index in foliagePos ties a set to the same
        // entry of a theme's foliageSettings in CheckRiderInView.
        const Planting plantings[] = {{8.0f, 20.0f, 3.5f, 7.0f, 0.4f},
                                      {5.0f, 12.0f, 1.8f, 4.5f, 0.5f},
                                      {2.5f, 6.0f, -1.5f, 1.5f, 0.7f}};
        for (size_t kind = 0; kind < 3; ++kind) {
            const Planting& planting = plantings[kind];
            FolliagePos set;
            for (float x = knots.front().x + 4.0f; x < knots.back().x - 4.0f;
                 x += random.Range(planting.spacingMin, planting.spacingMax)) {
                // Drawn before the spot is tested, so a skipped spot uses up a number as well.
                float z = random.Range(planting.zMin, planting.zMax);
                float y = 0.0f;
                if (blocked(x, 1.0f) || slopeAt(x) > planting.maxSlope ||
                    !packages::terrain::SurfaceHeightAt(outline, x, y))
                    continue;
                if (inTunnel(x) && kind != 0)
                    continue; // only trees on the hill over a passage
                set.Position.push_back(Round2(Vec3(x, y - 0.05f, z)));
            }
            data.foliagePos.push_back(std::move(set));
        }

        Vec2 lo = outline.Min(), hi = outline.Max();
        // Counted from StartPoint, which stands at x = 2.
        course.length = finishX - 2.0f;
        // Far enough back that a 60 degree camera on a wide screen takes in the whole ground.
        data.CameraZoom = Round2(
            Vec3((lo.x + hi.x) * 0.5f, (highest + lowest) * 0.5f + 4.0f, -(hi.x - lo.x) * 0.52f - 10.0f));
        return course;
    }

    // Where the passage that contains x begins (the approach is level there).
    float TunnelEntry(float x) const {
        for (const Span& s : tunnelSpans)
            if (s.Contains(x))
                return s.from;
        return x;
    }
};

} // namespace

const char* FeatureName(Feature feature) {
    switch (feature) {
    case Feature::Hills:
        return "hills";
    case Feature::Rollers:
        return "rollers";
    case Feature::Whoops:
        return "whoops";
    case Feature::Climb:
        return "steep climb";
    case Feature::StepUp:
        return "step-up";
    case Feature::Drop:
        return "drop";
    case Feature::Overhang:
        return "overhang";
    case Feature::Tunnel:
        return "tunnel";
    case Feature::Jump:
        return "gap jump";
    case Feature::Kicker:
        return "kicker";
    case Feature::Pit:
        return "hazard pit";
    case Feature::Bridge:
        return "long bridge";
    case Feature::Loop:
        return "looping";
    case Feature::DoubleLoop:
        return "double looping";
    }
    return "?";
}

// Only what Lay put down is counted, not the hills of the warm-up, the fillers and the run-out.
int GeneratedCourse::Count(Feature f) const {
    return static_cast<int>(std::count(features.begin(), features.end(), f));
}

// Returns the first problem found, or an empty text. When a climb is refused, steepestClimb still
// holds the largest one met up to that point.
std::string CheckRideable(const TerrainLevelData& data, float maxClimbSlope, float& steepestClimb) {
    steepestClimb = 0.0f;
    const SplinePoint* start = nullptr;
    const SplinePoint* finish = nullptr;
    std::vector<float> loops;
    std::vector<Span> hazards;
    for (const SplinePoint& o : data.Objects) {
        if (o.Name == "StartPoint") {
            // A later object of the same name replaces an earlier one.
            start = &o;
        } else if (o.Name == "FinishPoint") {
            finish = &o;
        } else if (o.Name == "Looping") {
            loops.push_back(o.Position.x);
        } else if (o.Name == "DeadZone") {
            hazards.push_back({o.Position.x - DeadZoneHalfWidth, o.Position.x + DeadZoneHalfWidth});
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
            // A negative scale would swap the two ends, hence the min and max below.
            float x1 = b.Position.x + b.Pos1.x * b.Scale.x, x2 = b.Position.x + b.Pos2.x * b.Scale.x;
            if (x >= std::min(x1, x2) && x <= std::max(x1, x2)) {
                return true;
            }
        }
        return false;
    };
    auto hazard = [&](float x) {
        for (const Span& s : hazards)
            if (s.Contains(x, 0.5f))
                return true;
        return false;
    };
    // Follow the riding line: the highest ground no more than a step above the last point, so a
    // passage is ridden through rather than over.
    constexpr float Step = 0.25f, Window = 3.0f;
    std::vector<std::pair<float, float>> line; // x, y of the last Window metres
    float previous = 0.0f;
    packages::terrain::SurfaceHeightAt(outline, start->Position.x, previous);
    for (float x = start->Position.x; x <= finish->Position.x + 20.0f; x += Step) {
        float y = 0.0f;
        // The height over a pit is not followed: previous keeps the last ground before it, and the
        // window starts anew so that no climb is measured across the gap.
        if (hazard(x)) {
            line.clear();
            continue;
        }
        // No ground up to 1 m above the last point means a wall or a gap. Coming from 2 m, ground
        // at 5 m is reported as a wall of 3.00 m; with nothing higher, only a bridge lets the ride
        // go on.
        if (!packages::terrain::SurfaceHeightAt(outline, x, y, previous + 1.0f)) {
            float top = 0.0f;
            if (packages::terrain::SurfaceHeightAt(outline, x, top) && top > previous + 1.0f)
                return "a wall of " + std::to_string(top - previous).substr(0, 4) + " m at x " +
                       std::to_string(x);
            if (!bridged(x)) {
                return "no ground, no bridge and no hazard at x " + std::to_string(x);
            }
            line.clear();
            continue;
        }
        line.push_back({x, y});
        while (line.size() > 1 && line.back().first - line.front().first > Window)
            line.erase(line.begin());
        // Only a full window of 3 m, 13 points, is judged; a shorter one after a gap would turn a
        // small step into a steep climb. The 0.01 allows for rounding in x. Descents do not raise
        // the result, as it starts from 0.
        if (line.size() > 1 && line.back().first - line.front().first >= Window - 0.01f) {
            float climb =
                (line.back().second - line.front().second) / (line.back().first - line.front().first);
            steepestClimb = std::max(steepestClimb, climb);
            if (climb > maxClimbSlope) {
                return "climb of slope " + std::to_string(climb) + " at x " + std::to_string(x);
            }
        }
        previous = y;
    }
    for (float c : loops) {
        float base = 0.0f, y = 0.0f;
        packages::terrain::SurfaceHeightAt(outline, c, base);
        for (float x = c - LoopingRadius - 3.0f; x <= c + LoopingRadius + 3.0f; x += 0.5f) {
            // 2 cm either way against the ground at the centre, over the same 3 m margin that Loop
            // notes in loopSpans.
            if (!packages::terrain::SurfaceHeightAt(outline, x, y) || std::fabs(y - base) > 0.02f) {
                return "uneven ground under the looping at x " + std::to_string(c);
            }
        }
    }
    return {};
}

// Props are checked first, then plants. The first offender is described in the result, and an
// empty text means that there is none.
std::string CheckRiderInView(const TerrainLevelData& data,
                             const std::vector<packages::terrain::TerrainTheme>& themes) {
    // The same rules the game applies when it builds the course: whatever they would move back,
    // the tool refuses.
    for (size_t i = 0; i < data.Objects.size(); ++i) {
        const SplinePoint& o = data.Objects[i];
        float reach = PropReach(o.Name, o.Rotation);
        // A reach of 0 exempts an object from the rule, wherever it stands.
        if (reach > 0.0f && o.Position.z < RiderClearance + reach) {
            char text[256];
            std::snprintf(text, sizeof text,
                          "Objects[%zu]: a %s at x %.1f, z %.2f would cover the rider: turned as it is it "
                          "reaches %.2f m toward the camera, so it stands at z %.2f or more, behind the "
                          "riding plane",
                          i, o.Name.c_str(), static_cast<double>(o.Position.x),
                          static_cast<double>(o.Position.z), static_cast<double>(reach),
                          static_cast<double>(RiderClearance + reach));
            return text;
        }
    }
    // Plants are checked against the largest plant any theme grows from a set.
    static const char* const setNames[] = {"trees", "bushes", "grass"};
    for (size_t set = 0; set < data.foliagePos.size(); ++set) {
        float reach = 0.0f, height = 0.0f;
        for (const packages::terrain::TerrainTheme& theme : themes) {
            if (set >= theme.foliageSettings.size())
                continue;
            const auto& f = theme.foliageSettings[set];
            // For radius 1, scale 1.5 and offsets from -0.5 to 0.2 the reach is 2.0. When no theme
            // has this set, reach and height both stay 0.
            reach = std::max(reach, f.radius * f.maxScale +
                                        std::max(std::fabs(f.zOffsetMin), std::fabs(f.zOffsetMax)));
            height = std::max(height, (f.height + f.trunkHeight) * f.maxScale);
        }
        if (height <= packages::terrain::PlaneClearance{}.lowHeight)
            continue; // low enough to grow anywhere
        for (size_t j = 0; j < data.foliagePos[set].Position.size(); ++j) {
            const Vec3& p = data.foliagePos[set].Position[j];
            if (p.z - reach < RiderClearance) {
                char text[256];
                std::snprintf(
                    text, sizeof text,
                    "foliagePos[%zu].Position[%zu]: %s at x %.1f, z %.2f would cover the rider: they "
                    "stand at z %.2f or more, behind the riding plane",
                    set, j, set < 3 ? setNames[set] : "a plant", static_cast<double>(p.x),
                    static_cast<double>(p.z), static_cast<double>(reach + RiderClearance));
                return text;
            }
        }
    }
    return {};
}

// The same tuning gives the same course again. The Layout is a temporary, gone before the tuning
// it refers to.
GeneratedCourse GenerateCourse(const CourseTuning& tuning) {
    return Layout(tuning, tuning.theme, tuning.seed).Build();
}

// Ids count from 1, and the courses are spread evenly over the themes in order. With 20 courses
// and 7 themes, id 1 gives index 0, id 4 gives 3 * 7 / 20 = 1 and id 20 gives 6. The list must not
// be empty; ids past count stay with the last theme.
std::string ModePlan::Theme(int id) const {
    size_t i = static_cast<size_t>(id - 1) * themes.size() / static_cast<size_t>(std::max(1, count));
    return themes[std::min(i, themes.size() - 1)];
}

float ModePlan::Difficulty(int id) const {
    // Course 10 of 20 has f = 9 / 19 = 0.474, which the power brings down to 0.379: between 0 and
    // 0.72 that is a difficulty of 0.27 in place of 0.34. A mode with one course stays at
    // difficultyFrom.
    float f = count > 1 ? static_cast<float>(id - 1) / static_cast<float>(count - 1) : 0.0f;
    // A gentle start that steepens: the first courses stay easy for longer.
    return difficultyFrom + (difficultyTo - difficultyFrom) * std::pow(f, 1.3f);
}

std::vector<ModePlan> DefaultPlan() {
    using F = Feature;
    // By position: the name, the number of courses, the difficulty from and to, a style filled in
    // below, and the themes.
    ModePlan classic{"CLASSIC", 20, 0.0f,
                     0.72f,     {}, {"AUTUMN", "FOREST", "BEACH", "SHEEP", "WINTER", "GEM", "CANDY"}};
    classic.style.lengthEasy = 300.0f;
    classic.style.lengthHard = 620.0f;
    classic.style.featuresEasy = 2.0f;
    classic.style.featuresHard = 5.0f;
    classic.style.build = {{F::Rollers, 1.0f}, {F::Jump, 1.2f},   {F::StepUp, 0.8f}, {F::Drop, 0.8f},
                           {F::Climb, 0.8f},   {F::Tunnel, 0.8f}, {F::Pit, 0.8f},    {F::Kicker, 0.6f},
                           {F::Bridge, 0.6f},  {F::Loop, 0.6f}};
    classic.style.climax = {{F::Bridge, 1.0f}, {F::Jump, 1.0f},     {F::Loop, 1.0f},
                            {F::Tunnel, 0.8f}, {F::Overhang, 0.8f}, {F::DoubleLoop, 0.6f}};

    // CANDY stands three times among the five entries, so it takes 9 of the 15 courses.
    ModePlan candy{"CANDY", 15, 0.12f, 0.65f, {}, {"CANDY", "CANDY", "GEM", "CANDY", "BEACH"}};
    candy.style.lengthEasy = 300.0f;
    candy.style.lengthHard = 540.0f;
    candy.style.hillAmplitude = 0.8f;
    // Below the 0.75 that Build and Filler test for: one warm-up hill, and short flats between the
    // features in place of hills.
    candy.style.featureSpacing = 0.7f;
    candy.style.featuresEasy = 3.0f;
    candy.style.featuresHard = 6.0f;
    candy.style.build = {{F::Rollers, 1.4f}, {F::Whoops, 1.2f}, {F::Kicker, 1.2f}, {F::Pit, 0.8f},
                         {F::StepUp, 0.6f},  {F::Jump, 0.6f},   {F::Loop, 0.5f}};
    candy.style.climax = {{F::Kicker, 1.0f}, {F::DoubleLoop, 1.0f}, {F::Loop, 0.8f}, {F::Jump, 0.6f}};

    // The longest target lengths of the five modes.
    ModePlan village{"VILLAGE", 15, 0.2f, 0.7f, {}, {"SHEEP", "AUTUMN", "SHEEP", "FOREST", "SHEEP"}};
    village.style.lengthEasy = 520.0f;
    village.style.lengthHard = 900.0f;
    village.style.hillAmplitude = 1.2f;
    village.style.featureSpacing = 1.6f;
    village.style.featuresEasy = 3.0f;
    village.style.featuresHard = 5.0f;
    village.style.build = {{F::Bridge, 1.2f}, {F::Tunnel, 1.0f}, {F::Rollers, 0.8f}, {F::Climb, 0.8f},
                           {F::Drop, 0.6f},   {F::Jump, 0.6f},   {F::StepUp, 0.5f}};
    village.style.climax = {{F::Bridge, 1.2f}, {F::Tunnel, 1.0f}, {F::Overhang, 0.8f}, {F::Loop, 0.6f}};

    ModePlan race{"RACE", 10, 0.3f, 0.8f, {}, {"BEACH", "AUTUMN", "GEM", "WINTER", "FOREST"}};
    race.style.lengthEasy = 460.0f;
    race.style.lengthHard = 780.0f;
    race.style.hillAmplitude = 0.7f;
    race.style.featureSpacing = 1.2f;
    race.style.featuresEasy = 3.0f;
    race.style.featuresHard = 6.0f;
    race.style.build = {{F::Rollers, 1.2f}, {F::Jump, 1.2f},   {F::Whoops, 0.8f},
                        {F::Loop, 0.8f},    {F::Tunnel, 0.6f}, {F::Bridge, 0.5f}};
    // DoubleLoop passes its gate at d + 0.1 only from the fourth course, where d is 0.42; until
    // then the climax is drawn from the other three.
    race.style.climax = {{F::DoubleLoop, 1.0f}, {F::Jump, 1.0f}, {F::Loop, 0.8f}, {F::Tunnel, 0.5f}};

    // Even the first feature is picked at 0.6 * 0.7 = 0.42 or more, above the gate of each kind in
    // the build pool, the highest being 0.3 for the overhang.
    ModePlan hardcore{"HARDCORE", 10, 0.6f, 1.0f, {}, {"WINTER", "GEM", "FOREST", "AUTUMN", "CANDY"}};
    hardcore.style.lengthEasy = 240.0f;
    hardcore.style.lengthHard = 420.0f;
    hardcore.style.hillAmplitude = 0.8f;
    hardcore.style.featureSpacing = 0.5f;
    hardcore.style.featuresEasy = 2.0f;
    hardcore.style.featuresHard = 3.0f;
    hardcore.style.build = {{F::Climb, 1.2f}, {F::StepUp, 1.0f},   {F::Drop, 1.0f},   {F::Pit, 1.0f},
                            {F::Jump, 1.0f},  {F::Overhang, 0.8f}, {F::Kicker, 0.8f}, {F::Whoops, 0.6f}};
    hardcore.style.climax = {{F::DoubleLoop, 1.0f}, {F::Jump, 1.0f}, {F::Overhang, 1.0f}, {F::Climb, 0.8f}};
    return {classic, candy, village, race, hardcore};
}

} // namespace game::coursegen
