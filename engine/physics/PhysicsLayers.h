#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Named collision layers 0..15 mapped to Box2D category bits, with a symmetric matrix of which
// layers collide. Every pair collides until the matrix says otherwise.
class PhysicsLayers {
public:
    static constexpr int Count = 16;

    PhysicsLayers();

    // Names a layer; false when the number is out of range or the name is empty or taken elsewhere.
    bool SetName(int layer, std::string name);
    const std::string& Name(int layer) const;
    std::optional<int> Find(std::string_view name) const;

    void SetCollides(int a, int b, bool collides);
    bool Collides(int a, int b) const;

    static uint16_t Bit(int layer) { return Valid(layer) ? static_cast<uint16_t>(1u << layer) : 0; }
    uint16_t CategoryBits(int layer) const { return Bit(layer); }
    uint16_t MaskBits(int layer) const { return Valid(layer) ? masks[layer] : 0; }
    static bool Valid(int layer) { return layer >= 0 && layer < Count; }

private:
    std::array<std::string, Count> names;
    std::array<uint16_t, Count> masks;
};

} // namespace engine
