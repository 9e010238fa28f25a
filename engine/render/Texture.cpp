/*
 * Allocates 2D textures from RGBA images or single-channel bytes, refills them in place and
 * deletes the GL name with the object. Storage gets its size once, at creation; the update calls
 * only overwrite pixels inside it. Creating with pixels and updating both leave this texture bound
 * to the active unit, so callers must not count on an earlier GL_TEXTURE_2D binding surviving.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <epoxy/gl.h>

namespace engine {

// Leaves the GL name alone when Wrap was given owned = false, or when none was ever generated.
Texture::~Texture() {
    if (owned && id != 0) {
        glDeleteTextures(1, &id);
    }
}

std::shared_ptr<Texture> Texture::FromImage(const Image& image, const TextureDef& def) {
    auto t = std::make_shared<Texture>();
    t->width = image.width;
    t->height = image.height;
    t->mipmapped = def.filter == TextureFilter::Mipmapped;
    glGenTextures(1, &t->id);
    glBindTexture(GL_TEXTURE_2D, t->id);
    GLint wrap = def.wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    GLint mag = def.filter == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
    // Magnification has no mipmap modes, so Mipmapped uses GL_LINEAR there and only minification
    // blends between levels.
    GLint min = def.filter == TextureFilter::Mipmapped ? GL_LINEAR_MIPMAP_LINEAR : mag;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.pixels.data());
    // The mipmapped min filter needs a complete chain; with level 0 alone the texture would be
    // incomplete and not sample its image.
    if (t->mipmapped) {
        glGenerateMipmap(GL_TEXTURE_2D);
    }
    return t;
}

void Texture::Update(const Image& image) {
    // An image of another size is dropped silently and the old pixels stay.
    if (image.width != width || image.height != height) {
        return;
    }
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    // The smaller levels still show the old image until they are rebuilt from level 0.
    if (mipmapped) {
        glGenerateMipmap(GL_TEXTURE_2D);
    }
}

std::shared_ptr<Texture> Texture::CreateR8(int width, int height, const std::uint8_t* data) {
    auto t = std::make_shared<Texture>();
    t->width = width;
    t->height = height;
    glGenTextures(1, &t->id);
    glBindTexture(GL_TEXTURE_2D, t->id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // Rows are packed bytes: with an alignment of 4, a width of 5 would be read as 8 bytes per
    // row, skewing the glyphs and running past the buffer. The 4 is restored afterwards because
    // this is global GL state.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, data);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    return t;
}

void Texture::UpdateR8(const std::uint8_t* data) {
    UpdateR8Rows(data, height);
}

void Texture::UpdateR8Rows(const std::uint8_t* data, int rows) {
    rows = std::clamp(rows, 0, height);
    if (rows == 0 || data == nullptr)
        return;
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, rows, GL_RED, GL_UNSIGNED_BYTE, data);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

std::shared_ptr<Texture> Texture::Wrap(unsigned id, int width, int height, bool owned) {
    auto t = std::make_shared<Texture>();
    t->id = id;
    t->width = width;
    t->height = height;
    t->owned = owned;
    return t;
}

} // namespace engine
