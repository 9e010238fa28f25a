/*
 * Holds RGBA pictures in memory, reads and writes them as PNG and measures how far two of them
 * differ. Pixels are four bytes each, row after row without padding, and the drawing, file and
 * comparison code all rely on pixels.size() being width * height * 4. File functions report
 * failure through an error string, which is empty on success.
 */
#include "engine/render/Image.h"

#include "engine/core/FileRead.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stb_image.h>
#include <stb_image_write.h>

namespace engine {

// Negative sizes become 0, giving an empty image.
Image::Image(int w, int h, glm::u8vec4 fill) : width(std::max(w, 0)), height(std::max(h, 0)) {
    // The cast comes first so that the product is computed in size_t and large images don't
    // overflow int.
    pixels.resize(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = fill.x;
        pixels[i + 1] = fill.y;
        pixels[i + 2] = fill.z;
        pixels[i + 3] = fill.w;
    }
}

glm::u8vec4 Image::At(int x, int y) const {
    // Outside the picture reads give transparent black and writes do nothing, so callers may run
    // over the edges.
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return {0, 0, 0, 0};
    }
    const std::uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Image::Set(int x, int y, glm::u8vec4 c) {
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return;
    }
    std::uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    p[0] = c.x;
    p[1] = c.y;
    p[2] = c.z;
    p[3] = c.w;
}

void Image::Set(int x, int y, const glm::vec4& c) {
    // The added half rounds to nearest, as the conversion to bytes cuts off the fraction: 0.5
    // becomes 128, and 1.0 becomes 255.5 and then 255.
    glm::vec4 v = glm::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f;
    Set(x, y, glm::u8vec4(v));
}

void Image::FlipVertically() {
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<std::uint8_t> tmp(row);
    // Swaps rows from both ends towards the middle; with an odd height the middle row stays put.
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* a = &pixels[y * row];
        std::uint8_t* b = &pixels[(height - 1 - y) * row];
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

std::string SavePng(const Image& image, const std::string& path) {
    if (image.Empty()) {
        return "cannot write an empty image to " + path;
    }
    // Encoded in memory first: the encoder's own file output does not report failed writes.
    std::vector<unsigned char> png;
    // The encoder may call this several times, so each piece is appended.
    auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<unsigned char>*>(context);
        out->insert(out->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
    };
    if (stbi_write_png_to_func(append, &png, image.width, image.height, 4, image.pixels.data(),
                               image.width * 4) == 0 ||
        png.empty()) {
        return "could not encode PNG " + path;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return "could not write PNG " + path + ": " + std::strerror(errno);
    }
    // Keeps the first error, since later calls can overwrite errno. Writes are buffered, so a full
    // disk may show only at fflush or fclose, and the file is closed whatever happened before.
    int error = 0;
    if (std::fwrite(png.data(), 1, png.size(), file) != png.size()) {
        error = errno;
    }
    if (std::fflush(file) != 0 && error == 0) {
        error = errno;
    }
    if (std::fclose(file) != 0 && error == 0) {
        error = errno;
    }
    if (error != 0) {
        return "could not write PNG " + path + ": " + std::strerror(error);
    }
    return {};
}

ImageResult LoadPng(const std::string& path) {
    ImageResult result;
    int w = 0;
    int h = 0;
    int channels = 0;
    const auto bytes = ReadFileBytes(path, ReadCap::Image);
    if (!bytes.Ok()) {
        result.error = "could not read image " + path + ": " + bytes.result.message;
        return result;
    }
    // The final 4 asks for RGBA whatever the file holds; channels receives the file's own count
    // and is not used.
    stbi_uc* data =
        stbi_load_from_memory(bytes.value.data(), static_cast<int>(bytes.value.size()), &w, &h, &channels, 4);
    if (data == nullptr) {
        const char* reason = stbi_failure_reason();
        result.error = "could not read image " + path + ": " + (reason != nullptr ? reason : "unknown");
        return result;
    }
    result.image.width = w;
    result.image.height = h;
    // Copied so that the decoder's buffer can be freed straight away.
    result.image.pixels.assign(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    return result;
}

ImageDifference CompareImages(const Image& a, const Image& b, int tolerance) {
    ImageDifference d;
    d.sameSize = a.width == b.width && a.height == b.height && !a.Empty();
    // Different sizes, or two empty images, count as wholly different, so a failed capture can't
    // pass as a match.
    if (!d.sameSize) {
        d.differingShare = 1.0;
        d.maxChannelDelta = 255;
        return d;
    }
    long long sum = 0;
    size_t differing = 0;
    for (size_t i = 0; i < a.pixels.size(); i += 4) {
        bool differs = false;
        for (int c = 0; c < 4; ++c) {
            int delta = std::abs(int(a.pixels[i + c]) - int(b.pixels[i + c]));
            sum += delta;
            d.maxChannelDelta = std::max(d.maxChannelDelta, delta);
            // A pixel counts once however many channels are off, alpha included, and a delta equal
            // to the tolerance still passes.
            differs = differs || delta > tolerance;
        }
        differing += differs ? 1 : 0;
    }
    // The mean is per channel, the share per pixel. For two pixels with a single channel off by 8
    // and tolerance 4, the mean is 8 / 8 = 1 and the share 1 / 2 = 0.5.
    d.meanChannelDelta = double(sum) / double(a.pixels.size());
    d.differingShare = double(differing) / double(a.pixels.size() / 4);
    return d;
}

} // namespace engine
