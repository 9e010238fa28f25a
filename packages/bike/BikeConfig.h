#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace packages::bike {

// How one bike is built and how it feels. Lengths in units (metres), masses in kg, torques in
// N·m, speeds in units per second. Designers tune these in content/bikes/<id>.json.
struct BikeConfig {
    int id = 1;
    std::string name = "Bike";

    float wheelRadius = 0.36f;
    float wheelBase = 1.45f;
    float chassisLength = 1.2f;
    float chassisHeight = 0.3f;
    float chassisMass = 40.0f;
    float wheelMass = 8.0f;
    float riderMass = 60.0f;
    float wheelFriction = 1.4f;

    float suspensionFrequency = 4.5f;
    float suspensionDamping = 0.8f;
    float suspensionTravel = 0.18f;

    float maxSpeed = 16.0f;
    float motorTorque = 260.0f;
    float brakeTorque = 320.0f;
    float reverseSpeed = 2.5f;
    float airTorque = 520.0f;
    float groundLeanTorque = 180.0f;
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
