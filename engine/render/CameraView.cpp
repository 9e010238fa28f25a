/*
 * Turns camera settings into matrices and maps points between world and screen. Both mappings go
 * through the same view-projection and flip y, since clip space points up and pixels count down.
 */
#include "engine/render/CameraView.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

void CameraView::LookAt(const glm::vec3& eye, const glm::vec3& target, const glm::vec3& up) {
    view = glm::lookAt(eye, target, up);
}

glm::mat4 CameraView::ProjectionMatrix(float aspect) const {
    // Keeps the division by aspect inside the projection finite for a zero-width target.
    aspect = std::max(aspect, 1e-4f);
    if (projection == Projection::Orthographic) {
        float h = orthographicSize;
        float w = h * aspect;
        return glm::ortho(-w, w, -h, h, nearPlane, farPlane);
    }
    glm::mat4 p =
        glm::perspective(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)), aspect, nearPlane, farPlane);
    // Column 2 multiplies view z and w is -z, so x 0.3 moves the picture by -0.3 at every depth.
    p[2][0] = lensShift.x;
    p[2][1] = lensShift.y;
    return p;
}

glm::vec3 CameraView::Position() const {
    return glm::vec3(glm::inverse(view)[3]);
}

glm::vec3 CameraView::Forward() const {
    return -glm::normalize(glm::vec3(glm::inverse(view)[2]));
}

std::optional<glm::vec2> CameraView::WorldToScreen(const glm::vec3& world,
                                                   const glm::vec2& screenSize) const {
    glm::vec4 clip = ViewProjection(screenSize.x / std::max(screenSize.y, 1.0f)) * glm::vec4(world, 1.0f);
    // Dividing by a w at or below zero would mirror points behind the eye onto the screen.
    if (clip.w <= 1e-6f) {
        return std::nullopt;
    }
    glm::vec3 ndc = glm::vec3(clip) / clip.w;
    return glm::vec2((ndc.x * 0.5f + 0.5f) * screenSize.x, (0.5f - ndc.y * 0.5f) * screenSize.y);
}

void CameraView::ScreenRay(const glm::vec2& pixel, const glm::vec2& screenSize, glm::vec3& origin,
                           glm::vec3& direction) const {
    glm::mat4 inv = glm::inverse(ViewProjection(screenSize.x / std::max(screenSize.y, 1.0f)));
    glm::vec2 ndc(pixel.x / screenSize.x * 2.0f - 1.0f, 1.0f - pixel.y / screenSize.y * 2.0f);
    // Unprojects the pixel on the near and far planes; the ray starts on the near plane, not at
    // the eye.
    glm::vec4 a = inv * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 b = inv * glm::vec4(ndc, 1.0f, 1.0f);
    origin = glm::vec3(a) / a.w;
    direction = glm::normalize(glm::vec3(b) / b.w - origin);
}

} // namespace engine
