#pragma once

#include <vector>

namespace packages::terrain {

// A key-framed float curve: straight lines between keys, flat beyond the first and last key.
class FloatCurve {
public:
    struct Key {
        float time = 0.0f;
        float value = 0.0f;
    };

    FloatCurve() = default;
    explicit FloatCurve(std::vector<Key> keys);
    static FloatCurve Constant(float value) { return FloatCurve({{0.0f, value}}); }

    float Evaluate(float time) const; // 1 when there are no keys
    const std::vector<Key>& Keys() const { return keys; }

private:
    std::vector<Key> keys;
};

} // namespace packages::terrain
