/*
 * Builds the view matrix afresh from the owning object's position and rotation, in a copy, so the
 * stored view keeps its own matrix.
 */
#include "engine/render/Camera.h"

#include "engine/core/Object.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

glm::mat4 Camera::ViewFromTransform(const glm::vec3& position, const glm::quat& rotation) {
    const glm::vec3 forward = rotation * glm::vec3(0, 0, 1);
    const glm::vec3 up = rotation * glm::vec3(0, 1, 0);
    // lookAt takes a point to look at, hence position + forward.
    return glm::lookAt(position, position + forward, up);
}

CameraView Camera::CurrentView() const {
    CameraView v = view;
    const Object& o = GetObject();
    v.view = ViewFromTransform(o.Position(), o.Rotation());
    return v;
}

} // namespace engine
