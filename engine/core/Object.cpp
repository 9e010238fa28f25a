/*
 * Carries out the tree operations: moving objects between owners, passing activity down and
 * turning local transforms into world ones. SetParent combines all three, as it moves ownership
 * through DetachFromOwner, restores the world placement and then refreshes activity under the new
 * parent. Activity has two routes: RefreshActive updates flags and notifies behaviours in one
 * walk, while MarkActive followed by WakeTree splits these steps. The World performs the
 * activation itself; this code decides when and in which order.
 */
#include "engine/core/Object.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <algorithm>

namespace engine {

Object::Object(World& world, std::string name) : world(&world), name(std::move(name)) {}

Object::~Object() = default;

// Only roots store their scene, so the search climbs to the root first. The result is null for a
// tree that is in no scene.
Scene* Object::GetScene() const {
    const Object* o = this;
    while (o->parent)
        o = o->parent;
    return o->scene;
}

Object* Object::Root() {
    Object* o = this;
    while (o->parent)
        o = o->parent;
    return o;
}

void Object::SetActive(bool active) {
    if (activeSelf == active)
        return;
    activeSelf = active;
    // A root has no parent to hold it back, so it counts as having an active one.
    RefreshActive(parent ? parent->activeInHierarchy : true);
}

// Stops at the first object whose effective state stays the same. A child switched off by its own
// flag therefore stays asleep when its parent wakes.
void Object::RefreshActive(bool parentActive) {
    bool now = parentActive && activeSelf && !pendingDestroy;
    if (now == activeInHierarchy) {
        // Children only change when this object does.
        return;
    }
    activeInHierarchy = now;
    if (now) {
        // Parents wake before children, each object's behaviours in order.
        for (size_t i = 0; i < behaviours.size(); ++i)
            world->ActivateBehaviour(behaviours[i].get());
        for (size_t i = 0; i < children.size(); ++i)
            children[i]->RefreshActive(true);
    } else {
        // The reverse of waking: children go to sleep before their parent's behaviours.
        for (size_t i = 0; i < children.size(); ++i)
            children[i]->RefreshActive(false);
        for (size_t i = 0; i < behaviours.size(); ++i)
            world->DeactivateBehaviour(behaviours[i].get());
    }
}

// Sets flags without notifying anything, so WakeTree must follow or the behaviours stay asleep.
void Object::MarkActive(bool parentActive) {
    activeInHierarchy = parentActive && activeSelf && !pendingDestroy;
    for (auto& c : children)
        c->MarkActive(activeInHierarchy);
}

void Object::WakeTree() {
    if (!activeInHierarchy)
        return;
    // The flag is tested on every pass because an activated behaviour may switch this object off.
    // Indices also stay valid if the list grows meanwhile.
    for (size_t i = 0; i < behaviours.size() && activeInHierarchy; ++i)
        world->ActivateBehaviour(behaviours[i].get());
    for (size_t i = 0; i < children.size(); ++i)
        children[i]->WakeTree();
}

void Object::Attach(std::unique_ptr<Behaviour> behaviour) {
    Behaviour* b = behaviour.get();
    // Both back pointers must be set before Register and ActivateBehaviour get to see the
    // behaviour.
    b->object = this;
    b->world = world;
    behaviours.push_back(std::move(behaviour));
    world->Register(b);
    if (activeInHierarchy)
        world->ActivateBehaviour(b);
}

// The caller receives ownership of this very object and must store it, or the object is deleted
// when the pointer goes away. The parent and scene fields keep their old values for the caller to
// update.
std::unique_ptr<Object> Object::DetachFromOwner() {
    std::vector<std::unique_ptr<Object>>* owner = nullptr;
    if (parent)
        owner = &parent->children;
    else if (scene)
        owner = &scene->roots;
    if (!owner)
        return nullptr;
    auto it = std::find_if(owner->begin(), owner->end(), [this](const auto& p) { return p.get() == this; });
    if (it == owner->end())
        return nullptr;
    // Moved out before the erase, which would otherwise destroy this object.
    std::unique_ptr<Object> self = std::move(*it);
    owner->erase(it);
    return self;
}

void Object::SetParent(Object* newParent, bool keepWorld) {
    if (newParent == parent)
        return;
    // Walks up from the new parent. Meeting this object there means a cycle, which would cut the
    // branch loose from the scene and make every upward walk endless.
    for (Object* p = newParent; p; p = p->parent)
        if (p == this) {
            Log::Error("[Object] Refused to parent \"" + name + "\" under its own child");
            return;
        }
    // Read before the move, because these values and the scene depend on the old parent chain.
    Vec3 worldPos = Position();
    Quat worldRot = Rotation();
    Vec3 worldScale = LossyScale();
    Scene* oldScene = GetScene();

    std::unique_ptr<Object> self = DetachFromOwner();
    if (!self)
        return;
    parent = newParent;
    if (newParent) {
        scene = nullptr;
        newParent->children.push_back(std::move(self));
    } else {
        // A child that becomes a root stays in the scene it came from; the active scene serves
        // only trees without one.
        Scene* target = oldScene ? oldScene : world->ActiveScene();
        scene = target;
        target->roots.push_back(std::move(self));
    }
    if (keepWorld) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vec3 parentScale = parent ? parent->LossyScale() : Vec3(1.0f);
        // Per axis, world scale 4 under parent scale 2 gives local 2. A parent axis of 0 gives 0
        // instead of a division by zero.
        localScale = Vec3(parentScale.x != 0 ? worldScale.x / parentScale.x : 0,
                          parentScale.y != 0 ? worldScale.y / parentScale.y : 0,
                          parentScale.z != 0 ? worldScale.z / parentScale.z : 0);
    }
    RefreshActive(parent ? parent->activeInHierarchy : true);
}

