#pragma once

#include "engine/render/Image.h"

#include <cstdint>

namespace engine {

// Pictures made from code, since the game ships no artwork. All are deterministic for a given seed.
namespace ProceduralTexture {

struct NoiseDef {
    int size = 256;
    float scale = 8.0f; // feature count across the image; tiles when it is a whole number
    int octaves = 4;
    float gain = 0.5f;
    glm::vec4 low{0.0f, 0.0f, 0.0f, 1.0f};
    glm::vec4 high{1.0f};
    std::uint32_t seed = 1;
};

Image Noise(const NoiseDef& def);
// Diagonal or straight stripes; angleDegrees 0 gives vertical bands. softness in pixels.
Image Stripes(int size, int stripeWidth, const glm::vec4& a, const glm::vec4& b, float angleDegrees = 45.0f,
              float softness = 1.0f);
Image Checker(int size, int cells, const glm::vec4& a, const glm::vec4& b);
// Top colour at row 0 to bottom colour at the last row.
Image VerticalGradient(int width, int height, const glm::vec4& top, const glm::vec4& bottom);
Image HorizontalGradient(int width, int height, const glm::vec4& left, const glm::vec4& right);
// Centre colour to edge colour; falloff > 1 keeps the centre wider (a vignette or a spotlight floor).
Image RadialGradient(int size, const glm::vec4& center, const glm::vec4& edge, float falloff = 1.0f);

} // namespace ProceduralTexture

} // namespace engine
