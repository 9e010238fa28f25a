#pragma once

#include "data/Model.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <string>

// The numbers of a level run: stars, gold, the clock, flips, camera pull-back and engine pitch.
// Plain functions so every screen and test reckons them the same way.
namespace game {

struct StarRules {
    bool useTimeUp = false;
    float timeUpValue = 45.0f;
    float time3Star = 5.0f;
    float time2Star = 20.0f;
};

// The slowest finish that still earns three stars, and two.
struct StarTimes {
    float three = 0.0f;
    float two = 0.0f;
};
StarTimes StarTimesFor(int baseTime, const StarRules& rules = {});

// 1..3 stars for a finished run of t seconds on a level with this par time (comparisons include
// equality; a finished run earns at least one star).
int CalculateStar(float t, int baseTime, const StarRules& rules = {});

struct RunReward {
    float goldInLevel = 0; // coins and flips
    float levelReward = 0; // the level's base gold
    float timeReward = 0;  // may be negative with two stars on a cheap level
    float totalReward = 0;
    int multiplyAds = 3;  // x5 every fifth completion after the first
    bool adsFree = false; // the first completion ever gets the multiplied reward for free
};

constexpr float FlipBase = 50.0f;
constexpr float CoinBase = 10.0f;

// completeCount is the profile's count before this completion is recorded.
RunReward ReckonReward(int flips, int coins, int baseGold, int stars, int completeCount);

// Gold actually credited for a shown amount: whole gold only, never negative.
int32_t CreditedGold(double amount);
// AddGold (gold added with saturation) is in data/Model.h, beside the profile it guards.

// "mm:ss:hh" (01:05:43 for 65.43 s); negative times show as zero.
std::string FormatClock(float seconds);
// Whole amounts as integers, halves with one decimal ("2311.5").
std::string FormatAmount(double amount);
// The HUD's caption for a rider's own course file: its base name (well-formed UTF-8, at most 24
// characters, longer ones cut with an ellipsis), or "Own course" when the name is empty.
std::string OwnCourseCaption(const std::string& file);

// Counts flips: a flip is scored when the bike leaves the upside-down band while still in the air.
class FlipTracker {
public:
    // One physics step; returns true when this step completes a flip.
    bool Step(bool hasBike, bool grounded, bool upsideDown);
    void Reset() { canFlip = false; }
    bool CanFlip() const { return canFlip; }

private:
    bool canFlip = false;
};

// |angle mod 360 - 180| < 30
bool IsUpsideDown(float angleDegrees);

// Camera offset from the rider's torso for a mean torso speed in units per second: (0, 1, -3.5) at
// rest, 1 m higher and 2 m further back per 13 m/s, without a cap.
engine::Vec3 CameraOffset(float meanSpeed);

// The course camera's lens. At rest, 3.5 m from the riding plane, a vertical field of 100 degrees
// frames the 2.1 m bike at about 14 % of a 16:9 screen, with room to see the ground ahead.
constexpr float CameraFieldOfView = 100.0f;
// The overview keeps a narrower lens: courses place their overview point for it.
constexpr float OverviewFieldOfView = 60.0f;
// How far the picture leads the bike, in halves of the screen: ahead along the travel at a mean
// speed of 13 m/s, below while falling at 7 m/s (a drop's landing is far below), above while
// climbing at 13 m/s; capped at those speeds.
constexpr float CameraLeadX = 0.4f;
constexpr float CameraLeadDown = 0.85f;
constexpr float CameraLeadUp = 0.2f;
// The lens shift for the torso's mean velocity: the bike sits behind the middle of the screen so
// the ground it is heading for (a jump's landing) is in view.
engine::Vec2 CameraLookAhead(engine::Vec2 meanVelocity);
// A long flight widens the lens a little, so a big jump's landing far below comes into view early:
// no change for a hop, the full CameraFlightWidening degrees from 0.8 s in the air on. The lens
// eases out to it over about CameraWideningEase seconds, and back in after the landing, more gently,
// over CameraNarrowingEase.
constexpr float CameraFlightWidening = 10.0f;
constexpr float CameraWideningEase = 0.25f;
constexpr float CameraNarrowingEase = 0.5f;
float CameraFlightWideningFor(float airSeconds);
// Engine loop pitch the sound eases toward: 0.75 at rest up to 2 at top speed.
float EngineTargetPitch(float speed, float maxSpeed);
// One step of the pitch easing.
float EasePitch(float pitch, float target, float physicsDt);
// Engine loudness: scales with speed and the player's sound setting, with a quiet idle.
float EngineVolume(float speed, float maxSpeed, float soundSetting);

} // namespace game
