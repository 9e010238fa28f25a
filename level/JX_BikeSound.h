#pragma once

#include "engine/core/Behaviour.h"

#include <string>

namespace engine {
class AudioSource;
}
namespace packages::bike {
class Bike;
}

namespace game {

// The engine note of a spawned bike: a loop whose pitch climbs from 0.75 at rest to 2 at top
// speed and whose loudness follows speed and the player's sound setting. Frozen while crashed.
class JX_BikeSound : public engine::Behaviour {
public:
    std::string clip = "sfx/engine";
    float PlayerSound = 1.0f; // the profile's sound setting, 0..1
    packages::bike::Bike* bike = nullptr;

    float Pitch() const { return pitch; }
    float Volume() const { return volume; }
    bool Playing() const;

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    // One frame of the rule, for a given speed; Update calls it with the bike's.
    void Step(float speed, float maxSpeed, bool crashed, float physicsDt);

private:
    engine::AudioSource* source = nullptr;
    float pitch = 0.75f;
    float volume = 0.0f;
    bool started = false;
};

} // namespace game
