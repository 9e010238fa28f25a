#pragma once

#include <glm/glm.hpp>
#include <optional>

namespace engine {

enum class Projection { Perspective, Orthographic };

// A view into the world. The view matrix comes from the camera object's world transform.
struct CameraView {
    Projection projection = Projection::Perspective;
    float fieldOfView = 60.0f;     // vertical, degrees
    float orthographicSize = 5.0f; // half the visible height, world units
    float nearPlane = 0.1f;
    float farPlane = 500.0f;
    glm::mat4 view{1.0f};
    glm::vec4 clearColor{0.08f, 0.09f, 0.12f, 1.0f};
    bool clearColorBuffer = true;
    bool clearDepth = true;
    // Part of the target drawn into, 0..1, origin bottom-left.
    glm::vec4 viewport{0.0f, 0.0f, 1.0f, 1.0f};
    int depth = 0; // cameras render in ascending depth
    // Moves the picture's centre off the view axis (a shifted lens), in halves of the screen: x 0.3
    // shows the point on the axis 30 % of the half-width left of the centre. Position and
    // rotation stay as they are.
    glm::vec2 lensShift{0.0f};

    void SetTransform(const glm::mat4& worldFromCamera) { view = glm::inverse(worldFromCamera); }
    void LookAt(const glm::vec3& eye, const glm::vec3& target, const glm::vec3& up = {0.0f, 1.0f, 0.0f});
    glm::mat4 ProjectionMatrix(float aspect) const;
    glm::mat4 ViewProjection(float aspect) const { return ProjectionMatrix(aspect) * view; }
    glm::vec3 Position() const;
    glm::vec3 Forward() const;
    // Screen pixels (origin top-left) of a world point, or nothing when it is behind the camera.
    std::optional<glm::vec2> WorldToScreen(const glm::vec3& world, const glm::vec2& screenSize) const;
    // The world-space ray through a screen pixel: origin and normalized direction.
    void ScreenRay(const glm::vec2& pixel, const glm::vec2& screenSize, glm::vec3& origin,
                   glm::vec3& direction) const;
};

} // namespace engine
