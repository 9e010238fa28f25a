#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace engine {
class MeshRenderer;
}

namespace game {

class CarDecal;

// The paint of a colour item (its catalogue colour; a built-in palette without a data manager).
engine::Vec4 PaintColour(int colorId);

// On a bike's painted body: sets the paint material. A bike wears its chosen colour, else its
// base colour; in the garage it follows the shown bike and a picked paint.
class CarColor : public engine::Behaviour {
public:
    engine::MeshRenderer* colorMesh = nullptr;
    // Recoloured with the paint so its stripes stay readable; may be null.
    CarDecal* decal = nullptr;
    float alpha = 1.0f;

    // The bike's chosen colour (CurrentColor) when it has one, else its BaseColor.
    void OnChangeCar(int carId);
    void OnChangeColor(int colorId);
    void Paint(const engine::Vec4& colour);
    const engine::Vec4& Colour() const { return colour; }

    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Subscription carLoaded;
    engine::Subscription colorSelect;
    engine::Vec4 colour{1.0f};
};

// On a bike's decal mesh: the decal item worn, or none.
class CarDecal : public engine::Behaviour {
public:
    engine::MeshRenderer* decalMesh = nullptr;
    float alpha = 1.0f;

    // No decal: the mesh draws nothing.
    void OnCarSpawned();
    // Decal 0 and 1 (plain) show nothing; the others the bike's stripes, in a colour that reads on
    // the paint.
    void ShowDecal(int decalId, const engine::Vec4& paint);
    void Recolour(const engine::Vec4& paint);
    int Decal() const { return decal; }

private:
    int decal = 0;
};

} // namespace game
