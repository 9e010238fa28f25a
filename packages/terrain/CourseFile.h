#pragma once

#include "packages/terrain/TerrainLevelData.h"

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace packages::terrain {

// Course files come from disk or from a catalogue; everything in them is checked against these bounds.
struct CourseLimits {
    size_t maxShapes = 64;
    size_t maxPointsPerShape = 2000;
    size_t maxObjects = 2000;
    size_t maxFoliageSets = 16;
    size_t maxPlantsPerSet = 5000;
    size_t maxBridges = 64;
    size_t maxNameLength = 64;
    float maxCoordinate = 100000.0f;
};

struct CourseReadResult {
    std::optional<TerrainLevelData> data;
    std::string error; // "<file>: <path in file>: <problem>" when data is empty

    bool Ok() const { return data.has_value(); }
};

// Template names become resource paths ("GameItem/<Name>"), so only plain names pass:
// letters, digits, '_', ' ' and '-', not empty, no longer than the limit.
bool IsSafeTemplateName(std::string_view name, size_t maxLength = 64);

CourseReadResult ParseCourse(std::string_view text, std::string_view fileName,
                             const CourseLimits& limits = {});
CourseReadResult ParseCourseJson(const nlohmann::json& root, std::string_view fileName,
                                 const CourseLimits& limits = {});
CourseReadResult LoadCourseFile(const std::string& path, const CourseLimits& limits = {});

std::string WriteCourse(const TerrainLevelData& data);
nlohmann::json CourseToJson(const TerrainLevelData& data);

} // namespace packages::terrain