// Looks at direct children only and returns the first match among equal names.
Object* Object::FindChild(std::string_view childName) const {
    for (auto& c : children)
        if (c->name == childName && !c->pendingDestroy)
            return c.get();
    return nullptr;
}

// For "Body/Wheel" the first pass takes characters 0 to 3 and the second starts at 5. An empty
// path or segment looks for a child with an empty name, and one missing step ends the search with
// null.
Object* Object::FindByPath(std::string_view path) const {
    const Object* o = this;
    size_t start = 0;
    while (o && start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        o = o->FindChild(path.substr(start, end - start));
        start = end + 1;
    }
    return const_cast<Object*>(o);
}

// An object without a parent must belong to a scene, since its roots are the list searched.
int Object::SiblingIndex() const {
    const auto& list = parent ? parent->children : scene->roots;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this)
            return static_cast<int>(i);
    return -1;
}

void Object::SetSiblingIndex(int index) {
    auto& list = parent ? parent->children : scene->roots;
    int from = SiblingIndex();
    if (from < 0)
        return;
    // The index is the final position after removal: moving A to 2 in A B C D gives B C A D. The
    // list holds at least this object, so the upper bound is never negative.
    index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    auto self = std::move(list[from]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + index, std::move(self));
}

Mat4 Object::LocalToWorld() const {
    Mat4 local = Trs(localPosition, localRotation, localScale);
    return parent ? parent->LocalToWorld() * local : local;
}

Vec3 Object::Position() const {
    return parent ? parent->TransformPoint(localPosition) : localPosition;
}

void Object::SetPosition(const Vec3& p) {
    localPosition = parent ? parent->InverseTransformPoint(p) : p;
}

Quat Object::Rotation() const {
    return parent ? parent->Rotation() * localRotation : localRotation;
}

void Object::SetRotation(const Quat& q) {
    // Removes the parent's rotation from the left, undoing the product in Rotation(). Normalising
    // stops rounding errors from building up.
    localRotation = glm::normalize(parent ? glm::inverse(parent->Rotation()) * q : q);
}

// A per-axis product that ignores rotation, so it is exact only while no rotated child sits under
// a non-uniform scale.
Vec3 Object::LossyScale() const {
    return parent ? parent->LossyScale() * localScale : localScale;
}

} // namespace engine
