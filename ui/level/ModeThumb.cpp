/*
 * Draws a small picture of a level's course and gathers what it needs. LoadGameThemes supplies the
 * colours, and PictureOfLevel combines one theme with ground heights sampled from the course file,
 * or with generated hills when CourseHeights comes back empty. The result is plain data, so the
 * file reading and sampling happen once up front, and ModeThumb::Paint works from the stored
 * colours and heights alone. Heights are shares of the picture measured from its bottom edge, and
 * Paint flips them into screen positions.
 */
#include "ui/level/ModeThumb.h"

#include "data/Model.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/ui/RectTransform.h"
#include "level/LevelAddress.h"
#include "packages/terrain/CourseFile.h"
#include "packages/terrain/SplineController.h"
#include "packages/terrain/ThemeFile.h"

#include <algorithm>
#include <cmath>

namespace game {

using namespace engine;
using packages::terrain::TerrainTheme;

namespace {

// Number of height samples in a picture; Paint joins neighbours, so 64 samples give 63 columns.
constexpr int Samples = 64;
// How much of the course's start the picture shows, in metres.
constexpr float Stretch = 70.0f;

Vec4 Mix(Vec4 a, Vec4 b, float t) {
    return a + (b - a) * t;
}

// Two sine waves around 0.38 keep the heights within 0.23..0.53. The seed shifts just the phase,
// so the same seed gives the same hills again.
std::vector<float> RollingHills(unsigned seed) {
    std::vector<float> heights(Samples);
    const float phase = static_cast<float>(seed % 97) * 0.37f;
    for (int i = 0; i < Samples; ++i) {
        const float x = static_cast<float>(i) / (Samples - 1);
        heights[static_cast<std::size_t>(i)] =
            0.38f + 0.1f * std::sin(x * 7.0f + phase) + 0.05f * std::sin(x * 17.0f + phase * 2.0f);
    }
    return heights;
}

// The ground line of the course's first metres, scaled into 0.2..0.62 of the picture.
std::vector<float> CourseHeights(const LevelModel& level) {
    // An empty result is the signal for PictureOfLevel to fall back to rolling hills, so each
    // failure here returns one instead of a flat line.
    if (level.TerrainData.empty())
        return {};
    std::optional<std::filesystem::path> path = Resources::Resolve(level.TerrainData);
    if (!path) {
        Log::Warning("[ModeThumb] no course file " + level.TerrainData);
        return {};
    }
    packages::terrain::CourseReadResult course = LoadPlayableCourse(path->string());
    if (!course.Ok()) {
        Log::Warning("[ModeThumb] " + course.error);
        return {};
    }
    packages::terrain::SplineController shapes;
    packages::terrain::AddCourseShapes(shapes, *course.data);
    packages::terrain::SamplingSettings coarse;
    // One-metre steps are fine enough, as 70 m over 64 samples puts the samples about 1.1 m apart.
    coarse.step = 1.0f;
    coarse.tolerance = 0.05f;
    const packages::terrain::Outline outline = shapes.CombinedOutline(coarse);
    if (outline.Empty())
        return {};
    // Past the start's back wall.
    const float left = outline.Min().x + 12.0f;
    const float right = std::min(outline.Max().x, left + Stretch);
    std::vector<float> raw;
    // Starts at the outline's lowest point, so a gap at the very first sample still has a height
    // to carry.
    float previous = outline.Min().y;
    for (int i = 0; i < Samples; ++i) {
        const float x = left + (right - left) * static_cast<float>(i) / (Samples - 1);
        float h = previous;
        if (!packages::terrain::SurfaceHeightAt(outline, x, h))
            h = previous; // a gap: carry the last height over it
        raw.push_back(h);
        previous = h;
    }
    const auto [lo, hi] = std::minmax_element(raw.begin(), raw.end());
    // The 4 m floor keeps a nearly flat course looking flat: a rise of 1 m ends at 0.2 + 0.42 * 1
    // / 4 = 0.305 instead of filling the range, and a dead level one does not divide by zero.
    const float span = std::max(*hi - *lo, 4.0f);
    std::vector<float> heights;
    for (float h : raw)
        heights.push_back(0.2f + 0.42f * (h - *lo) / span);
    return heights;
}

} // namespace

std::vector<TerrainTheme> LoadGameThemes() {
    std::optional<std::filesystem::path> path = Resources::Resolve("themes/themes.json");
    packages::terrain::ThemeReadResult read =
        packages::terrain::LoadThemeFile(path ? path->string() : std::string("themes/themes.json"));
    // The list returned is never empty: it is either the file's themes or the single built-in one.
    // The explicit move is needed because a member of a local would otherwise be copied.
    if (read.Ok() && !read.themes.empty())
        return std::move(read.themes);
    Log::Error("[ModeThumb] " + read.error + "; the pictures wear the built-in theme");
    return {packages::terrain::BuiltInTheme()};
}

CoursePicture PictureOfLevel(const LevelModel& level, const std::vector<TerrainTheme>& themes) {
    CoursePicture picture;
    // Stays on the first theme, or the built-in one for an empty list, unless the loop finds the
    // level's theme by name.
    const TerrainTheme* theme = themes.empty() ? &packages::terrain::BuiltInTheme() : &themes.front();
    for (const TerrainTheme& t : themes)
        if (t.name == ToString(level.Theme)) {
            theme = &t;
            break;
        }
    picture.skyTop = theme->sky.top;
    picture.skyHorizon = theme->sky.horizon;
    // Pulls the surface colour 55% of the way to the horizon, which makes the ridge look distant.
    picture.ridge = Mix(theme->ground.surfaceColour, theme->sky.horizon, 0.55f);
    picture.groundTop = theme->ground.topsoilColour;
    picture.groundDeep = theme->ground.frontColour;
    picture.band = theme->ground.surfaceEdgeColour;
    picture.lip = theme->ground.lipColour;
    picture.heights = CourseHeights(level);
    // The seed comes from the level, so its substitute picture stays the same between calls. For
    // ID 4 and theme value 2 it is 126, which gives a phase of 29 * 0.37 = 10.73.
    if (picture.heights.empty())
        picture.heights =
            RollingHills(static_cast<unsigned>(level.ID) * 31u + static_cast<unsigned>(level.Theme));
    return picture;
}

// Paints back to front: sky, sun, ridge, then ground, each covering part of the one before.
void ModeThumb::Paint(UIPaintContext& context) {
    Rect r;
    if (!context.batch || picture.Empty() || !context.ScreenRect(GetRect(), r))
        return;
    Batch2D& batch = *context.batch;
    const Vec4 tint = TintedColor();
    // Colours go through here so that the graphic's own tint and the context's fade reach the
    // whole picture.
    auto c = [&](Vec4 v) { return context.Fade(v * tint); };
    batch.PushClip(r);
    // Sky: from the top colour down to the horizon's glow.
    batch.FillRect(r, Fill::Vertical(c(picture.skyTop), c(picture.skyHorizon)));
    // A low sun.
    batch.FillCircle({r.x + r.w * 0.78f, r.y + r.h * 0.28f}, r.h * 0.09f,
                     Fill(c(Vec4(1.0f, 0.97f, 0.86f, 0.85f))));
    const float column = r.w / static_cast<float>(picture.heights.size() - 1);
    // The far ridge: a soft wave behind the course.
    for (std::size_t i = 0; i + 1 < picture.heights.size(); ++i) {
        const float x = static_cast<float>(i) / static_cast<float>(picture.heights.size());
        const float h = 0.55f + 0.08f * std::sin(x * 9.0f + 1.3f) + 0.04f * std::sin(x * 23.0f);
        const float top = r.y + r.h * (1.0f - h);
        // The extra unit of width overlaps the next column and hides seams; the clip cuts what
        // sticks out at the right edge.
        batch.FillRect({r.x + column * static_cast<float>(i), top, column + 1.0f, r.y + r.h - top},
                       Fill::Vertical(c(picture.ridge), c(Mix(picture.ridge, picture.skyHorizon, 0.5f))));
    }
    // The course's ground, column by column: the band along the top, then the earth.
    const float band = std::max(r.h * 0.045f, 2.0f);
    for (std::size_t i = 0; i + 1 < picture.heights.size(); ++i) {
        const float h = 0.5f * (picture.heights[i] + picture.heights[i + 1]);
        const float top = r.y + r.h * (1.0f - h);
        const float x = r.x + column * static_cast<float>(i);
        batch.FillRect({x, top + band, column + 1.0f, r.y + r.h - top - band},
                       Fill::Vertical(c(picture.groundTop), c(picture.groundDeep)));
        batch.FillRect({x, top, column + 1.0f, band}, Fill::Vertical(c(picture.lip), c(picture.band)));
    }
    batch.PopClip();
}

} // namespace game
