#pragma once

#include "engine/core/Behaviour.h"
#include "engine/render/CameraView.h"

namespace engine {

class RenderTarget;

// A camera on an object. It looks along the object's Forward() (+Z) with the object's Up() as up;
// scale is ignored. The RenderSystem draws every active camera in ascending depth each frame.
class Camera : public Behaviour {
public:
    CameraView view;
    // Objects on layer n are drawn when bit n is set.
    unsigned cullingMask = ~0u;
    // Of those, objects on layer n with bit n set here are the far backdrop: drawn first into a
    // small picture behind the rest (see Renderer::Render), redrawn only when the view moves.
    unsigned backdropMask = 0;
    // Draws into this target instead of the frame (thumbnails); not owned.
    RenderTarget* target = nullptr;

    // The view with its matrix taken from the object's current world transform.
    CameraView CurrentView() const;
    static glm::mat4 ViewFromTransform(const glm::vec3& position, const glm::quat& rotation);
};

} // namespace engine
