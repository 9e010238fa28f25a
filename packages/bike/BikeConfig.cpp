/*
 * Turns a bike's JSON tuning text into a checked config. A table ties each float member's name to
 * its field and allowed range, so a single branch of the parser handles them all, while id and
 * name have checks of their own. The parser stops at the first error and returns a message in
 * place of a config. The loader turns such a failure, or a file it cannot read, into a warning and
 * a default config.
 */
#include "packages/bike/BikeConfig.h"

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unordered_map>

namespace packages::bike {

namespace {

// Pairs a pointer to member with its inclusive bounds, so the parser can check and store a field
// knowing only its name.
struct Range {
    float BikeConfig::*field;
    float min, max;
};

// The table is built on the first call and shared afterwards. A new float field needs a row here,
// or the parser rejects its name as unknown.
const std::unordered_map<std::string, Range>& FloatFields() {
    static const std::unordered_map<std::string, Range> fields = {
        {"wheelRadius", {&BikeConfig::wheelRadius, 0.15f, 0.8f}},
        {"wheelBase", {&BikeConfig::wheelBase, 0.6f, 3.0f}},
        {"chassisLength", {&BikeConfig::chassisLength, 0.4f, 3.0f}},
        {"chassisHeight", {&BikeConfig::chassisHeight, 0.1f, 1.0f}},
        {"chassisMass", {&BikeConfig::chassisMass, 1.0f, 500.0f}},
        {"wheelMass", {&BikeConfig::wheelMass, 0.2f, 100.0f}},
        {"riderMass", {&BikeConfig::riderMass, 2.0f, 200.0f}},
        {"wheelFriction", {&BikeConfig::wheelFriction, 0.1f, 5.0f}},
        {"suspensionFrequency", {&BikeConfig::suspensionFrequency, 0.5f, 20.0f}},
        {"suspensionDamping", {&BikeConfig::suspensionDamping, 0.0f, 2.0f}},
        {"suspensionTravel", {&BikeConfig::suspensionTravel, 0.0f, 0.6f}},
        {"maxSpeed", {&BikeConfig::maxSpeed, 1.0f, 60.0f}},
        {"motorTorque", {&BikeConfig::motorTorque, 0.0f, 5000.0f}},
        {"brakeTorque", {&BikeConfig::brakeTorque, 0.0f, 5000.0f}},
        {"reverseSpeed", {&BikeConfig::reverseSpeed, 0.0f, 20.0f}},
        {"airTorque", {&BikeConfig::airTorque, 0.0f, 5000.0f}},
        {"groundLeanTorque", {&BikeConfig::groundLeanTorque, 0.0f, 5000.0f}},
        {"maxAirSpin", {&BikeConfig::maxAirSpin, 0.5f, 30.0f}},
    };
    return fields;
}

// Gives "source: member: reason"; a maxSpeed of 100 ends in "maxSpeed: expected a number from 1 to
// 60".
std::string Fail(std::string_view source, const std::string& path, const std::string& what) {
    return std::string(source) + ": " + path + ": " + what;
}

} // namespace

BikeConfigResult ParseBikeConfig(std::string_view text, std::string_view sourceName) {
    // The last argument turns exceptions off, so malformed text comes back as a discarded value,
    // tested next, instead of being thrown.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded())
        return {std::nullopt, Fail(sourceName, "(document)", "not valid JSON")};
    if (!doc.is_object())
        return {std::nullopt, Fail(sourceName, "(document)", "expected an object")};
    BikeConfig config;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& key = it.key();
        const nlohmann::json& value = it.value();
        if (key == "id") {
            // The type test comes first so that get runs only on an integer. Reading 64 bits keeps
            // 4294967297 from wrapping to 1 in an int and passing the range.
            if (!value.is_number_integer() || value.get<int64_t>() < 1 || value.get<int64_t>() > 1000)
                return {std::nullopt, Fail(sourceName, key, "expected an integer from 1 to 1000")};
            config.id = value.get<int>();
        } else if (key == "name") {
            if (!value.is_string() || value.get<std::string>().size() > 64)
                return {std::nullopt, Fail(sourceName, key, "expected a text of at most 64 characters")};
            config.name = value.get<std::string>();
        } else if (auto f = FloatFields().find(key); f != FloatFields().end()) {
            if (!value.is_number())
                return {std::nullopt, Fail(sourceName, key, "expected a number")};
            double d = value.get<double>();
            // Both widths are tested for being finite, because a double such as 1e300 is finite
            // but does not fit in a float.
            float v = static_cast<float>(d);
            const Range& r = f->second;
            // Compared as stored: 0.6 written in the file is 0.6f, the same as the bound.
            if (!std::isfinite(d) || !std::isfinite(v) || v < r.min || v > r.max) {
                std::ostringstream msg;
                msg << "expected a number from " << r.min << " to " << r.max;
                return {std::nullopt, Fail(sourceName, key, msg.str())};
            }
            config.*(r.field) = v;
        } else {
            // Unlike the known names above, this key can hold any text from the file, so it is
            // escaped before it goes into a message that is logged.
            return {std::nullopt, Fail(sourceName, engine::EscapeForLog(key, 64), "unknown member")};
        }
    }
    // Waits until the loop is done, since it joins three members that may come in any order. With
    // the defaults the limit is 1.45 + 2 * 0.36 = 2.17; a file that sets only wheelBase 0.6 and
    // wheelRadius 0.15 gets 0.9 and fails on the default length of 1.2.
    if (config.chassisLength > config.wheelBase + 2.0f * config.wheelRadius)
        return {std::nullopt, Fail(sourceName, "chassisLength", "longer than the wheels reach")};
    return {config, {}};
}

BikeConfig LoadBikeConfig(int id, const std::string& contentDir) {
    BikeConfig fallback;
    fallback.id = id;
    std::string path = contentDir + "/bikes/" + std::to_string(id) + ".json";
    const auto text = engine::ReadFileText(path, engine::ReadCap::BikeFeel);
    // Tested before the general failure, whose message would report an oversized file as missing.
    if (text.result.error == engine::FileError::TooLarge) {
        engine::Log::Warning("[Bike] " + path + " is larger than 64 KiB; using the default feel");
        return fallback;
    }
    if (!text.Ok()) {
        engine::Log::Warning("[Bike] No feel file " + path + "; using the default feel");
        return fallback;
    }
    BikeConfigResult result = ParseBikeConfig(text.value, path);
    if (!result.config) {
        engine::Log::Warning("[Bike] " + result.error + "; using the default feel");
        return fallback;
    }
    // The id asked for wins over an id member in the file: 3.json holding id 7 still yields 3.
    result.config->id = id;
    return *result.config;
}

} // namespace packages::bike
