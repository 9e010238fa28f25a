/*
 * Colours a bike's body and keeps its decal readable on it. A shown bike or a picked paint arrives
 * as an event with an id, which is resolved to a colour and ends in Paint. Paint gives the body a
 * new material and passes the colour on to the decal, which chooses a dark or light ink from it.
 */
#include "garage/CarColor.h"

#include "data/DataManager.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "garage/GarageEvents.h"

namespace game {

namespace {

// The alpha argument replaces the colour's own alpha, and blending is switched on only below 1.
engine::MaterialPtr PaintMaterial(const engine::Vec4& colour, float alpha, float specular) {
    engine::Material m;
    m.color = engine::Vec4(glm::vec3(colour), alpha);
    m.specular = specular;
    m.shininess = 40.0f;
    if (alpha < 1.0f)
        m.blend = engine::BlendMode::AlphaBlend;
    return engine::MakeMaterial(m);
}

} // namespace

engine::Vec4 PaintColour(int colorId) {
    if (DataManager* data = DataManager::Instance())
        if (CustomModel* item = data->GetColor(colorId))
            return {item->ColorCode.r, item->ColorCode.g, item->ColorCode.b, 1.0f};
    // The shipped colours, in catalogue order.
    static const engine::Vec4 palette[] = {{0.85f, 0.12f, 0.12f, 1}, {0.12f, 0.35f, 0.85f, 1},
                                           {0.95f, 0.78f, 0.1f, 1},  {0.15f, 0.65f, 0.25f, 1},
                                           {0.95f, 0.5f, 0.1f, 1},   {0.12f, 0.12f, 0.14f, 1},
                                           {0.92f, 0.92f, 0.92f, 1}, {0.5f, 0.2f, 0.75f, 1},
                                           {0.95f, 0.45f, 0.65f, 1}, {0.1f, 0.6f, 0.6f, 1}};
    constexpr int n = sizeof(palette) / sizeof(palette[0]);
    // Ids count from 1 and wrap round the ten colours: 1 and 11 both give index 0. The second
    // modulo handles ids below 1, where % can be negative: id 0 gives -1, then 9.
    return palette[((colorId - 1) % n + n) % n];
}

void CarColor::OnChangeCar(int carId) {
    // The bike's own id serves as the colour id when there is no data manager or no colour is
    // found, so bikes with different ids can still differ.
    int colorId = carId;
    if (DataManager* data = DataManager::Instance()) {
        if (CarModel* car = data->GetCar(carId, 0); car && car->CurrentColor > 0)
            colorId = car->CurrentColor;
        else if (CustomModel* base = data->BaseColor(carId))
            colorId = base->ID;
    }
    OnChangeColor(colorId);
}

void CarColor::OnChangeColor(int colorId) {
    Paint(PaintColour(colorId));
}

void CarColor::Paint(const engine::Vec4& c) {
    // Stored even when there is no mesh, so Colour() reports the last paint asked for.
    colour = c;
    if (colorMesh)
        colorMesh->SetMaterial(PaintMaterial(c, alpha, 0.6f));
    if (decal)
        decal->Recolour(c);
}

void CarColor::OnEnable() {
    GarageEvents& events = GarageEvents::Of(GetWorld());
    // The callbacks use this object, so the subscriptions are held as members and dropped in
    // OnDisable; a disabled bike ignores garage events.
    carLoaded = events.OnCarLoaded.Subscribe([this](int carId) { OnChangeCar(carId); });
    colorSelect = events.OnColorSelect.Subscribe([this](int colorId) { OnChangeColor(colorId); });
}

void CarColor::OnDisable() {
    carLoaded.Reset();
    colorSelect.Reset();
}

void CarDecal::OnCarSpawned() {
    // Clearing the id also makes Recolour return early, so a later repaint of the body does not
    // bring the stripes back.
    decal = 0;
    if (decalMesh)
        decalMesh->SetMaterial(nullptr);
}

void CarDecal::ShowDecal(int decalId, const engine::Vec4& paint) {
    if (decalId <= 1) {
        OnCarSpawned();
        return;
    }
    // Set before Recolour, which does nothing while the id is 1 or less.
    decal = decalId;
    Recolour(paint);
}

void CarDecal::Recolour(const engine::Vec4& paint) {
    if (!decalMesh || decal <= 1)
        return;
    // Weighted brightness of the paint. Yellow (0.95, 0.78, 0.1) gives about 0.76 and gets dark
    // ink; red (0.85, 0.12, 0.12) gives about 0.34 and gets light ink.
    const float luma = 0.3f * paint.x + 0.59f * paint.y + 0.11f * paint.z;
    const engine::Vec4 ink =
        luma > 0.6f ? engine::Vec4(0.1f, 0.1f, 0.12f, 1.0f) : engine::Vec4(0.96f, 0.96f, 0.97f, 1.0f);
    decalMesh->SetMaterial(PaintMaterial(ink, alpha, 0.5f));
}

} // namespace game
