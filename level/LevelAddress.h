#pragma once

#include "packages/terrain/CourseFile.h"

#include <optional>
#include <string>

namespace game {

struct LevelData;
struct LevelModel;
struct LevelSelection;

// What the garage hands the level for a catalogue record.
LevelSelection SelectionFor(const LevelModel& record, int carId);

// "MODE:ID" with the mode as a number (0..4) or a name (CLASSIC, CANDY, VILLAGE, RACE, HARDCORE).
struct LevelAddress {
    int mode = 0;
    int id = 1;
};
std::optional<LevelAddress> ParseLevelAddress(const std::string& text, std::string* error = nullptr);

// Loads content/catalogues/levels.json; nothing (and the errors in *error) when it cannot.
std::optional<LevelData> LoadLevelCatalogue(std::string* error = nullptr);

// A course file as a rider brings it: read with the shipped courses' bounds, then every object
// must name a course template and there must be a start and a finish. Errors name the file and
// the member ("<file>: Objects[3].Name: ...").
packages::terrain::CourseReadResult LoadPlayableCourse(const std::string& path);

} // namespace game
