#include "level/LevelBike.h"

#include "data/DataManager.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "level/JX_BikeSound.h"
#include "level/LevelObjects.h"
#include "level/LevelView.h"
#include "packages/bike/BikeAndCharacter.h"
#include "packages/bike/RiderBones.h"

namespace game {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
namespace MB = engine::MeshBuilder;

namespace {

engine::Mat4 At(Vec3 p, engine::Quat q = glm::identity<engine::Quat>(), Vec3 s = Vec3(1.0f)) {
    return glm::scale(glm::translate(engine::Mat4(1.0f), p) * glm::mat4_cast(q), s);
}

const engine::Quat FaceCamera = glm::angleAxis(glm::half_pi<float>(), Vec3(1, 0, 0));

Vec4 PaintOf(int id) {
    static const Vec4 paints[] = {{0.9f, 0.22f, 0.16f, 1}, {0.15f, 0.45f, 0.9f, 1}, {0.98f, 0.7f, 0.1f, 1},
                                  {0.2f, 0.75f, 0.35f, 1}, {0.6f, 0.25f, 0.85f, 1}, {0.95f, 0.45f, 0.1f, 1},
                                  {0.1f, 0.75f, 0.8f, 1},  {0.2f, 0.2f, 0.24f, 1}};
    return paints[(id - 1 + 8) % 8];
}

void Dress(engine::Object* object, const engine::MeshData& mesh, float specular = 0.25f) {
    if (!object)
        return;
    engine::Object* look = object->GetWorld().CreateObject("Look", object);
    AddMesh(*look, mesh.FlatShaded(), LitMaterial(specular));
}

engine::MeshData WheelMesh(float r) {
    const Vec4 tyre{0.1f, 0.1f, 0.11f, 1}, rim{0.8f, 0.8f, 0.82f, 1};
    engine::MeshData m;
    m.Append(MB::Torus(r * 0.8f, r * 0.2f, 20, 6, tyre), At({0, 0, 0}, FaceCamera));
    m.Append(MB::Cylinder(r * 0.18f, 0.16f, 10, rim), At({0, 0, 0}, FaceCamera));
    for (int i = 0; i < 5; ++i) {
        auto q = glm::angleAxis(glm::two_pi<float>() * i / 5.0f, Vec3(0, 0, 1));
        m.Append(MB::Box({0.05f, r * 1.25f, 0.04f}, rim), At(q * Vec3(0, r * 0.3f, 0), q));
    }
    return m;
}

engine::MeshData ChassisMesh(const packages::bike::Bike& bike, Vec4 paint) {
    const auto& c = bike.Config();
    const Vec4 dark{0.16f, 0.16f, 0.18f, 1}, metal{0.7f, 0.7f, 0.72f, 1}, seat{0.08f, 0.08f, 0.09f, 1};
    float L = c.chassisLength, H = c.chassisHeight;
    engine::MeshData m;
    // Engine block and frame.
    m.Append(MB::Box({L * 0.4f, H * 0.9f, 0.3f}, dark), At({-0.02f, -H * 0.15f, 0}));
    m.Append(MB::TaperedBox({L * 0.55f, 0.34f}, {L * 0.35f, 0.26f}, H * 0.9f, {0.06f, 0}, paint),
             At({0.12f, H * 0.55f, 0}));
    m.Append(MB::Box({L * 0.55f, 0.1f, 0.26f}, seat), At({-L * 0.28f, H * 0.72f, 0}));
    m.Append(MB::TaperedBox({L * 0.45f, 0.2f}, {L * 0.2f, 0.12f}, 0.16f, {-0.12f, 0}, paint),
             At({-L * 0.52f, H * 0.62f, 0}));
    // Fork to the front wheel, swing arm to the rear.
    Vec2 front = bike.FrontWheelOffset(), rear = bike.RearWheelOffset();
    Vec2 head(L * 0.42f, H * 0.9f);
    Vec2 fork = front - head;
    float forkAngle = std::atan2(fork.y, fork.x);
    m.Append(MB::Box({glm::length(fork), 0.07f, 0.2f}, metal),
             At(Vec3(0.5f * (front + head), 0), glm::angleAxis(forkAngle, Vec3(0, 0, 1))));
    Vec2 pivot(-0.1f, -H * 0.3f);
    Vec2 arm = rear - pivot;
    m.Append(MB::Box({glm::length(arm), 0.08f, 0.22f}, dark),
             At(Vec3(0.5f * (rear + pivot), 0), glm::angleAxis(std::atan2(arm.y, arm.x), Vec3(0, 0, 1))));
    // Bars, lamp and exhaust.
    m.Append(MB::Box({0.06f, 0.06f, 0.6f}, dark), At({head.x - 0.05f, head.y + 0.12f, 0}));
    m.Append(MB::Cylinder(0.08f, 0.08f, 10, Vec4(1.0f, 0.95f, 0.7f, 1), 0.08f),
             At({head.x + 0.08f, head.y - 0.02f, 0}, glm::angleAxis(-glm::half_pi<float>(), Vec3(0, 0, 1))));
    m.Append(MB::Cylinder(0.06f, L * 0.55f, 8, metal),
             At({-L * 0.3f, -H * 0.1f, 0.2f}, glm::angleAxis(glm::half_pi<float>() + 0.25f, Vec3(0, 0, 1))));
    // Number plate.
    m.Append(MB::Box({0.04f, 0.2f, 0.24f}, Vec4(0.95f, 0.95f, 0.92f, 1)),
             At({head.x + 0.02f, head.y - 0.1f, 0}));
    return m;
}

struct Limb {
    const char* name;
    float length, width;
    Vec4 colour;
    float z;
};

} // namespace

packages::bike::BikeAndCharacter* SpawnLevelBike(engine::World& world,
                                                 const packages::bike::BikeConfig& config,
                                                 const engine::Vec3& coursePosition, engine::Object* parent) {
    auto* bike = packages::bike::SpawnBike(world, config, ToView(coursePosition), parent);
    if (!bike || !bike->bike.Built() || !bike->bones)
        return bike;
    engine::Object& root = bike->GetObject();
    auto* sound = bike->GetObject().AddComponent<JX_BikeSound>();
    sound->bike = &bike->bike;
    if (DataManager* data = DataManager::Instance())
        sound->PlayerSound = data->_player.sound;

    engine::Object* rider = &bike->bones->GetObject();
    auto* crash = rider->AddComponent<CharacterCollider>();
    crash->bikeControl = bike;
    engine::Object* dust = world.CreateObject("CrashDust", rider);
    engine::ParticleEmitterDef puff;
    puff.speed = 2.5f;
    puff.spreadDegrees = 70.0f;
    puff.gravity = {0, -1.0f, 0};
    puff.drag = 1.5f;
    puff.startSize = 0.35f;
    puff.endSize = 0.9f;
    puff.lifetime = 0.9f;
    puff.startColor = {0.78f, 0.7f, 0.58f, 0.9f};
    puff.endColor = {0.78f, 0.7f, 0.58f, 0.0f};
    auto* particles = dust->AddComponent<engine::ParticleSystem>(puff);
    engine::Material dustLook;
    dustLook.blend = engine::BlendMode::AlphaBlend;
    dustLook.lit = false;
    particles->material = engine::MakeMaterial(dustLook);

    if (!CanDraw(world))
        return bike;
    const float r = config.wheelRadius;
    Dress(root.FindChild("RearWheel"), WheelMesh(r));
    Dress(root.FindChild("FrontWheel"), WheelMesh(r));
    Dress(root.FindChild("Chassis"), ChassisMesh(bike->bike, PaintOf(config.id)), 0.5f);

    float s = config.wheelBase / 1.45f;
    const Vec4 suit = glm::mix(PaintOf(config.id + 3), Vec4(0.15f, 0.15f, 0.18f, 1), 0.35f);
    const Vec4 skin{0.95f, 0.78f, 0.62f, 1}, boots{0.12f, 0.1f, 0.1f, 1};
    auto len = [s](Vec2 a, Vec2 b) { return glm::length(b - a) * s; };
    const Vec2 hip{-0.28f, 0.22f}, shoulder{-0.06f, 0.82f}, elbow{0.2f, 0.6f}, hand{0.42f, 0.5f},
        knee{0.2f, 0.32f}, foot{-0.02f, -0.1f};
    const Limb limbs[] = {
        {"Torso", len(hip, shoulder), 0.3f, suit, 0.0f},
        {"RightUpperArm", len(shoulder, elbow), 0.1f, suit, -0.2f},
        {"LeftUpperArm", len(shoulder, elbow), 0.1f, suit, 0.2f},
        {"RightLowerArm", len(elbow, hand), 0.09f, suit, -0.2f},
        {"LeftLowerArm", len(elbow, hand), 0.09f, suit, 0.2f},
        {"RightUpperLeg", len(hip, knee), 0.15f, suit, -0.13f},
        {"LeftUpperLeg", len(hip, knee), 0.15f, suit, 0.13f},
        {"RightLowerLeg", len(knee, foot), 0.12f, boots, -0.13f},
        {"LeftLowerLeg", len(knee, foot), 0.12f, boots, 0.13f},
    };
    for (const Limb& l : limbs) {
        engine::Object* bone = rider->FindChild(l.name);
        if (!bone)
            continue;
        engine::MeshData m = MB::Capsule(l.width * 0.5f, l.length + l.width * 0.6f, 3, 8, l.colour);
        engine::MeshData turned;
        turned.Append(m, At({0, 0, l.z}, glm::angleAxis(glm::half_pi<float>(), Vec3(0, 0, 1)),
                            Vec3(1.0f, 1.0f, l.name == std::string("Torso") ? 1.25f : 1.0f)));
        if (l.name == std::string("RightLowerArm") || l.name == std::string("LeftLowerArm"))
            turned.Append(MB::Sphere(0.055f, 3, 6, Vec4(0.1f, 0.1f, 0.1f, 1)), At({l.length * 0.5f, 0, l.z}));
        if (l.name == std::string("Torso"))
            turned.Append(MB::Box({l.length * 0.5f, 0.08f, 0.36f}, Vec4(0.95f, 0.95f, 0.95f, 1)),
                          At({0, 0.05f, 0}));
        Dress(bone, turned, 0.15f);
    }
    if (engine::Object* head = rider->FindChild("Head")) {
        engine::MeshData m;
        m.Append(MB::Sphere(0.17f, 5, 10, PaintOf(config.id + 1)), At({0, 0.01f, 0}));
        m.Append(MB::Box({0.1f, 0.09f, 0.24f}, Vec4(0.12f, 0.14f, 0.18f, 1)), At({0.12f, 0.0f, 0}));
        m.Append(MB::Box({0.2f, 0.03f, 0.3f}, Vec4(0.95f, 0.95f, 0.95f, 1)), At({0.0f, 0.1f, 0}));
        (void)skin;
        Dress(head, m, 0.6f);
    }
    return bike;
}

} // namespace game
