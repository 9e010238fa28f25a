#pragma once

#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"
#include "packages/terrain/ThemeFile.h"

#include <string>
#include <vector>

namespace game {

struct LevelModel;

// The picture of a course: the theme's sky, a hazy far ridge, and the course's own ground line
// from its start, in the theme's ground colours. Drawn in code, so it needs no texture.
struct CoursePicture {
    engine::Vec4 skyTop{0.35f, 0.6f, 0.9f, 1.0f};
    engine::Vec4 skyHorizon{0.75f, 0.88f, 0.98f, 1.0f};
    engine::Vec4 ridge{0.6f, 0.7f, 0.8f, 1.0f};
    engine::Vec4 groundTop{0.56f, 0.4f, 0.25f, 1.0f};
    engine::Vec4 groundDeep{0.36f, 0.25f, 0.16f, 1.0f};
    engine::Vec4 band{0.42f, 0.66f, 0.26f, 1.0f};
    engine::Vec4 lip{0.78f, 0.92f, 0.5f, 1.0f};
    // Ground heights across the picture, left to right, as shares of its height (0..1).
    std::vector<float> heights;
    bool Empty() const { return heights.empty(); }
};

// The picture for a level: its theme's colours (the first theme of that name in themes, else
// the first) and the first stretch of its course file. A course that cannot be read gives rolling
// hills instead (logged).
CoursePicture PictureOfLevel(const LevelModel& level,
                             const std::vector<packages::terrain::TerrainTheme>& themes);
// Every theme of the game's theme file; the built-in one when it cannot be read (logged).
std::vector<packages::terrain::TerrainTheme> LoadGameThemes();

class ModeThumb : public engine::Graphic {
public:
    CoursePicture picture;
    void Paint(engine::UIPaintContext& context) override;
};

} // namespace game
