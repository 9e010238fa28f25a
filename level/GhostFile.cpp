/*
 * Turns a recorded run into text and back, and looks up poses and times in it. ReadGhostFile loads
 * the text and hands it to ParseGhost, where nlohmann's SAX parser drives GhostSax, a state
 * machine that gathers shots until the root object closes or a rule is broken. WriteGhost produces
 * the shape that reader accepts. SampleGhost and GhostSplits work on the finished list and count
 * on its time marks not going back, which the reader enforces. Two of the name functions build
 * file names and LevelOfGhostFile takes them apart.
 */
#include "level/GhostFile.h"

#include "engine/core/FileRead.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <nlohmann/json.hpp>

namespace game {

namespace {

// Reads the file's one shape as it streams by, so an 8 MB file never becomes a document tree of
// ten times its size. Any member out of place stops the read with a reason.
class GhostSax : public nlohmann::json_sax<nlohmann::json> {
public:
    std::vector<GhostShot> shots;
    std::string error;
    // Serves two checks: a second ghostShots key is refused in key(), and a root without one in
    // end_object().
    bool sawShots = false;

    bool null() override { return Fail("expected a number, got null"); }
    bool boolean(bool) override { return Fail("expected a number, got true or false"); }
    // Whole and fractional numbers meet in Number() as doubles, so 5 and 5.0 are treated alike.
    bool number_integer(number_integer_t v) override { return Number(static_cast<double>(v)); }
    bool number_unsigned(number_unsigned_t v) override { return Number(static_cast<double>(v)); }
    bool number_float(number_float_t v, const string_t&) override { return Number(v); }
    bool string(string_t&) override { return Fail("expected a number, got a text"); }
    bool binary(binary_t&) override { return Fail("unexpected binary value"); }

    // Opens the root, a shot or a vector, depending on state. A shot's states run Array, Shot,
    // ShotValue, Vector, Axis, then back through Vector and Shot to Array.
    bool start_object(std::size_t) override {
        switch (state) {
        case State::Start:
            state = State::Root;
            return true;
        case State::Array:
            if (shots.size() >= GhostLimits::MaxShots)
                return Fail("more than " + std::to_string(GhostLimits::MaxShots) + " shots");
            // The same shot object is reused, so its fields and the seen bits are cleared before
            // the next one is read.
            shot = {};
            seen = 0;
            state = State::Shot;
            return true;
        case State::ShotValue:
            if (member == Member::Pos || member == Member::Rot) {
                state = State::Vector;
                axes = 0;
                return true;
            }
            return Fail(Where() + "expected a number, got an object");
        default:
            return Fail(Where() + "unexpected object");
        }
    }

    bool key(string_t& k) override {
        switch (state) {
        case State::Root:
            if (k != "ghostShots")
                return Fail("unknown member \"" + Clip(k) + "\"");
            if (sawShots)
                return Fail("ghostShots given twice");
            sawShots = true;
            // A key only notes which value must follow; the value's own callback moves the state
            // back.
            state = State::RootValue;
            return true;
        case State::Shot: {
            Member m = k == "timeMark"  ? Member::Time
                       : k == "posMark" ? Member::Pos
                       : k == "rotMark" ? Member::Rot
                                        : Member::None;
            if (m == Member::None)
                return Fail(Where() + "unknown member \"" + Clip(k) + "\"");
            // One bit per member: posMark has value 1, so its bit is 2, and a complete shot
            // reaches 0b111.
            const unsigned bit = 1u << static_cast<unsigned>(m);
            if (seen & bit)
                return Fail(Where() + Clip(k) + " given twice");
            seen |= bit;
            member = m;
            state = State::ShotValue;
            return true;
        }
        case State::Vector: {
            const bool rot = member == Member::Rot;
            // The index is also the component written in Number(). w counts for rotMark alone, so
            // a posMark with w is refused as an unknown member.
            int a = k == "x" ? 0 : k == "y" ? 1 : k == "z" ? 2 : (rot && k == "w") ? 3 : -1;
            if (a < 0)
                return Fail(Where() + MemberName() + ": unknown member \"" + Clip(k) + "\"");
            if (axes & (1u << a))
                return Fail(Where() + MemberName() + ": " + Clip(k) + " given twice");
            axes |= 1u << a;
            axis = a;
            state = State::Axis;
            return true;
        }
        default:
            return Fail("unexpected member");
        }
    }

