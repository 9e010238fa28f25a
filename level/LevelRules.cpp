/*
 * Turns the raw values of a run into stars, gold, text, camera shifts and engine sound. Apart from
 * FlipTracker, which remembers one flag between physics steps, the results depend on the arguments
 * alone. CalculateStar takes its limits from StarTimesFor, so times shown from that function agree
 * with the stars awarded. Several functions test for non-finite input first, because NaN passes
 * through std::clamp and cannot be converted to an integer.
 */
#include "level/LevelRules.h"

#include "engine/core/Utf8.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>

namespace game {

StarTimes StarTimesFor(int baseTime, const StarRules& rules) {
    // With a time limit the par time is ignored: a limit of 45 s asks for 22.5 s and 30 s.
    // Otherwise the margins are added to it, so a par of 30 with the default rules gives 35 and
    // 50.
    if (rules.useTimeUp)
        return {0.5f * rules.timeUpValue, rules.timeUpValue * 2.0f / 3.0f};
    const float b = static_cast<float>(baseTime);
    return {b + rules.time3Star, b + rules.time2Star};
}

int CalculateStar(float t, int baseTime, const StarRules& rules) {
    const StarTimes times = StarTimesFor(baseTime, rules);
    if (t <= times.three)
        return 3;
    if (t <= times.two)
        return 2;
    return 1;
}

// For 500 base gold, two stars, 3 flips and 4 coins: 150 + 40 = 190 in the level, 250 - 100 = 150
// for time, 840 in total.
RunReward ReckonReward(int flips, int coins, int baseGold, int stars, int completeCount) {
    RunReward r;
    r.goldInLevel = FlipBase * static_cast<float>(flips) + CoinBase * static_cast<float>(coins);
    r.levelReward = static_cast<float>(baseGold);
    float half = 0.5f * r.levelReward;
    if (stars >= 3)
        r.timeReward = half;
    else if (stars == 2)
        r.timeReward = half - 100.0f;
    else
        r.timeReward = std::max(half - 200.0f, 0.0f);
    r.totalReward = r.levelReward + r.timeReward + r.goldInLevel;
    // Counts of 5 and 10 give 5, while 7 gives 3. Zero also divides by 5, so it is excluded and
    // stays at 3.
    r.multiplyAds = completeCount > 0 && completeCount % 5 == 0 ? 5 : 3;
    r.adsFree = completeCount <= 0;
    return r;
}

int32_t CreditedGold(double amount) {
    if (!std::isfinite(amount) || amount <= 0)
        return 0;
    double whole = std::floor(amount);
    // Checked before the cast, since converting a double beyond the int32_t range is undefined.
    if (whole >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(whole);
}

std::string FormatClock(float seconds) {
    if (!std::isfinite(seconds) || seconds < 0)
        seconds = 0;
    int m = static_cast<int>(std::floor(seconds / 60.0f));
    int s = static_cast<int>(std::floor(seconds)) - 60 * m;
    // A small nudge keeps 65.43 from reading as 65.42999 hundredths.
    int h = static_cast<int>(std::floor((seconds - 60.0f * m - s) * 100.0f + 1e-3f));
    // The nudge can lift 0.99999 s to 100 hundredths, which would need a third digit; it is held
    // at 99 and not carried into the seconds.
    h = std::clamp(h, 0, 99);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", std::min(m, 99), s, h);
    return buf;
}

std::string FormatAmount(double amount) {
    char buf[48];
    if (std::abs(amount - std::round(amount)) < 1e-6)
        std::snprintf(buf, sizeof buf, "%.0f", amount);
    else
        std::snprintf(buf, sizeof buf, "%.1f", amount);
    return buf;
}

// Angles of 100, 170 and 230 degrees in the air arm the flag at 170 and score at 230. Touching the
// ground disarms it, so a bike that lands upside down scores nothing. The side by which it leaves
// the band makes no difference.
bool FlipTracker::Step(bool hasBike, bool grounded, bool upsideDown) {
    if (!hasBike || grounded) {
        canFlip = false;
        return false;
    }
    if (upsideDown) {
        canFlip = true;
        return false;
    }
    if (canFlip) {
        canFlip = false;
        return true;
    }
    return false;
}

bool IsUpsideDown(float angleDegrees) {
    float a = std::fmod(angleDegrees, 360.0f);
    // std::fmod keeps the sign of the angle: -190 becomes 170 here and counts as upside down.
    // Exactly 150 and 210 do not.
    if (a < 0)
        a += 360.0f;
    return std::abs(a - 180.0f) < 30.0f;
}

engine::Vec3 CameraOffset(float meanSpeed) {
    // The speed factor is 0 at rest and 1 at 13 m/s; above that the camera keeps pulling back.
    float f = std::isfinite(meanSpeed) ? std::abs(meanSpeed) / 13.0f : 0.0f;
    return {0.0f, 1.0f + 1.0f * f, -3.5f - 2.0f * f};
}

engine::Vec2 CameraLookAhead(engine::Vec2 meanVelocity) {
    if (!std::isfinite(meanVelocity.x) || !std::isfinite(meanVelocity.y))
        return engine::Vec2(0.0f);
    // At 6.5 m/s this is 0.5 * 0.4 = 0.2. Falling reaches its full shift at 7 m/s, sooner than
    // climbing does at 13.
    float ahead = std::clamp(meanVelocity.x / 13.0f, -1.0f, 1.0f) * CameraLeadX;
    float below = meanVelocity.y < 0.0f ? std::max(meanVelocity.y / 7.0f, -1.0f) * CameraLeadDown
                                        : std::min(meanVelocity.y / 13.0f, 1.0f) * CameraLeadUp;
    // Travelling right puts the bike left of the middle; falling puts it above the middle.
    return {ahead, below};
}

std::string OwnCourseCaption(const std::string& file) {
    constexpr size_t Longest = 24;
    // Decoded to code points so that the length counts characters and the cut cannot split a
    // multi-byte one.
    std::u32string name = engine::DecodeUtf8(std::filesystem::path(file).stem().string());
    // Control characters would draw as boxes.
    std::erase_if(name, [](char32_t c) { return c < 0x20 || c == 0x7f; });
    if (name.empty())
        return "Own course";
    if (name.size() > Longest)
        name = name.substr(0, Longest - 1) + U"\u2026";
    return engine::EncodeUtf8(name);
}

float CameraFlightWideningFor(float airSeconds) {
    if (!std::isfinite(airSeconds))
        return 0.0f;
    // Eased in from 0.3 s to 0.8 s in the air: a hop over a roller leaves the lens alone.
    float t = std::clamp((airSeconds - 0.3f) / 0.5f, 0.0f, 1.0f);
    // Smoothstep, flat at both ends so the widening has no jerk: 0.55 s in the air gives t = 0.5
    // and 5 degrees.
    return CameraFlightWidening * t * t * (3.0f - 2.0f * t);
}

float EngineTargetPitch(float speed, float maxSpeed) {
    // Speed keeps its sign here, so rolling backwards stays at the idle pitch, whereas
    // EngineVolume uses the absolute speed.
    float k = maxSpeed > 0 ? std::clamp(speed / maxSpeed, 0.0f, 1.0f) : 0.0f;
    return 0.75f + 1.25f * k;
}

float EasePitch(float pitch, float target, float physicsDt) {
    // A step of 0.01 s closes half the gap and 0.02 s or more closes all of it; the clamp prevents
    // overshoot.
    return pitch + (target - pitch) * std::clamp(physicsDt * 50.0f, 0.0f, 1.0f);
}

float EngineVolume(float speed, float maxSpeed, float soundSetting) {
    float k = maxSpeed > 0 ? std::clamp(std::abs(speed) / maxSpeed, 0.0f, 1.0f) : 0.0f;
    // A setting that is not finite counts as full volume.
    float setting = std::isfinite(soundSetting) ? std::clamp(soundSetting, 0.0f, 1.0f) : 1.0f;
    return (0.35f + 0.65f * k) * setting;
}

} // namespace game
