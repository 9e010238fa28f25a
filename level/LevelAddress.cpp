/*
 * Turns outside text into checked level input: a typed address, the level catalogue and a rider's
 * course file. It also builds a selection from a catalogue record. Each reader stops at its first
 * failing stage and hands back an error instead of a half-filled value. An address is judged here
 * by form and range alone; whether such a level exists is for a catalogue lookup to tell.
 */
#include "level/LevelAddress.h"

#include "data/Catalogues.h"
#include "data/Model.h"
#include "engine/core/Resources.h"
#include "level/GameItems.h"
#include "level/LevelController.h"

#include <algorithm>

namespace game {

LevelSelection SelectionFor(const LevelModel& record, int carId) {
    LevelSelection s;
    s.ID = record.ID;
    s.Mode = static_cast<int>(record.Mode);
    s.BaseTime = record.BaseTime;
    s.Theme = ToString(record.Theme);
    s.TerrainFile = record.TerrainData;
    s.CarID = carId;
    return s;
}

std::optional<LevelAddress> ParseLevelAddress(const std::string& text, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<LevelAddress> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    // The colon must have text on both sides, so neither half is empty when it reaches std::stoi
    // below. In "0:5" the colon sits at 1, giving mode "0" and id "5".
    size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size() || text.size() > 32)
        return fail("expected MODE:ID, for example 0:5 or CLASSIC:5");
    std::string mode = text.substr(0, colon), id = text.substr(colon + 1);
    LevelAddress a;
    LEVEL_MODE named;
    if (Parse(mode, named)) {
        a.mode = static_cast<int>(named);
    } else if (mode.find_first_not_of("0123456789") == std::string::npos && mode.size() <= 2) {
        a.mode = std::stoi(mode);
        if (a.mode > 4)
            return fail("mode " + mode + " does not exist (0 to 4)");
    } else {
        return fail("unknown mode '" + mode + "'");
    }
    // A digits-only test also turns away signs and a second colon, and four digits cap the value
    // at 9999, well inside an int.
    if (id.find_first_not_of("0123456789") != std::string::npos || id.size() > 4)
        return fail("level ID '" + id + "' is not a number");
    a.id = std::stoi(id);
    if (a.id < 1)
        return fail("level IDs start at 1");
    return a;
}

std::optional<LevelData> LoadLevelCatalogue(std::string* error) {
    auto text = engine::Resources::LoadText("catalogues/levels.json");
    if (!text) {
        if (error)
            *error = "catalogues/levels.json: cannot read";
        return std::nullopt;
    }
    ContentResult<LevelData> read = ReadLevelData("catalogues/levels.json", *text);
    if (!read.Ok()) {
        // Problems are appended, one per line, so text already in the string stays in front of
        // them.
        if (error)
            for (const std::string& e : read.errors)
                *error += e + "\n";
        return std::nullopt;
    }
    return read.value;
}

packages::terrain::CourseReadResult LoadPlayableCourse(const std::string& path) {
    packages::terrain::CourseReadResult read = packages::terrain::LoadCourseFile(path);
    if (!read.Ok())
        return read;
    auto fail = [&](const std::string& member, const std::string& problem) {
        packages::terrain::CourseReadResult r;
        r.error = path + ": " + member + ": " + problem;
        return r;
    };
    // The emptiness test must come first, since the second half reads Shapes[0].
    if (read.data->Shapes.empty() || read.data->Shapes[0].CombinationType != 0)
        return fail("Shapes", "the first shape must add ground (CombinationType 0)");
    bool start = false, finish = false;
    const std::vector<std::string>& names = GameItemNames();
    for (size_t i = 0; i < read.data->Objects.size(); ++i) {
        const std::string& name = read.data->Objects[i].Name;
        if (std::find(names.begin(), names.end(), name) == names.end()) {
            std::string known;
            for (const std::string& n : names)
                known += (known.empty() ? "" : ", ") + n;
            return fail("Objects[" + std::to_string(i) + "].Name",
                        "\"" + name + "\" is no course template (" + known + ")");
        }
        start = start || name == "StartPoint";
        finish = finish || name == "FinishPoint";
    }
    // With both points absent the message names StartPoint, because start is tested for the
    // wording.
    if (!start || !finish)
        return fail("Objects", start ? "no FinishPoint" : "no StartPoint");
    return read;
}

} // namespace game
