/*
 * Turns anchors, pivot, position and size delta into a rectangle around the pivot and a matrix to
 * canvas space. Place, Stretch and SetSize write the inputs, and Compute derives the results from
 * them and the parent's rectangle and matrix. A parent must therefore be computed before its
 * children. The point and bounds queries read the stored results, so they are only as fresh as the
 * last computation.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/Object.h"

#include <cmath>

namespace engine {

// Both anchors meet in one point, so the anchor span is zero and sizeDelta is the whole size.
// Without pivotAt the pivot equals the anchor: at anchor (1, 1) the box's own top right corner
// sits on the parent's.
void RectTransform::Place(Vec2 anchor, Vec2 size, Vec2 position, std::optional<Vec2> pivotAt) {
    anchorMin = anchorMax = anchor;
    sizeDelta = size;
    anchoredPosition = position;
    pivot = pivotAt.value_or(anchor);
}

void RectTransform::Stretch(Vec4 margins) {
    anchorMin = Vec2(0.0f);
    anchorMax = Vec2(1.0f);
    pivot = Vec2(0.5f);
    // With a centred pivot the offsets split evenly between both sides.
    sizeDelta = Vec2(-(margins.x + margins.z), -(margins.y + margins.w));
    // Margins of 10 left and 30 right in a 200 wide parent give a size delta of -40 and an offset
    // of -10: 160 wide, from 10 to 170.
    anchoredPosition = Vec2((margins.x - margins.z) * 0.5f, (margins.y - margins.w) * 0.5f);
}

void RectTransform::SetSize(Vec2 size) {
    // Keeps the anchor span and changes the delta so the computed size becomes `size`.
    Vec2 parentSize(0.0f);
    if (auto* parent = ParentRect())
        parentSize = parent->Size();
    // With anchors 0 to 1 in a 300 wide parent, a size of 200 gives a delta of -100. Without a
    // parent rectangle the span counts as zero.
    sizeDelta = size - (anchorMax - anchorMin) * parentSize;
    // Size() is right at once, but the object's position and the canvas matrix wait for the next
    // Compute.
    localRect = {-pivot * size, (Vec2(1.0f) - pivot) * size};
}

UIRect RectTransform::CanvasRect() const {
    // Under rotation any corner can be the outermost one, so all four are mapped.
    Vec2 a = LocalToCanvas(localRect.min), b = LocalToCanvas(localRect.max);
    Vec2 c = LocalToCanvas({localRect.min.x, localRect.max.y}),
         d = LocalToCanvas({localRect.max.x, localRect.min.y});
    return {glm::min(glm::min(a, b), glm::min(c, d)), glm::max(glm::max(a, b), glm::max(c, d))};
}

std::optional<Vec2> RectTransform::CanvasToLocal(Vec2 canvasPoint) const {
    float det = glm::determinant(canvasFromLocal);
    // A zero scale on either axis makes the determinant zero, and such a matrix has no inverse.
    if (!std::isfinite(det) || std::fabs(det) < 1e-10f)
        return std::nullopt;
    Vec3 local = glm::inverse(canvasFromLocal) * Vec3(canvasPoint, 1.0f);
    if (!std::isfinite(local.x) || !std::isfinite(local.y))
        return std::nullopt;
    return Vec2(local);
}

bool RectTransform::ContainsCanvasPoint(Vec2 canvasPoint) const {
    auto local = CanvasToLocal(canvasPoint);
    return local && localRect.Contains(*local);
}

Vec2 RectTransform::CanvasScale() const {
    // The first two columns are the images of the local unit axes. Their lengths leave out
    // rotation and sign, so a mirrored axis still reads positive.
    return {glm::length(Vec2(canvasFromLocal[0])), glm::length(Vec2(canvasFromLocal[1]))};
}

RectTransform* RectTransform::ParentRect() const {
    Object* parent = GetObject().Parent();
    return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

void RectTransform::Compute(const UIRect& parentRect, const glm::mat3& parentMatrix) {
    Vec2 parentSize = parentRect.Size();
    Vec2 anchorLow = parentRect.min + anchorMin * parentSize;
    Vec2 anchorHigh = parentRect.min + anchorMax * parentSize;
    Vec2 size = (anchorHigh - anchorLow) + sizeDelta;
    Vec2 pivotPosition = anchorLow + (anchorHigh - anchorLow) * pivot + anchoredPosition;
    // The origin lies at the pivot: a width of 100 with pivot 0.25 runs from -25 to 75.
    localRect = {-pivot * size, (Vec2(1.0f) - pivot) * size};

    Object& object = GetObject();
    Vec3 lp = object.LocalPosition();
    object.SetLocalPosition({pivotPosition.x, pivotPosition.y, lp.z});
    Vec3 scale = object.LocalScale();
    Quat rotation = object.LocalRotation();
    // Only the rotation about z applies on a flat canvas.
    float angle = 2.0f * std::atan2(rotation.z, rotation.w);
    float c = std::cos(angle), s = std::sin(angle);
    glm::mat3 local(1.0f);
    local[0] = Vec3(c * scale.x, s * scale.x, 0.0f);
    local[1] = Vec3(-s * scale.y, c * scale.y, 0.0f);
    local[2] = Vec3(pivotPosition, 1.0f);
    canvasFromLocal = parentMatrix * local;
}

} // namespace engine
