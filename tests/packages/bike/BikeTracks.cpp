/*
 * Lays out the ride tracks as chains of points and runs one bike over them in a world without
 * graphics. The constructor builds the ground first, and the track data filled in on the way
 * decides whether a loop ring is added as well. After that each step advances the world and then
 * switches the ring's collision according to where the chassis is. A rider hit is latched by a
 * small watch component and stays set until it is cleared.
 */
#include "tests/packages/bike/BikeTracks.h"

#include "engine/core/Object.h"
#include "engine/physics/Rigidbody.h"
#include "packages/bike/BikeLayers.h"
#include "packages/bike/RiderBones.h"
#include "packages/bike/TriggerFilter.h"

#include <cmath>

namespace packages::bike::testing {

using engine::Vec2;

namespace {

// Appends a raised cosine, so the ground never dips below 0. With amplitude 3 and wavelength 20
// from x = 70, the height is 0 at 70, 3 at 80 and 0 again at 90. A range of whole wavelengths
// therefore ends level.
void Hills(std::vector<Vec2>& pts, float fromX, float toX, float amplitude, float wavelength) {
    for (float x = fromX; x <= toX; x += 0.5f)
        pts.push_back({x, amplitude * (1.0f - std::cos(6.2831853f * (x - fromX) / wavelength)) * 0.5f});
}

} // namespace

// Every finish line lies short of the last point, so there is still ground under a bike that
// crosses it. The loop radius is written only for tracks with a loop; elsewhere it keeps the
// caller's value, and 0 means no loop.
std::vector<Vec2> TrackPoints(Track track, TrackInfo& info) {
    std::vector<Vec2> p = {{-30, 0}, {0, 0}};
    switch (track) {
    case Track::Flat:
        p.push_back({600, 0});
        info.finishX = 500;
        break;
    case Track::Ramp:
        // A kicker up to 2.4 u, a short table, then a landing slope back to flat ground.
        p.insert(p.end(), {{30, 0}, {38, 2.4f}, {40, 2.4f}, {41, 2.2f}, {58, 0}, {300, 0}});
        info.finishX = 120;
        break;
    case Track::SteepHill:
        // 35 degrees for 20 units up, then a table.
        p.insert(p.end(), {{20, 0}, {24, 0.8f}, {24 + 16.4f, 0.8f + 11.5f}, {44, 12.8f}, {200, 12.8f}});
        info.finishX = 80;
        break;
    case Track::Loop:
        p.push_back({300, 0});
        info.loopCenterX = 40;
        info.loopRadius = 4.5f;
        info.finishX = 80;
        break;
    case Track::Mixed:
        p.insert(p.end(), {{30, 0}, {38, 2.4f}, {40, 2.4f}, {41, 2.2f}, {58, 0}, {70, 0}});
        Hills(p, 70, 130, 3.0f, 20.0f);
        p.insert(p.end(),
                 {{140, 0}, {144, 0.8f}, {160.4f, 12.3f}, {166, 12.8f}, {180, 12.8f}, {200, 0}, {260, 0}});
        p.push_back({400, 0});
        info.loopCenterX = 240;
        info.loopRadius = 4.5f;
        info.finishX = 300;
        break;
    case Track::LongHills:
        Hills(p, 0, 2000, 2.5f, 25.0f);
        info.finishX = 1900;
        break;
    }
    return p;
}

struct RideWorld::CrashWatch : engine::Behaviour, ITriggerReceiver {
    bool hit = false;
    void OnEnter(const engine::TriggerEvent&) override { hit = true; }
};

RideWorld::RideWorld(Track track, const BikeConfig& config, Vec2 start) {
    physics = world.AddSystem<engine::PhysicsSystem>();
    ApplyBikeLayerTable(physics->Physics().Layers());
    engine::Object* ground = world.CreateObject("Ground");
    auto* rb = ground->AddComponent<engine::Rigidbody>(engine::BodyDef{.layer = BikeLayers::Ground});
    rb->AddChain(TrackPoints(track, info), false, engine::ChainSurface::Ground,
                 engine::ColliderDef{.friction = 0.9f});
    // The radius is known only once TrackPoints has run in the AddChain call above, so this check
    // can't move up.
    if (info.loopRadius > 0) {
        // The ring is solid from inside. Once the bike has come over the top and back down,
        // the ring lets it go so it rides out along the ground.
        std::vector<Vec2> ring;
        const int n = 72;
        // Starts at the bottom of the ring and goes counter-clockwise in 5 degree steps. For
        // centre 40 and radius 4.5, i = 0 gives (40, 0), i = 18 gives (44.5, 4.5) and i = 36 gives
        // the top at (40, 9). Point 72 would repeat the first, so the loop stops before it.
        for (int i = 0; i < n; ++i) {
            float a = -1.5707963f + 6.2831853f * i / n;
            ring.push_back({info.loopCenterX + info.loopRadius * std::cos(a),
                            info.loopRadius + info.loopRadius * std::sin(a)});
        }
        engine::Object* loop = world.CreateObject("Loop");
        auto* lrb = loop->AddComponent<engine::Rigidbody>(engine::BodyDef{.layer = BikeLayers::Ground});
        loopRing =
            lrb->AddChain(ring, true, engine::ChainSurface::Hole, engine::ColliderDef{.friction = 0.9f});
    }
    bike = SpawnBike(world, config, {start.x, start.y, 0});
    watch = bike->bones->GetObject().AddComponent<CrashWatch>();
}

RideWorld::~RideWorld() = default;

bool RideWorld::RiderHit() const {
    return watch && watch->hit;
}

void RideWorld::ClearRiderHit() {
    if (watch)
        watch->hit = false;
}

void RideWorld::Step() {
    world.Step(0.02);
    if (!loopRing || !bike->bike.Built())
        return;
    Vec2 p = bike->bike.Chassis()->Position();
    float cx = info.loopCenterX, r = info.loopRadius;
    // For a radius of 4.5 the chassis must be above 6.3 and upside down, so merely jumping near
    // the ring does not count as passing the top.
    if (std::abs(p.x - cx) < r && p.y > 1.4f * r && bike->IsUpsideDown())
        loopTopPassed = true;
    // Releases the ring only low down, below 2.7 for that radius, and after the top was passed. A
    // bike still climbing keeps its solid track.
    if (loopTopPassed && p.y < 0.6f * r && p.x > cx - r && p.x < cx + 0.5f * r)
        loopRing->SetCollisionEnabled(false);
    // Two units beyond the ring it turns solid again, and another pass has to go over the top
    // afresh.
    if (p.x > cx + r + 2.0f) {
        loopRing->SetCollisionEnabled(true);
        loopTopPassed = false;
    }
}

// The predicate is tested before each step, so 0 means it already held. The extra test at the end
// catches a predicate that the last step made true.
int RideWorld::StepUntil(const std::function<bool()>& pred, int maxSteps) {
    for (int i = 0; i < maxSteps; ++i) {
        if (pred())
            return i;
        Step();
    }
    return pred() ? maxSteps : -1;
}

} // namespace packages::bike::testing