    // Completeness is checked here, when an object closes, because its members may come in any
    // order.
    bool end_object() override {
        switch (state) {
        case State::Root:
            if (!sawShots)
                return Fail("no ghostShots");
            state = State::Done;
            return true;
        case State::Shot:
            if (seen != 0b111u)
                return Fail(Where() + "needs timeMark, posMark and rotMark");
            // Equal marks pass; only a smaller one is refused. SampleGhost needs this order for
            // its forward search.
            if (!shots.empty() && shot.timeMark < shots.back().timeMark)
                return Fail(Where() + "timeMark goes back in time");
            shots.push_back(shot);
            state = State::Array;
            return true;
        case State::Vector: {
            const bool rot = member == Member::Rot;
            if (axes != (rot ? 0b1111u : 0b111u))
                return Fail(Where() + MemberName() + (rot ? ": needs x, y, z and w" : ": needs x, y and z"));
            if (rot) {
                const float length = glm::length(shot.rotMark);
                // Written as a negated comparison so that a NaN length fails too. Past this point
                // the division is by a usable length: 0, 0, 0, 2 becomes 0, 0, 0, 1.
                if (!(length > 1e-6f))
                    return Fail(Where() + "rotMark is not a rotation");
                shot.rotMark = shot.rotMark / length;
            }
            state = State::Shot;
            return true;
        }
        default:
            return Fail("unexpected end of object");
        }
    }

    bool start_array(std::size_t) override {
        if (state == State::RootValue) {
            state = State::Array;
            return true;
        }
        return Fail(Where() + "unexpected array");
    }

    bool end_array() override {
        if (state == State::Array) {
            state = State::Root;
            return true;
        }
        return Fail("unexpected end of array");
    }

    // Called by the parser on a syntax error. A reason already set by Fail() is more precise, so
    // it stays.
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) override {
        if (error.empty())
            error = "not valid JSON (at byte " + std::to_string(position) + ")";
        return false;
    }

private:
    enum class State { Start, Root, RootValue, Array, Shot, ShotValue, Vector, Axis, Done };
    // The values double as bit positions in seen. None never becomes a bit, as key() refuses it
    // before the shift.
    enum class Member : unsigned { Time = 0, Pos = 1, Rot = 2, None = 3 };

    bool Number(double v) {
        if (state == State::ShotValue && member == Member::Time) {
            // The range is tested on the double, before the narrowing to float could round or
            // overflow it.
            if (!std::isfinite(v) || v < 0.0 || v > GhostLimits::MaxTimeMark)
                return Fail(Where() + "timeMark must be from 0 to " +
                            std::to_string(static_cast<long>(GhostLimits::MaxTimeMark)));
            shot.timeMark = static_cast<float>(v);
            state = State::Shot;
            return true;
        }
        if (state == State::Axis) {
            const bool rot = member == Member::Rot;
            // A rotation may arrive unnormalised, but four components of 1e6 still square and sum
            // to 4e12, well within a float, so its length can be taken in end_object().
            const double limit = rot ? 1.0e6 : GhostLimits::MaxCoordinate;
            if (!std::isfinite(v) || std::abs(v) > limit)
                return Fail(Where() + MemberName() + ": expected a finite number within " +
                            std::to_string(static_cast<long>(limit)));
            // Relies on the quaternion's index running x, y, z, w, to match the numbers chosen in
            // key().
            if (rot)
                shot.rotMark[axis] = static_cast<float>(v);
            else
                shot.posMark[axis] = static_cast<float>(v);
            state = State::Vector;
            return true;
        }
        if (state == State::ShotValue)
            return Fail(Where() + MemberName() + ": expected an object, got a number");
        return Fail(Where() + "unexpected number");
    }

