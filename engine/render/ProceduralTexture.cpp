/*
 * Fills square or rectangular images pixel by pixel from noise, stripes, checks and gradients.
 * Each function first brings its sizes into a usable range, then works out a blend factor or a
 * choice for each pixel and writes the mixed colour. The functions share no state, and each
 * returns a new image.
 */
#include "engine/render/ProceduralTexture.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <stb_perlin.h>

namespace engine::ProceduralTexture {

namespace {

// Keeps dimensions from 1 to 8192, so the divisions by size below cannot hit zero and a huge
// request cannot exhaust memory.
int Positive(int v) {
    return std::clamp(v, 1, 8192);
}

} // namespace

Image Noise(const NoiseDef& def) {
    const int size = Positive(def.size);
    Image img(size, size);
    const int wrap = std::max(1, static_cast<int>(std::lround(def.scale)));
    // Only a whole-number scale can repeat without a seam; otherwise a wrap of 0 is passed, which
    // leaves the library's own period.
    const bool tiles = std::abs(def.scale - float(wrap)) < 1e-4f;
    const int seed = static_cast<int>(def.seed & 0xff);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float sum = 0.0f;
            float amp = 1.0f;
            float norm = 0.0f;
            float freq = 1.0f;
            for (int o = 0; o < std::max(def.octaves, 1); ++o) {
                float fx = float(x) / float(size) * def.scale * freq;
                float fy = float(y) / float(size) * def.scale * freq;
                // The wrap period doubles along with the frequency, so each octave closes at the
                // image edge: scale 8 gives 8, 16, 32, 64.
                int w = tiles ? std::min(wrap * static_cast<int>(freq), 256) : 0;
                sum += amp * stb_perlin_noise3_wrap_nonpow2(fx, fy, float(seed) * 1.7f, w, w, 0,
                                                            static_cast<unsigned char>(seed + o));
                norm += amp;
                amp *= def.gain;
                freq *= 2.0f;
            }
            // Dividing by the summed amplitudes keeps the range steady for any octave count: gain
            // 0.5 over four octaves sums to 1.875. The 1.4 raises the contrast, and the clamp
            // catches what overshoots.
            float t = std::clamp(0.5f + 0.5f * sum / norm * 1.4f, 0.0f, 1.0f);
            img.Set(x, y, glm::mix(def.low, def.high, t));
        }
    }
    return img;
}

Image Stripes(int size, int stripeWidth, const glm::vec4& a, const glm::vec4& b, float angleDegrees,
              float softness) {
    size = Positive(size);
    stripeWidth = std::max(stripeWidth, 1);
    Image img(size, size);
    const float rad = glm::radians(angleDegrees);
    const glm::vec2 dir(std::cos(rad), std::sin(rad));
    const float period = 2.0f * float(stripeWidth);
    const float soft = std::max(softness, 0.001f);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float d = glm::dot(glm::vec2(x + 0.5f, y + 0.5f), dir);
            // fmod keeps the sign of its first argument, and some angles give negative distances,
            // so these are shifted up by one period.
            float p = std::fmod(d, period);
            if (p < 0.0f) {
                p += period;
            }
            // Distance to the nearest band edge, signed: positive inside band b.
            float edge = std::min(std::abs(p - float(stripeWidth)), std::min(p, period - p));
            float t = p > float(stripeWidth) ? 1.0f : 0.0f;
            float blend = std::clamp(edge / soft, 0.0f, 1.0f);
            // Both sides reach an even mix at the edge and their pure colour at soft pixels from
            // it, so the bands meet without a jump.
            float mixT = glm::mix(0.5f, t, blend);
            img.Set(x, y, glm::mix(a, b, mixT));
        }
    }
    return img;
}

Image Checker(int size, int cells, const glm::vec4& a, const glm::vec4& b) {
    size = Positive(size);
    cells = std::clamp(cells, 1, size);
    Image img(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Multiplying before dividing spreads uneven sizes: size 10 with 3 cells gives columns
            // 0-3, 4-6 and 7-9.
            int cx = x * cells / size;
            int cy = y * cells / size;
            img.Set(x, y, ((cx + cy) & 1) != 0 ? b : a);
        }
    }
    return img;
}

Image VerticalGradient(int width, int height, const glm::vec4& top, const glm::vec4& bottom) {
    Image img(Positive(width), Positive(height));
    for (int y = 0; y < img.height; ++y) {
        // The last row gets exactly t = 1; a single-row image takes the top colour instead of
        // dividing by zero.
        float t = img.height > 1 ? float(y) / float(img.height - 1) : 0.0f;
        glm::vec4 c = glm::mix(top, bottom, t);
        for (int x = 0; x < img.width; ++x) {
            img.Set(x, y, c);
        }
    }
    return img;
}

Image HorizontalGradient(int width, int height, const glm::vec4& left, const glm::vec4& right) {
    Image img(Positive(width), Positive(height));
    for (int x = 0; x < img.width; ++x) {
        // Runs from 0 at the first column to 1 at the last; a single column takes the left colour.
        float t = img.width > 1 ? float(x) / float(img.width - 1) : 0.0f;
        glm::vec4 c = glm::mix(left, right, t);
        for (int y = 0; y < img.height; ++y) {
            img.Set(x, y, c);
        }
    }
    return img;
}

Image RadialGradient(int size, const glm::vec4& center, const glm::vec4& edge, float falloff) {
    size = Positive(size);
    Image img(size, size);
    const float half = float(size) * 0.5f;
    const float f = std::max(falloff, 0.01f);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Measured from pixel centres, with 1 at the middle of each side; the corners lie
            // beyond 1 and are clamped to the edge colour.
            float d = glm::length(glm::vec2(x + 0.5f - half, y + 0.5f - half)) / half;
            float t = std::pow(std::clamp(d, 0.0f, 1.0f), f);
            // Smoothstep keeps the rim free of a visible ring.
            t = t * t * (3.0f - 2.0f * t);
            img.Set(x, y, glm::mix(center, edge, t));
        }
    }
    return img;
}

} // namespace engine::ProceduralTexture
