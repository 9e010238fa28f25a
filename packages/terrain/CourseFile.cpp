/*
 * Reads a course from JSON with strict checks and writes it back. LoadCourseFile hands the file's
 * text to ParseCourse, which hands the parsed tree to ParseCourseJson, where a Reader walks it and
 * builds the TerrainLevelData. The first problem found throws a ReadError, which ParseCourseJson
 * turns into a message with the file and the path of the field. CourseToJson uses the same field
 * names as the Reader, which refuses unknown ones, so a new field has to be added on both sides.
 */
#include "packages/terrain/CourseFile.h"

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"

#include <cmath>
#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <sstream>

namespace packages::terrain {

namespace {

using nlohmann::json;

// Thrown by Fail and caught in ParseCourseJson. It does not derive from std::exception, so a
// handler for that would miss it. A path reads like Shapes[2].Points[0].Position.x.
struct ReadError {
    std::string path;
    std::string problem;
};

// The reading methods take a value and its path, check the type before converting, and either
// return the result or throw. The path is carried along for the error message.
class Reader {
public:
    explicit Reader(const CourseLimits& limits) : limits(limits) {}

    // Held by reference, so the limits have to outlive the Reader.
    const CourseLimits& limits;

    [[noreturn]] void Fail(const std::string& path, const std::string& problem) const {
        throw ReadError{path, problem};
    }

    // Without the check for unknown keys, a misspelt optional field would be passed over and its
    // default used in silence. Callers run this before looking up fields.
    const json& Object(const json& value, const std::string& path,
                       std::initializer_list<const char*> allowed) const {
        if (!value.is_object()) {
            Fail(path, "expected an object");
        }
        for (auto it = value.begin(); it != value.end(); ++it) {
            bool known = false;
            for (const char* key : allowed) {
                known = known || it.key() == key;
            }
            if (!known) {
                Fail(Join(path, it.key()), "unknown field");
            }
        }
        return value;
    }

    static std::string Join(const std::string& path, const std::string& key) {
        return path.empty() ? key : path + "." + key;
    }
    static std::string Index(const std::string& path, size_t i) {
        return path + "[" + std::to_string(i) + "]";
    }

    // With required set the result is never null, since Fail throws, and callers dereference it
    // directly. The pointer leads into object and is valid no longer than that is.
    const json* Field(const json& object, const char* key, const std::string& path, bool required) const {
        auto it = object.find(key);
        if (it == object.end()) {
            if (required) {
                Fail(Join(path, key), "missing");
            }
            return nullptr;
        }
        return &*it;
    }

    float Number(const json& value, const std::string& path) const {
        if (!value.is_number()) {
            Fail(path, "expected a number");
        }
        double d = value.get<double>();
        // The range check below cannot catch a NaN, because comparing one with > gives false. JSON
        // text has no way to write a NaN, but a tree given straight to ParseCourseJson can hold
        // one.
        if (!std::isfinite(d)) {
            Fail(path, "not a finite number");
        }
        // Compared as a double, before the narrowing to float. A value equal to the limit passes.
        if (std::fabs(d) > limits.maxCoordinate) {
            Fail(path,
                 "out of range (more than " + std::to_string(static_cast<int>(limits.maxCoordinate)) + ")");
        }
        return static_cast<float>(d);
    }

    int Integer(const json& value, const std::string& path, int lo, int hi) const {
        // A number written as 2.0 is floating-point to the parser and is refused even though it is
        // whole. lo and hi are themselves allowed.
        if (!value.is_number_integer()) {
            Fail(path, "expected an integer");
        }
        auto v = value.get<long long>();
        if (v < lo || v > hi) {
            Fail(path, "must be between " + std::to_string(lo) + " and " + std::to_string(hi));
        }
        return static_cast<int>(v);
    }

    bool Bool(const json& value, const std::string& path) const {
        if (!value.is_boolean()) {
            Fail(path, "expected true or false");
        }
        return value.get<bool>();
    }

    std::string Text(const json& value, const std::string& path) const {
        if (!value.is_string()) {
            Fail(path, "expected a string");
        }
        auto s = value.get<std::string>();
        // size() counts bytes, so a letter outside ASCII uses up more than one.
        if (s.size() > limits.maxNameLength) {
            Fail(path, "longer than " + std::to_string(limits.maxNameLength) + " characters");
        }
        return s;
    }

