/*
 * Declares a tree node that owns its children and behaviours and works out its world placement on
 * demand. Position, rotation and scale are stored relative to the parent; world getters climb the
 * parent chain and world setters convert back to local values, so moving a parent needs no update
 * of its children. Activity, by contrast, is cached in activeInHierarchy and must be pushed down
 * the tree whenever a switch or a parent changes. Component look-ups test the behaviours by
 * dynamic type and skip those marked destroyed.
 */
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Scene;
class World;

// A named object in the scene tree with a 3D transform and behaviours. Children are owned by
// their parent, roots by their scene. Create through World::CreateObject or Scene::CreateObject;
// destroy through World::Destroy (deferred to the end of the frame).
class Object {
public:
    // Leaves parent and scene null; whoever creates the object must place it in a tree.
    Object(World& world, std::string name);
    ~Object();
    // A copy would be wrong: children and behaviours point back to this exact object, and their
    // owners are unique pointers.
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }
    World& GetWorld() const { return *world; }
    Scene* GetScene() const;
    // Free-form label for look-ups and trigger filters ("Player", "Ground").
    const std::string& Tag() const { return tag; }
    void SetTag(std::string value) { tag = std::move(value); }
    int Layer() const { return layer; }
    void SetLayer(int value) { layer = value; }

    // Activation
    bool ActiveSelf() const { return activeSelf; }
    // The effective state: false when this object or an ancestor is switched off, or when it is
    // due for destruction.
    bool ActiveInHierarchy() const { return activeInHierarchy; }
    void SetActive(bool active);
    // True from the moment destruction is requested, while the object can still be in the tree.
    bool IsDestroyed() const { return pendingDestroy; }

    // Hierarchy
    Object* Parent() const { return parent; }
    // keepWorld: keep the world placement (recomputes the local transform) or keep the local one.
    void SetParent(Object* newParent, bool keepWorld = true);
    // Includes children waiting to be destroyed, which FindChild skips.
    size_t ChildCount() const { return children.size(); }
    // An index past the end gives null.
    Object* Child(size_t index) const { return index < children.size() ? children[index].get() : nullptr; }
    Object* FindChild(std::string_view childName) const;
    // Path of child names separated by '/', e.g. "Body/Wheel".
    Object* FindByPath(std::string_view path) const;
    // Returns this object itself when it has no parent.
    Object* Root();
    int SiblingIndex() const;
    void SetSiblingIndex(int index);

    // Local transform
    const Vec3& LocalPosition() const { return localPosition; }
    const Quat& LocalRotation() const { return localRotation; }
    const Vec3& LocalScale() const { return localScale; }
    // Nothing is notified or recomputed; the next world query picks up the new value.
    void SetLocalPosition(const Vec3& p) { localPosition = p; }
    void SetLocalRotation(const Quat& q) { localRotation = glm::normalize(q); }
    void SetLocalScale(const Vec3& s) { localScale = s; }
    // Angles are derived from the quaternion, so they can differ from those set while meaning the
    // same rotation: (100, 0, 0) reads back as (80, 180, 180).
    Vec3 LocalEulerAngles() const { return EulerDegreesFromQuat(localRotation); }
    void SetLocalEulerAngles(const Vec3& degrees) { localRotation = QuatFromEulerDegrees(degrees); }

    // World transform
    Mat4 LocalToWorld() const;
    // Inverts the full matrix on every call. No scale in the chain may be 0, or there is no
    // inverse.
    Mat4 WorldToLocal() const { return glm::inverse(LocalToWorld()); }
    Vec3 Position() const;
    void SetPosition(const Vec3& p);
    Quat Rotation() const;
    void SetRotation(const Quat& q);
    Vec3 EulerAngles() const { return EulerDegreesFromQuat(Rotation()); }
    void SetEulerAngles(const Vec3& degrees) { SetRotation(QuatFromEulerDegrees(degrees)); }
    Vec3 LossyScale() const;
    // The three axis vectors come from rotation alone, so they have unit length whatever the
    // scale.
    Vec3 Right() const { return Rotation() * Vec3(1, 0, 0); }
    Vec3 Up() const { return Rotation() * Vec3(0, 1, 0); }
    Vec3 Forward() const { return Rotation() * Vec3(0, 0, 1); }
    // The w of 1 makes the translation apply, so this suits points and not directions.
    Vec3 TransformPoint(const Vec3& p) const { return Vec3(LocalToWorld() * Vec4(p, 1)); }
    Vec3 InverseTransformPoint(const Vec3& p) const { return Vec3(WorldToLocal() * Vec4(p, 1)); }

    // Components
    template <class T, class... Args> T* AddComponent(Args&&... args) {
        // The constructor of T runs before the behaviour knows its object or world; Attach sets
        // both.
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        // On an active object this also activates the behaviour, so values set through the
        // returned pointer come after that.
        Attach(std::move(owned));
        return raw;
    }
    template <class T> T* GetComponent() const {
        // Matches T and classes derived from it, in the order they were added.
        for (auto& b : behaviours)
            if (!b->destroyed)
                if (auto* t = dynamic_cast<T*>(b.get()))
                    return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& b : behaviours)
            if (!b->destroyed)
                if (auto* t = dynamic_cast<T*>(b.get()))
                    out.push_back(t);
        return out;
    }
    // Depth-first, this object first. Inactive children are searched only with includeInactive.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        // Applies to the starting object too: called on an inactive one, the search returns null
        // without looking further.
        if (!includeInactive && !activeInHierarchy)
            return nullptr;
        if (auto* t = GetComponent<T>())
            return t;
        for (auto& c : children)
            if (auto* t = c->GetComponentInChildren<T>(includeInactive))
                return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        // Same order and same activity rule as GetComponentInChildren, but collecting every match.
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    template <class T> T* GetComponentInParent() const {
        // Starts with this object, then climbs. Inactive objects are searched as well.
        for (const Object* o = this; o; o = o->parent)
            if (auto* t = o->GetComponent<T>())
                return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Behaviour>>& Behaviours() const { return behaviours; }

private:
    friend class World;
    friend class Scene;
    friend class Behaviour;

    template <class T> void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy)
            return;
        for (auto& b : behaviours)
            if (!b->destroyed)
                if (auto* t = dynamic_cast<T*>(b.get()))
                    out.push_back(t);
        for (auto& c : children)
            c->CollectInChildren(out, includeInactive);
    }
    void Attach(std::unique_ptr<Behaviour> behaviour);
    // parentActive is the parent's effective state, or true for a root.
    void RefreshActive(bool parentActive);
    // Scene loading: set every flag of the tree first, then wake it, so Awake sees the whole scene.
    void MarkActive(bool parentActive);
    // Relies on the flags set by MarkActive and skips inactive branches.
    void WakeTree();
    std::unique_ptr<Object> DetachFromOwner();

    // Not owned; the world has to outlive its objects.
    World* world;
    std::string name;
    std::string tag;
    int layer = 0;
    Scene* scene = nullptr; // set on roots only
    // Not owned. SetParent keeps scene null while this is set.
    Object* parent = nullptr;
    // The order in this list is the sibling order and also the order of waking.
    std::vector<std::unique_ptr<Object>> children;
    std::vector<std::unique_ptr<Behaviour>> behaviours;
    Vec3 localPosition{0.0f};
    Quat localRotation = glm::identity<Quat>();
    Vec3 localScale{1.0f};
    // The object's own switch, which survives while an ancestor is inactive.
    bool activeSelf = true;
    // Starts true, so a behaviour added to a new object is activated at once unless the object is
    // switched off first.
    bool activeInHierarchy = true;
    // Once set, it overrides both activity inputs, so SetActive(true) cannot wake the object
    // again.
    bool pendingDestroy = false;
};

} // namespace engine
