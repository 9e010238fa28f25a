#pragma once

#include "engine/render/Image.h"
#include "engine/render/Texture.h"

namespace engine {

// An offscreen colour + depth surface: the scene target (multisampled, scaled) and thumbnails.
// With samples > 1 it draws into multisampled buffers and Resolve() copies into the colour texture.
class RenderTarget {
public:
    RenderTarget(int width, int height, int samples = 1);
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    bool Valid() const { return valid; }
    int Width() const { return width; }
    int Height() const { return height; }
    int Samples() const { return samples; }
    void Bind() const;
    void Resolve() const;
    // The resolved colour (call Resolve first when multisampled). Shares ownership with the target.
    const TexturePtr& ColorTexture() const { return color; }
    // Reads the resolved colour, rows top to bottom.
    Image ReadPixels() const;
    unsigned ResolvedFramebuffer() const { return resolveFbo; }

private:
    int width;
    int height;
    int samples;
    bool valid = false;
    unsigned drawFbo = 0;
    unsigned resolveFbo = 0;
    unsigned colorRbo = 0;
    unsigned depthRbo = 0;
    TexturePtr color;
};

} // namespace engine
