/*
 * Builds the garage scenery in code: a camera with matching fog, a room, and a turning stand that
 * carries a bike made of simple shapes. BuildGarageBackdrop creates the parent objects and Part
 * hangs each shape under one of them, so a shape's position is relative to its parent. Turntable
 * sits on the stand alone; the plinth, rim and bike turn with it as its children. Without GL the
 * same objects are created, but their renderers get no mesh.
 */
#include "shell/GarageBackdrop.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"

#include <utility>

namespace game {

using namespace engine;

namespace {

// Spins the garage's stand on the game clock.
class Turntable : public Behaviour {
public:
    float degreesPerSecond = 12.0f;
    void Update() override {
        // The angle is read back from the object each frame, so a heading set elsewhere is carried
        // on from. At 12 degrees a second a full turn takes 30 seconds.
        Vec3 e = GetObject().LocalEulerAngles();
        e.y += degreesPerSecond * GetWorld().Time().DeltaTime();
        GetObject().SetLocalEulerAngles(e);
    }
};

// The null test comes first because the video and the renderer are both reached through the render
// system.
bool HasGl(World& world) {
    RenderSystem* render = world.GetSystem<RenderSystem>();
    return render && render->GetVideo().HasGl() && render->GetRenderer();
}

MaterialPtr Paint(Vec4 color, float specular = 0.1f, float emission = 0.0f) {
    Material m;
    m.color = color;
    m.specular = specular;
    m.emission = emission;
    return MakeMaterial(m);
}

// With gl false the renderer gets a null mesh, which keeps the object tree the same on a run
// without GL. The caller builds the mesh data either way; only the Mesh made from it depends on
// the flag.
void Part(World& world, Object* parent, const std::string& name, const MeshData& mesh, MaterialPtr material,
          Vec3 position, Vec3 euler = Vec3(0.0f), bool gl = true) {
    Object* o = world.CreateObject(name, parent);
    o->SetLocalPosition(position);
    o->SetLocalEulerAngles(euler);
    o->AddComponent<MeshRenderer>(gl ? std::make_shared<Mesh>(mesh) : nullptr, std::move(material));
}

} // namespace

void BuildGarageBackdrop(World& world) {
    const bool gl = HasGl(world);
    Object* cameraObject = world.CreateObject("Garage Camera");
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->view.fieldOfView = 38.0f;
    camera->view.clearColor = {0.045f, 0.055f, 0.085f, 1.0f};
    // The view is aimed here and the object is turned the same way below, from the same two
    // points. Change them together, or the camera object and its view will disagree.
    camera->view.LookAt({0.0f, 2.3f, -9.5f}, {0.0f, 0.9f, 0.0f});
    cameraObject->SetPosition({0.0f, 2.3f, -9.5f});
    // The look rotation needs a unit direction, hence the normalize: the raw vector is (0, -1.4,
    // 9.5), ahead along +z and slightly down.
    cameraObject->SetRotation(glm::quatLookAtLH(
        glm::normalize(Vec3(0.0f, 0.9f, 0.0f) - Vec3(0.0f, 2.3f, -9.5f)), Vec3(0.0f, 1.0f, 0.0f)));
    if (auto* render = world.GetSystem<RenderSystem>()) {
        // The same colour as the camera's clear colour and the floor disc's second colour, so
        // distant parts fade into the background without a visible edge. Keep all three equal.
        render->lighting.fogColor = {0.045f, 0.055f, 0.085f};
        render->lighting.fogStart = 14.0f;
        render->lighting.fogEnd = 40.0f;
    }

    Object* room = world.CreateObject("Showroom");
    const Vec4 floorColor(0.11f, 0.13f, 0.18f, 1.0f);
    Part(world, room, "Floor", MeshBuilder::Disc(30.0f, 64, floorColor, Vec4(0.045f, 0.055f, 0.085f, 1.0f)),
         Paint(Vec4(1.0f), 0.05f), {0.0f, 0.0f, 0.0f}, Vec3(0.0f), gl);
    // Seven pillars, 3.5 apart and centred on x = 0: i = 0 gives -10.5, i = 3 gives 0 and i = 6
    // gives 10.5. A y of 3.5 is half the height of 7, so they stand on the floor.
    for (int i = 0; i < 7; ++i) {
        float x = -10.5f + 3.5f * static_cast<float>(i);
        Part(world, room, "Pillar",
             MeshBuilder::Box({0.5f, 7.0f, 0.5f}, Vec4(0.16f, 0.19f, 0.26f, 1.0f)).FlatShaded(),
             Paint(Vec4(1.0f)), {x, 3.5f, 7.5f}, Vec3(0.0f), gl);
        // The strip spans z 7.14 to 7.26 and the pillar's near face is at 7.25, so it sinks in
        // slightly and leaves no gap.
        Part(world, room, "Light Strip", MeshBuilder::Box({0.12f, 6.0f, 0.12f}),
             Paint(Vec4(1.0f, 0.6f, 0.24f, 1.0f), 0.0f, 0.9f), {x, 3.5f, 7.2f}, Vec3(0.0f), gl);
    }
    // Its near face, 7.9 - 0.15 = 7.75, meets the backs of the pillars at 7.5 + 0.25.
    Part(world, room, "Back Wall", MeshBuilder::Box({26.0f, 7.0f, 0.3f}, Vec4(0.08f, 0.1f, 0.15f, 1.0f)),
         Paint(Vec4(1.0f)), {0.0f, 3.5f, 7.9f}, Vec3(0.0f), gl);

    Object* stand = world.CreateObject("Stand");
    stand->AddComponent<Turntable>();
    Part(world, stand, "Plinth", MeshBuilder::Cylinder(3.0f, 0.3f, 48, Vec4(0.2f, 0.23f, 0.3f, 1.0f)),
         Paint(Vec4(1.0f), 0.4f), {0.0f, 0.15f, 0.0f}, Vec3(0.0f), gl);
    Part(world, stand, "Rim", MeshBuilder::Torus(3.0f, 0.06f, 64, 8),
         Paint(Vec4(1.0f, 0.6f, 0.24f, 1.0f), 0.0f, 0.8f), {0.0f, 0.3f, 0.0f}, Vec3(0.0f), gl);

    // A stylised bike on the stand until the garage shows the player's own.
    Object* bike = world.CreateObject("Bike", stand);
    // The plinth is 0.3 high and centred at 0.15, so 0.3 is its top; the bike's parts measure
    // their height from there.
    bike->SetLocalPosition({0.0f, 0.3f, 0.0f});
    // The parts below are laid out along x with the front at +x; this turn sets the bike's length
    // along the stand's z axis.
    bike->SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
    const Vec4 tyre(0.07f, 0.07f, 0.08f, 1.0f);
    const Vec4 paint(1.0f, 0.55f, 0.2f, 1.0f);
    const Vec4 metal(0.7f, 0.74f, 0.8f, 1.0f);
    // Ring radius 0.5 plus tube radius 0.14 gives the 0.64 used as height, so the tyres rest on
    // the plinth. The 90 degrees about x stand the flat ring upright.
    for (float x : {-1.05f, 1.05f}) {
        Part(world, bike, "Wheel", MeshBuilder::Torus(0.5f, 0.14f, 32, 12, tyre), Paint(Vec4(1.0f), 0.2f),
             {x, 0.64f, 0.0f}, {90.0f, 0.0f, 0.0f}, gl);
        Part(world, bike, "Hub", MeshBuilder::Cylinder(0.14f, 0.2f, 16, metal), Paint(Vec4(1.0f), 0.8f),
             {x, 0.64f, 0.0f}, {90.0f, 0.0f, 0.0f}, gl);
    }
    Part(world, bike, "Tank",
         MeshBuilder::TaperedBox({1.1f, 0.5f}, {0.8f, 0.42f}, 0.45f, {-0.1f, 0.0f}, paint).FlatShaded(),
         Paint(Vec4(1.0f), 0.7f), {0.05f, 1.32f, 0.0f}, Vec3(0.0f), gl);
    Part(world, bike, "Seat", MeshBuilder::Box({0.8f, 0.14f, 0.34f}, Vec4(0.1f, 0.1f, 0.12f, 1.0f)),
         Paint(Vec4(1.0f), 0.1f), {-0.62f, 1.38f, 0.0f}, Vec3(0.0f), gl);
    Part(world, bike, "Frame", MeshBuilder::Box({1.5f, 0.12f, 0.12f}, metal), Paint(Vec4(1.0f), 0.8f),
         {-0.1f, 1.02f, 0.0f}, {0.0f, 0.0f, -8.0f}, gl);
    Part(world, bike, "Fork", MeshBuilder::Cylinder(0.05f, 1.0f, 12, metal), Paint(Vec4(1.0f), 0.8f),
         {0.88f, 1.05f, 0.0f}, {0.0f, 0.0f, 24.0f}, gl);
    Part(world, bike, "Swingarm", MeshBuilder::Box({1.05f, 0.08f, 0.3f}, metal), Paint(Vec4(1.0f), 0.8f),
         {-0.55f, 0.75f, 0.0f}, {0.0f, 0.0f, 10.0f}, gl);
    Part(world, bike, "Bars", MeshBuilder::Cylinder(0.04f, 0.8f, 10, tyre), Paint(Vec4(1.0f), 0.3f),
         {0.7f, 1.58f, 0.0f}, {90.0f, 0.0f, 0.0f}, gl);
    Part(world, bike, "Fender",
         MeshBuilder::TaperedBox({0.6f, 0.22f}, {0.4f, 0.18f}, 0.06f, Vec2(0.0f), paint),
         Paint(Vec4(1.0f), 0.6f), {1.1f, 1.22f, 0.0f}, {0.0f, 0.0f, -10.0f}, gl);
}

} // namespace game