    Vec3 Vector(const json& value, const std::string& path) const {
        Object(value, path, {"x", "y", "z"});
        Vec3 v;
        v.x = Number(*Field(value, "x", path, true), Join(path, "x"));
        v.y = Number(*Field(value, "y", path, true), Join(path, "y"));
        v.z = Number(*Field(value, "z", path, true), Join(path, "z"));
        return v;
    }

    const json& Array(const json& value, const std::string& path, size_t maxCount) const {
        if (!value.is_array()) {
            Fail(path, "expected a list");
        }
        // Checked before any entry is converted, so an oversized list costs no further work.
        if (value.size() > maxCount) {
            Fail(path, "too many entries (" + std::to_string(value.size()) + ", at most " +
                           std::to_string(maxCount) + ")");
        }
        return value;
    }

    // An absent field leaves out as it was, which keeps the default of the struct being filled.
    // One that is present has to be a full vector.
    void OptionalVector(const json& object, const char* key, const std::string& path, Vec3& out) const {
        if (const json* v = Field(object, key, path, false)) {
            out = Vector(*v, Join(path, key));
        }
    }

    // Serves ground points and placed objects, which differ in what they must have: a ground point
    // needs an ID and may lack a Name, a placed object the reverse.
    SplinePoint Point(const json& value, const std::string& path, bool placedObject) const {
        Object(value, path, {"ID", "Name", "Position", "Rotation", "HandleType", "Handle1Pos", "Handle2Pos"});
        SplinePoint p;
        if (const json* v = Field(value, "ID", path, !placedObject)) {
            p.ID = Integer(*v, Join(path, "ID"), -1000000, 1000000);
        }
        if (const json* v = Field(value, "Name", path, placedObject)) {
            p.Name = Text(*v, Join(path, "Name"));
            if (placedObject && !IsSafeTemplateName(p.Name, limits.maxNameLength)) {
                Fail(Join(path, "Name"), "\"" + p.Name + "\" is not a plain template name");
            }
        }
        p.Position = Vector(*Field(value, "Position", path, true), Join(path, "Position"));
        OptionalVector(value, "Rotation", path, p.Rotation);
        if (const json* v = Field(value, "HandleType", path, false)) {
            p.HandleType = Integer(*v, Join(path, "HandleType"), 0, 2);
        }
        OptionalVector(value, "Handle1Pos", path, p.Handle1Pos);
        OptionalVector(value, "Handle2Pos", path, p.Handle2Pos);
        return p;
    }

    SplineShape Shape(const json& value, const std::string& path) const {
        Object(value, path, {"Mode2D", "CombinationType", "Position", "Rotation", "Points"});
        SplineShape s;
        if (const json* v = Field(value, "Mode2D", path, false)) {
            s.Mode2D = Bool(*v, Join(path, "Mode2D"));
        }
        if (const json* v = Field(value, "CombinationType", path, false)) {
            s.CombinationType = Integer(*v, Join(path, "CombinationType"), 0, 1);
        }
        OptionalVector(value, "Position", path, s.Position);
        OptionalVector(value, "Rotation", path, s.Rotation);
        std::string pointsPath = Join(path, "Points");
        const json& points = Array(*Field(value, "Points", path, true), pointsPath, limits.maxPointsPerShape);
        if (points.size() < 3) {
            Fail(pointsPath, "a ground shape needs at least 3 points");
        }
        for (size_t i = 0; i < points.size(); ++i) {
            s.Points.push_back(Point(points[i], Index(pointsPath, i), false));
        }
        return s;
    }

