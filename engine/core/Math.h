#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// Euler angles in degrees, applied about the fixed axes in the order z, then x, then y
// (so q = qy * qx * qz). Designers author rotations this way in content files.
Quat QuatFromEulerDegrees(const Vec3& degrees);
// The inverse of QuatFromEulerDegrees, each angle in [0, 360).
Vec3 EulerDegreesFromQuat(const Quat& q);

inline Mat4 Trs(const Vec3& position, const Quat& rotation, const Vec3& scale) {
    Mat4 m = glm::translate(Mat4(1.0f), position) * glm::mat4_cast(rotation);
    return glm::scale(m, scale);
}

// A critically damped spring toward target that gets there in about smoothTime without overshooting;
// velocity is the spring's state between calls. Stable for any step dt.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt);

} // namespace engine
