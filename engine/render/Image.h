#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace engine {

// CPU-side RGBA8 picture: procedural textures, screenshots, reference images.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // RGBA, rows top to bottom

    Image() = default;
    Image(int w, int h, glm::u8vec4 fill = {0, 0, 0, 0});
    bool Empty() const { return width <= 0 || height <= 0; }
    glm::u8vec4 At(int x, int y) const;
    void Set(int x, int y, glm::u8vec4 c);
    void Set(int x, int y, const glm::vec4& c);
    void FlipVertically();
};

struct ImageResult {
    Image image;
    std::string error;
    bool Ok() const { return error.empty(); }
};

// Writes a PNG; returns an error text naming the path, empty on success.
std::string SavePng(const Image& image, const std::string& path);
ImageResult LoadPng(const std::string& path);

struct ImageDifference {
    bool sameSize = false;
    int maxChannelDelta = 0;
    double meanChannelDelta = 0.0;
    // Share of pixels where some channel differs by more than the tolerance given to Compare.
    double differingShare = 0.0;
};

ImageDifference CompareImages(const Image& a, const Image& b, int tolerance);

} // namespace engine