    BridgePoint Bridge(const json& value, const std::string& path) const {
        Object(value, path, {"Position", "Rotation", "Scale", "Pos1", "Handle1", "Pos2", "Handle2"});
        BridgePoint b;
        OptionalVector(value, "Position", path, b.Position);
        OptionalVector(value, "Rotation", path, b.Rotation);
        OptionalVector(value, "Scale", path, b.Scale);
        b.Pos1 = Vector(*Field(value, "Pos1", path, true), Join(path, "Pos1"));
        b.Pos2 = Vector(*Field(value, "Pos2", path, true), Join(path, "Pos2"));
        OptionalVector(value, "Handle1", path, b.Handle1);
        OptionalVector(value, "Handle2", path, b.Handle2);
        if (b.Scale.x == 0.0f || b.Scale.y == 0.0f || b.Scale.z == 0.0f) {
            Fail(Join(path, "Scale"), "a zero scale folds the bridge flat");
        }
        // Measured straight between the ends and before scaling, so handles do not count and the
        // lower limit applies to the unscaled positions.
        float span = glm::length(b.Pos2 - b.Pos1);
        if (span < 0.5f) {
            Fail(path, "the two ends are less than 0.5 apart");
        }
        // The largest scale factor gives an upper bound whichever way the bridge runs. Ends 60
        // apart with scale (1, 4, 1) count as 240 and are refused, even along x; ends 50 apart
        // count as 200 and pass.
        if (span * std::max({std::fabs(b.Scale.x), std::fabs(b.Scale.y), std::fabs(b.Scale.z)}) > 200.0f) {
            Fail(path, "longer than 200 (no bridge of planks spans that)");
        }
        return b;
    }

    // Shapes is the one list that has to be present, though it may be empty; the others keep their
    // default when absent. Entries stay in the order of the file.
    TerrainLevelData Course(const json& root) const {
        Object(root, "", {"CameraZoom", "Shapes", "Objects", "foliagePos", "Bridges"});
        TerrainLevelData d;
        OptionalVector(root, "CameraZoom", "", d.CameraZoom);
        const json& shapes = Array(*Field(root, "Shapes", "", true), "Shapes", limits.maxShapes);
        for (size_t i = 0; i < shapes.size(); ++i) {
            d.Shapes.push_back(Shape(shapes[i], Index("Shapes", i)));
        }
        if (const json* v = Field(root, "Objects", "", false)) {
            const json& objects = Array(*v, "Objects", limits.maxObjects);
            for (size_t i = 0; i < objects.size(); ++i) {
                d.Objects.push_back(Point(objects[i], Index("Objects", i), true));
            }
        }
        if (const json* v = Field(root, "foliagePos", "", false)) {
            const json& sets = Array(*v, "foliagePos", limits.maxFoliageSets);
            for (size_t i = 0; i < sets.size(); ++i) {
                std::string setPath = Index("foliagePos", i);
                // Position in a set is a list of vectors, not a single one as elsewhere, so an
                // error path reads like foliagePos[1].Position[4].x.
                Object(sets[i], setPath, {"Position"});
                std::string listPath = Join(setPath, "Position");
                const json& list =
                    Array(*Field(sets[i], "Position", setPath, true), listPath, limits.maxPlantsPerSet);
                FolliagePos set;
                for (size_t j = 0; j < list.size(); ++j) {
                    set.Position.push_back(Vector(list[j], Index(listPath, j)));
                }
                d.foliagePos.push_back(std::move(set));
            }
        }
        if (const json* v = Field(root, "Bridges", "", false)) {
            const json& bridges = Array(*v, "Bridges", limits.maxBridges);
            for (size_t i = 0; i < bridges.size(); ++i) {
                d.Bridges.push_back(Bridge(bridges[i], Index("Bridges", i)));
            }
        }
        return d;
    }
};

// A float widens to the double that json stores without loss, so reading the text back gives the
// same float.
json VectorJson(const Vec3& v) {
    return json{{"x", v.x}, {"y", v.y}, {"z", v.z}};
}

json PointJson(const SplinePoint& p) {
    return json{{"ID", p.ID},
                {"Name", p.Name},
                {"Position", VectorJson(p.Position)},
                {"Rotation", VectorJson(p.Rotation)},
                {"HandleType", p.HandleType},
                {"Handle1Pos", VectorJson(p.Handle1Pos)},
                {"Handle2Pos", VectorJson(p.Handle2Pos)}};
}

// Gives, for example, "course.json: Shapes[0].Points: a ground shape needs at least 3 points". An
// empty path shows as (top).
CourseReadResult Failure(std::string_view fileName, const std::string& path, const std::string& problem) {
    CourseReadResult r;
    r.error = std::string(fileName) + ": " + (path.empty() ? "(top)" : path) + ": " + problem;
    return r;
}

} // namespace

// Dots and slashes are not among the allowed characters, so a name cannot carry a path or a file
// extension. The explicit ranges keep the answer independent of the locale, unlike isalnum.
bool IsSafeTemplateName(std::string_view name, size_t maxLength) {
    if (name.empty() || name.size() > maxLength) {
        return false;
    }
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == ' ' || c == '-';
        if (!ok) {
            return false;
        }
    }
    return true;
}

