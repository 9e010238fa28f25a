#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "packages/terrain/MeshData.h"
#include "packages/terrain/Outline.h"

#include <string>
#include <vector>

namespace packages::terrain {

struct GroundLook {
    Vec4 frontColour{0.45f, 0.32f, 0.2f, 1.0f};
    Vec4 sideColour{0.36f, 0.25f, 0.16f, 1.0f};
    Vec4 surfaceColour{0.42f, 0.66f, 0.26f, 1.0f};    // the riding surface seen in depth
    Vec4 surfaceEdgeColour{0.52f, 0.76f, 0.3f, 1.0f}; // the strip along the top of the front face
    float depth = 3.0f;          // the front face sits at z = -depth/2, between camera and riding plane
    float surfaceWidth = 0.3f;   // height of the front strip below upward edges
    float surfaceNormalY = 0.3f; // edges whose outward normal climbs more than this count as surface
    float erosion = 0.06f;       // in-plane noise on the silhouette below the surface, never on top
    unsigned seed = 1;
    float uvScale = 0.25f; // texture repeats per unit on the looping material
};

// Builds the 2.5D ground from a combined outline: meshes[0] "Ground" (front face with holes, back face and
// the side walls) and meshes[1] "Surface" (walls of upward edges and the front strip in the surface colour).
class MeshGenerator : public engine::Behaviour {
public:
    std::string material;
    GroundLook look;

    engine::Event<const std::vector<MeshData*>&> OnMeshesGenerated;

    // Generates synchronously and raises OnMeshesGenerated before returning.
    const std::vector<MeshData>& GenerateFull(const Outline& outline);
    // On the "Terrain" object: the ground of its TerrainGenerator (or SplineController).
    const std::vector<MeshData>& GenerateFull();
    const std::vector<MeshData>& Meshes() const { return meshes; }

private:
    std::vector<MeshData> meshes;
};

} // namespace packages::terrain
