/*
 * Builds an offscreen surface with colour, depth and stencil, either single-sampled or
 * multisampled. With one sample, drawing goes straight into the colour texture; with more, it goes
 * into separate buffers and Resolve must run before the texture or ReadPixels shows the result. A
 * GL context must be current for construction, use and destruction.
 */
#include "engine/render/RenderTarget.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <epoxy/gl.h>

namespace engine {

RenderTarget::RenderTarget(int w, int h, int s) : width(std::max(w, 1)), height(std::max(h, 1)), samples(s) {
    GLint maxSamples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Asking for 16 samples where the driver allows 8 gives 8, and zero or less gives 1.
    samples = std::clamp(samples, 1, std::max(maxSamples, 1));

    unsigned tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The texture id now belongs with the shared texture object, so the destructor deletes the
    // framebuffers and renderbuffers but not the texture.
    color = Texture::Wrap(tex, width, height, true);

    glGenFramebuffers(1, &resolveFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    glGenRenderbuffers(1, &depthRbo);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRbo);
    if (samples > 1) {
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width, height);
        glGenFramebuffers(1, &drawFbo);
        glGenRenderbuffers(1, &colorRbo);
        glBindRenderbuffer(GL_RENDERBUFFER, colorRbo);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, drawFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRbo);
    } else {
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        // Equal ids mark a single-sampled target: Resolve then has nothing to copy, and the
        // destructor must not delete the same framebuffer twice.
        drawFbo = resolveFbo;
    }
    // Attaches to whichever framebuffer was bound last, the multisampled one or the shared one.
    // The depth buffer was given the matching sample count above, which a complete framebuffer
    // needs.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthRbo);
    valid = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!valid) {
        Log::Error("[Renderer] render target " + std::to_string(width) + "x" + std::to_string(height) +
                   " is incomplete");
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

RenderTarget::~RenderTarget() {
    if (drawFbo != resolveFbo) {
        glDeleteFramebuffers(1, &drawFbo);
    }
    glDeleteFramebuffers(1, &resolveFbo);
    if (colorRbo != 0) {
        glDeleteRenderbuffers(1, &colorRbo);
    }
    glDeleteRenderbuffers(1, &depthRbo);
}

void RenderTarget::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, drawFbo);
    glViewport(0, 0, width, height);
}

void RenderTarget::Resolve() const {
    if (drawFbo == resolveFbo) {
        return;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo);
    // Source and destination rectangles are equal because a multisampled blit may not scale. Only
    // colour is copied, so depth stays unresolved.
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

Image RenderTarget::ReadPixels() const {
    Image img(width, height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL returns the bottom row first, while the image is expected to start at the top.
    img.FlipVertically();
    return img;
}

} // namespace engine
