#pragma once

#include "engine/render/Texture.h"

#include <memory>

namespace engine {

enum class BlendMode { Opaque, AlphaBlend, Additive };

// How a surface looks. Shared by pointer, so swapping a renderer's material (a new paint colour,
// a locked look) is one assignment and several renderers can share one.
struct Material {
    glm::vec4 color{1.0f};
    TexturePtr texture;
    glm::vec2 uvScale{1.0f};
    glm::vec2 uvOffset{0.0f};
    bool vertexColor = true;
    bool lit = true;
    BlendMode blend = BlendMode::Opaque;
    float specular = 0.0f; // 0 matte .. 1 glossy (visors, chrome)
    float shininess = 32.0f;
    float emission = 0.0f; // share of the colour that ignores lighting (glowing rims)
    bool doubleSided = false;
    // Moves a material earlier or later inside its pass (for layered transparent effects).
    int sortOffset = 0;

    bool Transparent() const { return blend != BlendMode::Opaque || color.w < 1.0f; }
};

using MaterialPtr = std::shared_ptr<Material>;

inline MaterialPtr MakeMaterial(const Material& m = {}) {
    return std::make_shared<Material>(m);
}

} // namespace engine
