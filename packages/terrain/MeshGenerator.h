#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "packages/terrain/MeshData.h"
#include "packages/terrain/Outline.h"

#include <string>
#include <vector>

namespace packages::terrain {

struct GroundLook {
    Vec4 frontColour{0.45f, 0.32f, 0.2f, 1.0f}; // the deep face
    Vec4 sideColour{0.36f, 0.25f, 0.16f, 1.0f};
    Vec4 surfaceColour{0.42f, 0.66f, 0.26f, 1.0f};    // the riding surface seen in depth
    Vec4 surfaceEdgeColour{0.52f, 0.76f, 0.3f, 1.0f}; // the band along the top of the front face
    Vec4 lipColour{0.78f, 0.92f, 0.5f, 1.0f};         // the bright edge where band and surface meet
    Vec4 topsoilColour{0.56f, 0.4f, 0.25f, 1.0f};     // just under the band, fading into the deep face
    Vec4 strataColour{0.36f, 0.25f, 0.15f, 1.0f};     // layers that follow the surface down the face
    Vec4 pathColour{0.5f, 0.6f, 0.3f, 1.0f};          // the worn line the wheels ride, on the surface
    float pathWidth = 0.7f;                           // 0: no worn line
    float depth = 3.0f;                               // the ground's full depth in z
    float frontDepth = 0.9f;   // the front face sits this far in front of the riding plane
    float surfaceWidth = 0.3f; // height of the band below upward edges
    float bandTeeth = 0.12f; // the band's lower edge is toothed (blades, drips, icicles); 0 keeps it straight
    float topsoilDepth = 1.4f;   // how far below the band the topsoil fades into the deep colour
    float surfaceNormalY = 0.3f; // edges whose outward normal climbs more than this count as surface
    float erosion = 0.06f;       // in-plane noise on the silhouette below the surface, never on top
    unsigned seed = 1;
    float uvScale = 0.25f; // texture repeats per unit on the looping material
};

// Builds the 2.5D ground from a combined outline: meshes[0] "Ground" (front face with holes, back face,
// the side walls, and the face's shading: topsoil and strata following the surface down) and
// meshes[1] "Surface" (the riding surface seen in depth, lit at its front edge, and the band with its
// lip along the top of the front face). All shading is in vertex colours: no texture, no shader.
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
    // Lets go of the built meshes (and their memory) once the caller has its own copies, e.g. on the GPU.
    void ReleaseMeshes() { std::vector<MeshData>().swap(meshes); }

private:
    std::vector<MeshData> meshes;
};

} // namespace packages::terrain
