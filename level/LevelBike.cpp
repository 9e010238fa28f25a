/*
 * Assembles the rideable bike for a level. The physics rig is spawned first, because the sound,
 * the rider's crash check and the dust all attach to objects it creates; the player's chosen look
 * goes on last. The caller gets the rig's component back and uses it to place and steer the bike.
 */
#include "level/LevelBike.h"

#include "data/DataManager.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "level/JX_BikeSound.h"
#include "level/LevelObjects.h"
#include "level/LevelView.h"
#include "models/BikeTemplate.h"
#include "packages/bike/BikeAndCharacter.h"
#include "packages/bike/RiderBones.h"

namespace game {

packages::bike::BikeAndCharacter* SpawnLevelBike(engine::World& world,
                                                 const packages::bike::BikeConfig& config,
                                                 const engine::Vec3& coursePosition, engine::Object* parent) {
    auto* bike = packages::bike::SpawnBike(world, config, ToView(coursePosition), parent);
    // A null bike, an unbuilt rig or one without rider bones is returned undressed, since the
    // parts below need the rig and its rider. A non-null result therefore doesn't prove that the
    // bike is complete.
    if (!bike || !bike->bike.Built() || !bike->bones)
        return bike;
    engine::Object& root = bike->GetObject();
    auto* sound = bike->GetObject().AddComponent<JX_BikeSound>();
    sound->bike = &bike->bike;
    if (DataManager* data = DataManager::Instance())
        sound->PlayerSound = data->_player.sound;

    engine::Object* rider = &bike->bones->GetObject();
    auto* crash = rider->AddComponent<CharacterCollider>();
    crash->bikeControl = bike;
    engine::Object* dust = world.CreateObject("CrashDust", rider);
    engine::ParticleEmitterDef puff;
    puff.speed = 2.5f;
    puff.spreadDegrees = 70.0f;
    puff.gravity = {0, -1.0f, 0};
    puff.drag = 1.5f;
    puff.startSize = 0.35f;
    puff.endSize = 0.9f;
    puff.lifetime = 0.9f;
    puff.startColor = {0.78f, 0.7f, 0.58f, 0.9f};
    // Same colour as the start with zero alpha, so a puff fades out without changing hue while it
    // grows from 0.35 to 0.9.
    puff.endColor = {0.78f, 0.7f, 0.58f, 0.0f};
    auto* particles = dust->AddComponent<engine::ParticleSystem>(puff);
    engine::Material dustLook;
    dustLook.blend = engine::BlendMode::AlphaBlend;
    dustLook.lit = false;
    particles->material = engine::MakeMaterial(dustLook);

    // The player's bike, rider, helmet, wheels and paint, on the rig's bodies.
    SpawnBikeTemplate(world, &root, CurrentBikeLook(config.id));
    return bike;
}

} // namespace game
