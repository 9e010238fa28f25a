#include "models/BikeTemplate.h"

#include "data/DataManager.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"

#include <string>

namespace game {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
namespace MB = engine::MeshBuilder;

namespace {

engine::Mat4 At(Vec3 p, engine::Quat q = glm::identity<engine::Quat>(), Vec3 s = Vec3(1.0f)) {
    return glm::scale(glm::translate(engine::Mat4(1.0f), p) * glm::mat4_cast(q), s);
}

const engine::Quat SideOn = glm::angleAxis(glm::half_pi<float>(), Vec3(1, 0, 0));

bool Draws(engine::World& world) {
    auto* render = world.GetSystem<engine::RenderSystem>();
    return render && render->GetVideo().HasGl();
}

void Dress(engine::Object& object, const engine::MeshData& data, float specular, float alpha) {
    engine::Material m;
    m.specular = specular;
    m.shininess = 24.0f;
    if (alpha < 1.0f) {
        m.color.w = alpha;
        m.blend = engine::BlendMode::AlphaBlend;
    }
    engine::MeshPtr mesh;
    if (Draws(object.GetWorld()) && !data.indices.empty())
        mesh = std::make_shared<engine::Mesh>(data.FlatShaded());
    object.AddComponent<engine::MeshRenderer>(std::move(mesh), engine::MakeMaterial(m));
}

Vec4 PaintOf(const BikeLook& look) {
    static const Vec4 paints[] = {{0.9f, 0.22f, 0.16f, 1}, {0.15f, 0.45f, 0.9f, 1}, {0.98f, 0.7f, 0.1f, 1},
                                  {0.2f, 0.75f, 0.35f, 1}, {0.6f, 0.25f, 0.85f, 1}, {0.95f, 0.45f, 0.1f, 1},
                                  {0.1f, 0.75f, 0.8f, 1},  {0.2f, 0.2f, 0.24f, 1}};
    if (DataManager* data = DataManager::Instance()) {
        int id = look.color;
        if (id <= 0)
            if (CustomModel* base = data->BaseColor(look.bike))
                id = base->ID;
        if (CustomModel* colour = data->GetColor(id))
            return {colour->ColorCode.r, colour->ColorCode.g, colour->ColorCode.b, 1.0f};
    }
    return paints[((look.bike - 1) % 8 + 8) % 8];
}

constexpr float WheelRadius = 0.36f;
constexpr float WheelBase = 1.45f;

engine::MeshData WheelMesh() {
    const float r = WheelRadius;
    const Vec4 tyre{0.1f, 0.1f, 0.11f, 1}, rim{0.8f, 0.8f, 0.82f, 1};
    engine::MeshData m;
    m.Append(MB::Torus(r * 0.8f, r * 0.2f, 20, 6, tyre), At({0, 0, 0}, SideOn));
    m.Append(MB::Cylinder(r * 0.18f, 0.16f, 10, rim), At({0, 0, 0}, SideOn));
    for (int i = 0; i < 5; ++i) {
        auto q = glm::angleAxis(glm::two_pi<float>() * i / 5.0f, Vec3(0, 0, 1));
        m.Append(MB::Box({0.05f, r * 1.25f, 0.04f}, rim), At(q * Vec3(0, r * 0.3f, 0), q));
    }
    return m;
}

engine::MeshData BodyMesh(Vec4 paint) {
    const Vec4 dark{0.16f, 0.16f, 0.18f, 1}, metal{0.7f, 0.7f, 0.72f, 1}, seat{0.08f, 0.08f, 0.09f, 1};
    const float L = 1.2f, H = 0.3f;
    engine::MeshData m;
    m.Append(MB::Box({L * 0.4f, H * 0.9f, 0.3f}, dark), At({-0.02f, -H * 0.15f, 0}));
    m.Append(MB::TaperedBox({L * 0.55f, 0.34f}, {L * 0.35f, 0.26f}, H * 0.9f, {0.06f, 0}, paint),
             At({0.12f, H * 0.55f, 0}));
    m.Append(MB::Box({L * 0.55f, 0.1f, 0.26f}, seat), At({-L * 0.28f, H * 0.72f, 0}));
    Vec2 front(0.5f * WheelBase, -0.5f * H - 0.6f * WheelRadius), rear(-front.x, front.y);
    Vec2 head(L * 0.42f, H * 0.9f);
    Vec2 fork = front - head;
    m.Append(MB::Box({glm::length(fork), 0.07f, 0.2f}, metal),
             At(Vec3(0.5f * (front + head), 0), glm::angleAxis(std::atan2(fork.y, fork.x), Vec3(0, 0, 1))));
    Vec2 pivot(-0.1f, -H * 0.3f);
    Vec2 arm = rear - pivot;
    m.Append(MB::Box({glm::length(arm), 0.08f, 0.22f}, dark),
             At(Vec3(0.5f * (rear + pivot), 0), glm::angleAxis(std::atan2(arm.y, arm.x), Vec3(0, 0, 1))));
    m.Append(MB::Box({0.06f, 0.06f, 0.6f}, dark), At({head.x - 0.05f, head.y + 0.12f, 0}));
    return m;
}

} // namespace

BikeLook CurrentBikeLook() {
    BikeLook look;
    if (DataManager* data = DataManager::Instance()) {
        if (CarModel* car = data->CurrentCar()) {
            look.bike = car->ID;
            look.color = car->CurrentColor;
        }
        if (CustomModel* c = data->CurrentChar())
            look.character = c->ID;
        if (CustomModel* h = data->CurrentHelmet())
            look.helmet = h->ID;
        if (CustomModel* w = data->CurrentWheel())
            look.wheel = w->ID;
        look.decal = data->_player.currentDecal;
    }
    return look;
}

engine::Object* SpawnBikeTemplate(engine::World& world, engine::Object* parent, const BikeLook& look) {
    engine::Object* root = world.CreateObject("BikeTemplate", parent);
    const float alpha = look.ghost ? 0.4f : 1.0f;
    const float H = 0.3f;
    engine::Object* body = world.CreateObject("Body", root);
    body->SetLocalPosition({0, WheelRadius + 0.5f * H + 0.6f * WheelRadius, 0});
    Dress(*body, BodyMesh(PaintOf(look)), 0.5f, alpha);
    for (const char* name : {"RearWheel", "FrontWheel"}) {
        engine::Object* wheel = world.CreateObject(name, body);
        float x = (std::string(name) == "RearWheel" ? -0.5f : 0.5f) * WheelBase;
        wheel->SetLocalPosition({x, -0.5f * H - 0.6f * WheelRadius, 0});
        Dress(*wheel, WheelMesh(), 0.3f, alpha);
    }
    if (look.rider) {
        engine::Object* rider = world.CreateObject("Rider", body);
        engine::MeshData m;
        const Vec4 suit{0.2f, 0.25f, 0.35f, 1};
        m.Append(MB::Capsule(0.15f, 0.7f, 3, 8, suit),
                 At({-0.17f, 0.52f, 0}, glm::angleAxis(-0.35f, Vec3(0, 0, 1))));
        m.Append(MB::Sphere(0.17f, 5, 10, Vec4(0.9f, 0.9f, 0.92f, 1)), At({0.02f, 1.04f, 0}));
        Dress(*rider, m, 0.3f, alpha);
    }
    return root;
}

} // namespace game
