/*
 * Keeps layer names and one 16-bit collision mask per layer, which Collider::ApplyFilter copies
 * into fixtures.
 */
#include "engine/physics/PhysicsLayers.h"

namespace engine {

PhysicsLayers::PhysicsLayers() {
    masks.fill(0xFFFF);
    names[0] = "Default";
}

bool PhysicsLayers::SetName(int layer, std::string name) {
    if (!Valid(layer) || name.empty())
        return false;
    auto existing = Find(name);
    // Giving a layer the name it already has is allowed.
    if (existing && *existing != layer)
        return false;
    names[layer] = std::move(name);
    return true;
}

const std::string& PhysicsLayers::Name(int layer) const {
    static const std::string none;
    return Valid(layer) ? names[layer] : none;
}

std::optional<int> PhysicsLayers::Find(std::string_view name) const {
    for (int i = 0; i < Count; ++i)
        if (!names[i].empty() && names[i] == name)
            return i;
    return std::nullopt;
}

void PhysicsLayers::SetCollides(int a, int b, bool collides) {
    if (!Valid(a) || !Valid(b))
        return;
    // Both rows change together to keep the matrix symmetric. From the defaults, separating layers
    // 2 and 5 leaves masks[2] at 0xFFDF and masks[5] at 0xFFFB.
    if (collides) {
        masks[a] |= Bit(b);
        masks[b] |= Bit(a);
    } else {
        masks[a] &= static_cast<uint16_t>(~Bit(b));
        masks[b] &= static_cast<uint16_t>(~Bit(a));
    }
}

bool PhysicsLayers::Collides(int a, int b) const {
    return Valid(a) && Valid(b) && (masks[a] & Bit(b)) != 0;
}

} // namespace engine
