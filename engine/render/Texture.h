#pragma once

#include "engine/render/Image.h"

#include <cstdint>
#include <memory>

namespace engine {

enum class TextureFilter { Nearest, Linear, Mipmapped };
enum class TextureWrap { Clamp, Repeat };

struct TextureDef {
    TextureFilter filter = TextureFilter::Mipmapped;
    TextureWrap wrap = TextureWrap::Repeat;
};

// A GL texture. Only valid while a GL context is current; owned by shared_ptr so materials and
// sprites can hold on to it.
class Texture {
public:
    Texture() = default;
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    static std::shared_ptr<Texture> FromImage(const Image& image, const TextureDef& def = {});
    // Single-channel texture (glyph atlas), uploaded or re-uploaded from raw bytes.
    static std::shared_ptr<Texture> CreateR8(int width, int height, const std::uint8_t* data);
    void UpdateR8(const std::uint8_t* data);
    // Only the first rows (rows x width pixels).
    void UpdateR8Rows(const std::uint8_t* data, int rows);
    void Update(const Image& image);

    unsigned Id() const { return id; }
    int Width() const { return width; }
    int Height() const { return height; }
    // Adopts a texture made elsewhere (render targets).
    static std::shared_ptr<Texture> Wrap(unsigned id, int width, int height, bool owned);

private:
    unsigned id = 0;
    int width = 0;
    int height = 0;
    bool owned = true;
    bool mipmapped = false;
};

using TexturePtr = std::shared_ptr<Texture>;

} // namespace engine