    // Keeps the first reason only and returns false, which tells the parser to stop.
    bool Fail(std::string why) {
        if (error.empty())
            error = std::move(why);
        return false;
    }
    // The open shot is not in the list yet, so the list's size is its index counted from zero: the
    // third shot is reported as "shot 2".
    std::string Where() const {
        return state == State::Start || state == State::Root || state == State::RootValue
                   ? std::string()
                   : "shot " + std::to_string(shots.size()) + ": ";
    }
    std::string MemberName() const {
        return member == Member::Pos ? "posMark" : member == Member::Rot ? "rotMark" : "timeMark";
    }
    // Keeps a huge key from the file out of the error message: 40 characters become the first 32
    // and three dots.
    static std::string Clip(const std::string& k) { return k.size() > 32 ? k.substr(0, 32) + "..." : k; }

    State state = State::Start;
    Member member = Member::None;
    GhostShot shot;
    unsigned seen = 0;
    // Bits of the axes read in the open vector, x lowest; start_object() clears them for the next
    // vector.
    unsigned axes = 0;
    int axis = 0;
};

void AppendFloat(std::string& out, float v) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    out.append(buffer, ec == std::errc() ? end : buffer);
}

// {"x":1,"y":2,...}: a vector's or a rotation's fields in order.
void AppendFields(std::string& out, std::initializer_list<std::pair<const char*, float>> fields) {
    // The opening brace acts as the first separator, and a comma takes over after the first field.
    char separator = '{';
    for (const auto& [name, value] : fields) {
        out += separator;
        out += '"';
        out += name;
        out += "\":";
        AppendFloat(out, value);
        separator = ',';
    }
    out += '}';
}

} // namespace

GhostReadResult ParseGhost(std::string_view text, std::string_view sourceName) {
    GhostReadResult out;
    const std::string name(sourceName);
    // Repeated here because text can also come from a resource, which does not pass through
    // ReadGhostFile.
    if (text.size() > GhostLimits::MaxBytes) {
        out.error = name + ": larger than " + std::to_string(GhostLimits::MaxBytes) + " bytes";
        return out;
    }
    GhostSax sax;
    const bool ok = nlohmann::json::sax_parse(text.begin(), text.end(), &sax);
    if (!ok || !sax.error.empty()) {
        out.error = name + ": " + (sax.error.empty() ? std::string("not valid JSON") : sax.error);
        return out;
    }
    // An empty ghostShots array is valid, so Ok() can be true with no shots; callers that need a
    // run must also check Empty().
    out.data = GhostData(std::move(sax.shots));
    return out;
}

std::string WriteGhost(const GhostData& data) {
    std::string out;
    // A rough guess to spare regrowth, not a limit: 1000 shots reserve 120,032 bytes.
    out.reserve(32 + data.ghostShots.size() * 120);
    out += "{\"ghostShots\":[";
    bool first = true;
    for (const GhostShot& s : data.ghostShots) {
        if (!first)
            out += ',';
        first = false;
        out += "{\"timeMark\":";
        AppendFloat(out, s.timeMark);
        out += ",\"posMark\":";
        AppendFields(out, {{"x", s.posMark.x}, {"y", s.posMark.y}, {"z", s.posMark.z}});
        out += ",\"rotMark\":";
        AppendFields(out, {{"x", s.rotMark.x}, {"y", s.rotMark.y}, {"z", s.rotMark.z}, {"w", s.rotMark.w}});
        out += '}';
    }
    out += "]}";
    return out;
}

GhostReadResult ReadGhostFile(const std::filesystem::path& path) {
    engine::FileValue<std::string> read = engine::ReadFileText(path, GhostLimits::MaxBytes);
    if (!read.Ok()) {
        GhostReadResult out;
        out.error = read.result.message.empty() ? path.string() + ": cannot be read" : read.result.message;
        return out;
    }
    return ParseGhost(read.value, path.string());
}

std::string GhostFileName(int mode, int id) {
    return "Level" + std::to_string(mode) + "_" + std::to_string(id) + ".txt";
}