CourseReadResult ParseCourseJson(const nlohmann::json& root, std::string_view fileName,
                                 const CourseLimits& limits) {
    try {
        Reader reader(limits);
        CourseReadResult r;
        // If Course throws, r and all that was read so far are discarded, and the caller gets the
        // error without a partial course.
        r.data = reader.Course(root);
        return r;
    } catch (const ReadError& e) {
        return Failure(fileName, e.path, e.problem);
    }
}

CourseReadResult ParseCourse(std::string_view text, std::string_view fileName, const CourseLimits& limits) {
    json root;
    try {
        root = json::parse(text.begin(), text.end());
    } catch (const json::exception& e) {
        // The parser's message can quote bytes from the file, hence the escaping.
        return Failure(fileName, "", "not valid JSON (" + engine::EscapeForLog(e.what()) + ")");
    }
    return ParseCourseJson(root, fileName, limits);
}

CourseReadResult LoadCourseFile(const std::string& path, const CourseLimits& limits) {
    // A course is a few hundred kilobytes; anything far larger is not a course.
    const auto text = engine::ReadFileText(path, engine::ReadCap::Course);
    // Only the size error has wording of its own; other read errors are reported as a file that
    // cannot be opened.
    if (!text.Ok()) {
        return Failure(path, "",
                       text.result.error == engine::FileError::TooLarge ? "larger than 16 MiB"
                                                                        : "cannot be opened");
    }
    return ParseCourse(text.value, path, limits);
}

nlohmann::json CourseToJson(const TerrainLevelData& data) {
    json root;
    root["CameraZoom"] = VectorJson(data.CameraZoom);
    // Set to an array up front: with no shapes the entry would otherwise stay null, and the Reader
    // insists on a list.
    root["Shapes"] = json::array();
    for (const SplineShape& s : data.Shapes) {
        json shape{{"Mode2D", s.Mode2D},
                   {"CombinationType", s.CombinationType},
                   {"Position", VectorJson(s.Position)},
                   {"Rotation", VectorJson(s.Rotation)},
                   {"Points", json::array()}};
        for (const SplinePoint& p : s.Points) {
            shape["Points"].push_back(PointJson(p));
        }
        root["Shapes"].push_back(std::move(shape));
    }
    root["Objects"] = json::array();
    for (const SplinePoint& p : data.Objects) {
        root["Objects"].push_back(PointJson(p));
    }
    root["foliagePos"] = json::array();
    for (const FolliagePos& f : data.foliagePos) {
        json set{{"Position", json::array()}};
        for (const Vec3& v : f.Position) {
            set["Position"].push_back(VectorJson(v));
        }
        root["foliagePos"].push_back(std::move(set));
    }
    root["Bridges"] = json::array();
    for (const BridgePoint& b : data.Bridges) {
        root["Bridges"].push_back(json{{"Position", VectorJson(b.Position)},
                                       {"Rotation", VectorJson(b.Rotation)},
                                       {"Scale", VectorJson(b.Scale)},
                                       {"Pos1", VectorJson(b.Pos1)},
                                       {"Handle1", VectorJson(b.Handle1)},
                                       {"Pos2", VectorJson(b.Pos2)},
                                       {"Handle2", VectorJson(b.Handle2)}});
    }
    return root;
}

// nlohmann::json keeps object keys sorted, so equal data gives equal text, indented by one space
// per level. dump throws if a Name is not valid UTF-8.
std::string WriteCourse(const TerrainLevelData& data) {
    return CourseToJson(data).dump(1) + "\n";
}

} // namespace packages::terrain
