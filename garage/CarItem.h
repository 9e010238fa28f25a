#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

#include <string>

namespace engine {
class Object;
}

namespace game {

struct CustomModel;
class CarRider;

// Spawns the template at path as the first child of mount, at local position and rotation zero,
// see-through when alpha is below 1. Null, with a log line, when there is no such template.
engine::Object* SpawnCarItem(engine::Object& mount, const std::string& path, float alpha = 1.0f);
// The mount's first child that is not on its way out (a destroy waits for the end of the frame).
engine::Object* FirstCarItem(const engine::Object& mount);
// Makes every renderer under object see-through (a ghost), keeping each material's own look.
void SetCarItemAlpha(engine::Object& object, float alpha);

// A mount on a bike whose first child is the worn item: the helmet or one wheel. It spawns the
// item in `source` once (SpawnFirst, or its first frame), and in the garage swaps it for every
// item of its kind the garage shows, the same one again included; other kinds change nothing.
class CarItemMount : public engine::Behaviour {
public:
    std::string source;
    float alpha = 1.0f;

    void SpawnFirst();
    void OnCustomLoaded(const CustomModel& model);

    void Start() override { SpawnFirst(); }
    void OnEnable() override;
    void OnDisable() override;

protected:
    virtual bool Wears(const CustomModel& model) const = 0;

private:
    engine::Subscription garage;
    bool spawned = false;
};

class CarWheel : public CarItemMount {
protected:
    bool Wears(const CustomModel& model) const override;
};

// The helmet sits on the rider's head: it follows the head bone of `rider` every frame.
class CarHelmet : public CarItemMount {
public:
    CarRider* rider = nullptr;

    // Puts the mount where the rider's head is now.
    void FollowHead();
    void LateUpdate() override { FollowHead(); }

protected:
    bool Wears(const CustomModel& model) const override;
};

} // namespace game