std::string LegacyGhostFileName(int id) {
    return "Level" + std::to_string(id) + ".txt";
}

std::optional<GhostLevel> LevelOfGhostFile(std::string_view name) {
    constexpr std::string_view prefix = "Level", suffix = ".txt";
    // Demands at least one character between prefix and suffix, which also keeps the length
    // subtraction below from wrapping. "Level.txt" is refused.
    if (name.size() <= prefix.size() + suffix.size() || name.substr(0, prefix.size()) != prefix ||
        name.substr(name.size() - suffix.size()) != suffix)
        return std::nullopt;
    std::string_view body = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    auto number = [](std::string_view digits, int& out) {
        // Six digits always fit an int. The checks after the conversion refuse leftovers such as
        // "12a" and a negative number, since from_chars accepts a minus sign.
        if (digits.empty() || digits.size() > 6)
            return false;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
        return ec == std::errc() && end == digits.data() + digits.size() && out >= 0;
    };
    GhostLevel level;
    const std::size_t underscore = body.find('_');
    // Without an underscore the mode keeps its default 0: "Level7.txt" gives mode 0, id 7.
    if (underscore == std::string_view::npos)
        return number(body, level.id) ? std::optional<GhostLevel>(level) : std::nullopt;
    if (!number(body.substr(0, underscore), level.mode) || !number(body.substr(underscore + 1), level.id))
        return std::nullopt;
    return level;
}

GhostPose SampleGhost(const std::vector<GhostShot>& shots, float timeMs, std::size_t& index) {
    GhostPose pose;
    if (shots.empty())
        return pose;
    // Brings an index left over from a longer run back into range. To replay from the start the
    // caller must pass 0, as the search does not go back.
    if (index >= shots.size())
        index = shots.size() - 1;
    // Only forward: a replay's clock never runs back.
    while (index + 1 < shots.size() && shots[index + 1].timeMark <= timeMs)
        ++index;
    const GhostShot& a = shots[index];
    // Holds the shot as it is when there is no later one to blend with, or when the time has not
    // passed its mark.
    if (index + 1 >= shots.size() || timeMs <= a.timeMark) {
        pose.position = a.posMark;
        pose.rotation = a.rotMark;
        return pose;
    }
    const GhostShot& b = shots[index + 1];
    const float span = b.timeMark - a.timeMark;
    // With marks 1000 and 1020 and a time of 1005, t is 0.25.
    const float t = span > 0.0f ? std::clamp((timeMs - a.timeMark) / span, 0.0f, 1.0f) : 1.0f;
    pose.position = glm::mix(a.posMark, b.posMark, t);
    pose.rotation = glm::slerp(a.rotMark, b.rotMark, t);
    return pose;
}

// Keeps a shot only if it gets further than any before it, so x rises strictly: positions 0, 5, 3,
// 5, 8 leave 0, 5, 8 with the time each was first reached.
GhostSplits::GhostSplits(const std::vector<GhostShot>& shots) {
    for (const GhostShot& s : shots)
        if (reach.empty() || s.posMark.x > reach.back().x)
            reach.push_back({s.posMark.x, s.timeMark});
}

float GhostSplits::TimeAt(float x) const {
    if (reach.empty())
        return 0.0f;
    if (x <= reach.front().x)
        return reach.front().timeMs;
    if (x >= reach.back().x)
        return reach.back().timeMs;
    // The returns above leave x strictly between the ends, so the result is neither begin nor end
    // and has a neighbour before it. Strictly rising x keeps the division from being by zero.
    // Between x 10 at 2000 ms and x 12 at 2400 ms, x 11 gives 2200 ms.
    auto it =
        std::lower_bound(reach.begin(), reach.end(), x, [](const Reach& r, float v) { return r.x < v; });
    const Reach& b = *it;
    const Reach& a = *(it - 1);
    const float t = (x - a.x) / (b.x - a.x);
    return a.timeMs + t * (b.timeMs - a.timeMs);
}

} // namespace game
