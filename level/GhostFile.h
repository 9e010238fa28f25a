#pragma once

#include "engine/core/Math.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// One recorded moment of a run: when (milliseconds of play since the run began), where the bike's
// chassis was and how it was turned, in world space.
struct GhostShot {
    float timeMark = 0.0f;
    engine::Vec3 posMark{0.0f};
    engine::Quat rotMark = glm::identity<engine::Quat>();
};

// A whole recorded run.
struct GhostData {
    std::vector<GhostShot> ghostShots;

    GhostData() = default;
    explicit GhostData(std::vector<GhostShot> shots) : ghostShots(std::move(shots)) {}
    bool Empty() const { return ghostShots.empty(); }
    // The run's length in seconds (the last shot's mark).
    float Seconds() const { return ghostShots.empty() ? 0.0f : ghostShots.back().timeMark / 1000.0f; }
};

// Limits on a ghost file: far above an hour's run at one shot per frame, far below what hurts.
namespace GhostLimits {
inline constexpr std::size_t MaxBytes = 8u * 1024u * 1024u;
inline constexpr std::size_t MaxShots = 100'000;
// Positions beyond this (metres) come from no course.
inline constexpr float MaxCoordinate = 1.0e6f;
// An hour of play, in milliseconds.
inline constexpr float MaxTimeMark = 3.6e6f;
} // namespace GhostLimits

struct GhostReadResult {
    std::optional<GhostData> data;
    std::string error; // names the source and what was wrong

    bool Ok() const { return data.has_value(); }
};

// The ghost file is one JSON object:
//   {"ghostShots":[{"timeMark":N,"posMark":{"x":N,"y":N,"z":N},"rotMark":{"x":N,"y":N,"z":N,"w":N}}, ...]}
// Read strictly: every member present with a finite number, nothing else, time marks never going
// back, at most MaxShots shots. Rotations are normalised on the way in.
GhostReadResult ParseGhost(std::string_view text, std::string_view sourceName);
// The same shape, members in that order, numbers written so they read back to the same floats.
std::string WriteGhost(const GhostData& data);
// Reads and parses a file, refusing one larger than MaxBytes.
GhostReadResult ReadGhostFile(const std::filesystem::path& path);

// "Level<mode>_<id>.txt": one file per mode and level.
std::string GhostFileName(int mode, int id);
// "Level<id>.txt", what older versions wrote for every mode; read for mode 0 only.
std::string LegacyGhostFileName(int id);

// The (mode, id) a ghost file's name gives: "Level<mode>_<id>.txt", or "Level<id>.txt" for mode 0.
struct GhostLevel {
    int mode = 0;
    int id = 0;
};
std::optional<GhostLevel> LevelOfGhostFile(std::string_view fileName);

// Where a run stands at timeMs: shots are found from `index` on (kept between calls of a replay
// that only moves forward), the position is interpolated linearly and the rotation spherically
// between the two shots around the time. Before the first shot it is the first, after the last
// the last. Needs at least one shot.
struct GhostPose {
    engine::Vec3 position{0.0f};
    engine::Quat rotation = glm::identity<engine::Quat>();
};
GhostPose SampleGhost(const std::vector<GhostShot>& shots, float timeMs, std::size_t& index);

// How far behind (positive) or ahead (negative) a rider at progress x after playedMs of play is,
// against the run recorded in shots: the time the recorded run first reached x, subtracted from
// playedMs. A rider beyond where the recording ever went is compared with its end.
class GhostSplits {
public:
    GhostSplits() = default;
    explicit GhostSplits(const std::vector<GhostShot>& shots);
    bool Empty() const { return reach.empty(); }
    // Milliseconds the recorded run took to first reach x.
    float TimeAt(float x) const;
    float GapSeconds(float x, float playedMs) const { return (playedMs - TimeAt(x)) / 1000.0f; }

private:
    struct Reach {
        float x;
        float timeMs;
    };
    std::vector<Reach> reach; // furthest x so far, rising
};

} // namespace game
