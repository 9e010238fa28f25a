#include "garage/GarageScene.h"

#include "data/DataManager.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "garage/CameraFreeLookGarage.h"
#include "garage/GarageController.h"
#include "models/BikeTemplate.h"
#include "shell/SceneNames.h"
#include "shell/ShellSeams.h"

#include <cmath>
#include <utility>

namespace game {

using namespace engine;

namespace {

const Vec4 Backdrop(0.035f, 0.045f, 0.07f, 1.0f);
const Vec4 Amber(1.0f, 0.6f, 0.24f, 1.0f);

bool HasGl(World& world) {
    RenderSystem* render = world.GetSystem<RenderSystem>();
    return render && render->GetVideo().HasGl() && render->GetRenderer();
}

MaterialPtr Paint(Vec4 color = Vec4(1.0f), float specular = 0.1f, float emission = 0.0f, int sortOffset = 0) {
    Material m;
    m.color = color;
    m.specular = specular;
    m.emission = emission;
    m.sortOffset = sortOffset;
    return MakeMaterial(m);
}

Object* Part(Object* parent, const std::string& name, const MeshData& mesh, MaterialPtr material,
             Vec3 position, Vec3 euler = Vec3(0.0f)) {
    World& world = parent->GetWorld();
    Object* o = world.CreateObject(name, parent);
    o->SetLocalPosition(position);
    o->SetLocalEulerAngles(euler);
    o->AddComponent<MeshRenderer>(HasGl(world) ? std::make_shared<Mesh>(mesh) : nullptr, std::move(material));
    return o;
}

// An eight-sided room around the turntable, so the orbiting camera always has a wall behind the
// bike: dark panels with an amber light strip on every corner pillar and a few props by the walls.
void BuildRoom(World& world) {
    Object* room = world.CreateObject("Showroom");
    // The floor and the walls fill most of the screen: they are drawn after the rest, so the depth
    // test spares every pixel the bike, the turntable and the props already cover.
    Part(room, "Floor", MeshBuilder::Disc(9.6f, 64, Vec4(0.16f, 0.18f, 0.24f, 1.0f), Backdrop),
         Paint(Vec4(1.0f), 0.15f, 0.0f, 1), Vec3(0.0f));
    const float wallRadius = 9.0f;
    const float panel = 2.0f * wallRadius * std::tan(glm::radians(22.5f));
    for (int i = 0; i < 8; ++i) {
        const float a = glm::radians(45.0f * static_cast<float>(i));
        const Vec3 normal(std::sin(a), 0.0f, std::cos(a));
        const float yaw = 45.0f * static_cast<float>(i);
        Part(room, "Wall", MeshBuilder::Box({panel, 6.0f, 0.3f}, Vec4(0.085f, 0.1f, 0.15f, 1.0f)),
             Paint(Vec4(1.0f), 0.1f, 0.0f, 1), normal * wallRadius + Vec3(0.0f, 3.0f, 0.0f),
             {0.0f, yaw, 0.0f});
        // A lit sign band along the middle of every other wall.
        if (i % 2 == 0)
            Part(room, "Wall Band", MeshBuilder::Box({panel * 0.6f, 0.08f, 0.05f}), Paint(Amber, 0.0f, 0.85f),
                 normal * (wallRadius - 0.18f) + Vec3(0.0f, 2.6f, 0.0f), {0.0f, yaw, 0.0f});
        const float c = a + glm::radians(22.5f);
        const Vec3 corner(std::sin(c), 0.0f, std::cos(c));
        const float cornerRadius = wallRadius / std::cos(glm::radians(22.5f)) - 0.35f;
        Part(room, "Pillar",
             MeshBuilder::Box({0.6f, 6.0f, 0.6f}, Vec4(0.15f, 0.17f, 0.23f, 1.0f)).FlatShaded(), Paint(),
             corner * cornerRadius + Vec3(0.0f, 3.0f, 0.0f), {0.0f, yaw + 22.5f, 0.0f});
        Part(room, "Light Strip", MeshBuilder::Box({0.1f, 5.0f, 0.1f}), Paint(Amber, 0.0f, 0.9f),
             corner * (cornerRadius - 0.32f) + Vec3(0.0f, 3.0f, 0.0f), {0.0f, yaw + 22.5f, 0.0f});
    }
    // Props: tyre stacks and tool chests against the walls.
    const Vec4 rubber(0.06f, 0.06f, 0.07f, 1.0f);
    for (float deg : {30.0f, 160.0f, 250.0f}) {
        const float a = glm::radians(deg);
        const Vec3 at = Vec3(std::sin(a), 0.0f, std::cos(a)) * 7.4f;
        for (int k = 0; k < 3; ++k)
            Part(room, "Tyre", MeshBuilder::Torus(0.42f, 0.16f, 24, 8, rubber), Paint(Vec4(1.0f), 0.2f),
                 at + Vec3(0.0f, 0.16f + 0.32f * static_cast<float>(k), 0.0f));
    }
    for (float deg : {95.0f, 205.0f, 320.0f}) {
        const float a = glm::radians(deg);
        const Vec3 at = Vec3(std::sin(a), 0.0f, std::cos(a)) * 7.6f;
        Part(room, "Tool Chest",
             MeshBuilder::Box({1.3f, 1.0f, 0.6f}, Vec4(0.62f, 0.1f, 0.1f, 1.0f)).FlatShaded(),
             Paint(Vec4(1.0f), 0.5f), at + Vec3(0.0f, 0.5f, 0.0f), {0.0f, deg, 0.0f});
        for (int k = 0; k < 3; ++k)
            Part(room, "Drawer", MeshBuilder::Box({1.1f, 0.04f, 0.05f}, Vec4(0.8f, 0.8f, 0.85f, 1.0f)),
                 Paint(Vec4(1.0f), 0.8f),
                 at + Vec3(0.0f, 0.3f + 0.25f * static_cast<float>(k), 0.0f) -
                     Vec3(std::sin(a), 0.0f, std::cos(a)) * 0.31f,
                 {0.0f, deg, 0.0f});
    }
}

// The turntable's top in one layer, with the bike's soft shadow worked into its colours: dark under
// the bike, fading out over an ellipse along the bike, then the top's own gradient to its edge.
MeshData TurntableTop(float radius, Vec4 top, Vec4 edge) {
    constexpr int Segments = 64;
    const Vec4 shadow = top * Vec4(0.25f, 0.25f, 0.25f, 1.0f);
    struct Ring {
        Vec2 size;
        Vec4 color;
    };
    const Ring rings[] = {
        {{0.7f, 0.3f}, glm::mix(shadow, top, 0.35f)}, {{1.45f, 0.62f}, top}, {{radius, radius}, edge}};
    MeshData m;
    const Vec3 up(0.0f, 1.0f, 0.0f);
    m.vertices.push_back({Vec3(0.0f), up, Vec2(0.5f), shadow});
    for (const Ring& ring : rings)
        for (int i = 0; i <= Segments; ++i) {
            const float a = glm::two_pi<float>() * static_cast<float>(i) / Segments;
            m.vertices.push_back(
                {{ring.size.x * std::cos(a), 0.0f, ring.size.y * std::sin(a)}, up, Vec2(0.5f), ring.color});
        }
    const auto at = [](int ring, int i) { return static_cast<std::uint32_t>(1 + ring * (Segments + 1) + i); };
    for (int i = 0; i < Segments; ++i)
        m.indices.insert(m.indices.end(), {0u, at(0, i + 1), at(0, i)});
    for (int ring = 0; ring + 1 < 3; ++ring)
        for (int i = 0; i < Segments; ++i)
            m.indices.insert(m.indices.end(), {at(ring, i), at(ring, i + 1), at(ring + 1, i + 1), at(ring, i),
                                               at(ring + 1, i + 1), at(ring + 1, i)});
    return m;
}

// The turntable the bike stands on, its glowing rim and the soft shadow under the bike.
Object* BuildTurntable(World& world) {
    Object* stand = world.CreateObject("Turntable");
    Part(stand, "Plinth",
         MeshBuilder::Cylinder(2.5f, 0.16f, 64, Vec4(0.13f, 0.15f, 0.2f, 1.0f), -1.0f, false),
         Paint(Vec4(1.0f), 0.5f), {0.0f, 0.08f, 0.0f});
    Part(stand, "Plinth Top",
         TurntableTop(2.4f, Vec4(0.24f, 0.27f, 0.34f, 1.0f), Vec4(0.15f, 0.17f, 0.22f, 1.0f)),
         Paint(Vec4(1.0f), 0.35f), {0.0f, 0.161f, 0.0f});
    Part(stand, "Rim", MeshBuilder::Torus(2.5f, 0.035f, 96, 6), Paint(Amber, 0.0f, 0.9f),
         {0.0f, 0.16f, 0.0f});
    Object* holder = world.CreateObject("Car Holder", stand);
    holder->SetLocalPosition({0.0f, 0.16f, 0.0f});
    return holder;
}

void BuildGarage(World& world) {
    if (auto* render = world.GetSystem<RenderSystem>()) {
        render->lighting.direction = {0.5f, 0.85f, -0.35f};
        render->lighting.fogColor = Vec3(Backdrop);
        render->lighting.fogStart = 10.0f;
        render->lighting.fogEnd = 22.0f;
    }
    BuildRoom(world);
    Object* holder = BuildTurntable(world);

    Object* controllerObject = world.CreateObject("GarageController");
    auto* controller = controllerObject->AddComponent<GarageController>();
    controller->carHolder = holder;
    controller->spawnBike = [](Object& at, const CarModel& car) {
        BikeLook look = CurrentBikeLook();
        look.bike = car.ID;
        // A bike only being looked at wears its own paint, not the ridden bike's.
        look.color = car.CurrentColor;
        return SpawnBikeTemplate(at.GetWorld(), &at, look);
    };

    Object* cameraObject = world.CreateObject("Garage Camera");
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->view.clearColor = Backdrop;
    auto* orbit = cameraObject->AddComponent<CameraFreeLookGarage>();
    // A three-quarter view from the front right; the bike sits a little left of centre, clear of
    // the buttons on the right.
    orbit->rig.angle = 32.0f;
    orbit->rig.sideShift = 0.45f;
    orbit->rig.radius = 5.4f;
    orbit->rig.height = 1.75f;
    orbit->rig.lookAtOffset = {0.0f, 0.95f, 0.0f};
    orbit->Apply();
}

} // namespace

void RegisterGarageScene(World& world) {
    World* w = &world;
    Seams(world).AddSceneContent(scenes::Garage, "garage", [w](Scene&) { BuildGarage(*w); });
}

} // namespace game
