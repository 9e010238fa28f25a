// Feeds arbitrary bytes to the course reader (and the theme reader). Whatever course it accepts must
// write back and read again to the same course, and its ground must combine and fill without crashing.
#include "packages/terrain/CourseFile.h"
#include "packages/terrain/SplineController.h"
#include "packages/terrain/ThemeFile.h"
#include "packages/terrain/Triangulator.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)packages::terrain::ParseThemes(text, "fuzz.json");
    // Small limits keep each input quick while still reaching every check.
    packages::terrain::CourseLimits limits;
    limits.maxShapes = 8;
    limits.maxPointsPerShape = 64;
    limits.maxCoordinate = 1000.0f;
    const packages::terrain::CourseReadResult first = packages::terrain::ParseCourse(text, "fuzz.json", limits);
    if (!first.Ok()) {
        return 0;
    }
    const std::string written = packages::terrain::WriteCourse(*first.data);
    const packages::terrain::CourseReadResult second = packages::terrain::ParseCourse(written, "again.json", limits);
    if (!second.Ok() || packages::terrain::WriteCourse(*second.data) != written) {
        __builtin_trap();
    }
    packages::terrain::SplineController controller;
    packages::terrain::AddCourseShapes(controller, *first.data);
    packages::terrain::SamplingSettings sampling;
    sampling.maxSamplesPerCurve = 2000;
    for (const packages::terrain::GroundPolygon& polygon : controller.CombinedOutline(sampling).polygons) {
        (void)packages::terrain::Triangulate(polygon);
    }
    return 0;
}
