#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace packages::bike {

// How one bike is built and how it feels. Lengths in units (metres), speeds in units per second.
// Masses and torques are kept light (about a quarter of a real bike and rider): the whole
// motion scales with them, but jointed plank bridges carry a light rig without stretching.
// Designers tune these in content/bikes/<id>.json.
struct BikeConfig {
    int id = 1;
    std::string name = "Bike";

    float wheelRadius = 0.36f;
    float wheelBase = 1.45f;
    float chassisLength = 1.2f;
    float chassisHeight = 0.3f;
    float chassisMass = 10.0f;
    float wheelMass = 2.0f;
    float riderMass = 15.0f;
    float wheelFriction = 1.4f;

    float suspensionFrequency = 4.5f;
    float suspensionDamping = 0.8f;
    float suspensionTravel = 0.18f;

    float maxSpeed = 16.0f;
    float motorTorque = 65.0f;
    float brakeTorque = 80.0f;
    float reverseSpeed = 2.5f;
    float airTorque = 130.0f;
    float groundLeanTorque = 45.0f;
    float maxAirSpin = 6.5f; // rad/s the rider can spin the bike up to
};

struct BikeConfigResult {
    std::optional<BikeConfig> config;
    std::string error; // names the file, the member and what is wrong
};

// Strict: unknown members, wrong types, non-finite or out-of-range numbers are errors.
// Members left out keep their defaults.
BikeConfigResult ParseBikeConfig(std::string_view text, std::string_view sourceName);

// Reads content/bikes/<id>.json under contentDir. On any error logs it and returns the
// defaults with that id, so a broken file never stops a level.
BikeConfig LoadBikeConfig(int id, const std::string& contentDir);

} // namespace packages::bike
