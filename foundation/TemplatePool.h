#pragma once
// Copies of templates kept for reuse, so that what the game makes and throws away all the time (bullets, money
// notes, enemies) costs no heap allocation once enough copies exist. Take hands out a parked copy of a template,
// or makes one with Instantiate when none is parked; Give parks a copy instead of destroying it.
//
// A copy handed out again behaves as a new one: before it is switched on, every declared field of its
// components is copied again from the template (health, colours, speeds, references inside the copy), each
// component's switch, each object's active flag, tag, layer and local placement are the template's, and the
// bodies are at rest. What a component keeps besides its declared fields it sets back in OnReuse (Reusable),
// which runs when the copy is parked; by then every tween bound to one of the copy's objects or components is
// dropped without its callbacks, as a destruction drops them. Awake and Start do not run again; OnEnable does.
//
// A parked copy sits switched off under the pool's own root object "TemplatePool". Destroying a copy, parked or
// not, is still allowed: the pool forgets it. The pool belongs to one scene and goes with it.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Maths.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectFactory.h"
#include "engine/scene/SceneSystem.h"
#include "engine/scene/Template.h"

namespace ik {

class Component;
class Scene;

/// A component with state of its own besides its declared fields, set back when its copy is parked.
class Reusable {
public:
    /// Puts the runtime state back as a newly made copy has it (after Awake, before Start).
    virtual void OnReuse() = 0;

protected:
    ~Reusable() = default;
};

/// The parked copies of one scene, by template.
class TemplatePool final : public SceneSystem {
public:
    /// Runs no frame work; the phase list only satisfies Scene::System.
    static constexpr FramePhase kPhases[] = {FramePhase::Input};

    explicit TemplatePool(Scene& scene);
    TemplatePool(const TemplatePool&) = delete;
    TemplatePool& operator=(const TemplatePool&) = delete;
    ~TemplatePool() override;

    /// The pool of the active scene (made on first use).
    static TemplatePool& Current();

    /// A copy of `t` at a world position and rotation under `parent` (the scene root when null), switched on:
    /// a parked one set back to the template, else a new one.
    static GameObject& Take(const Template& t, const Vector3& position, const Quaternion& rotation,
                            Transform* parent = nullptr);
    /// Parks a copy that Take handed out; any other object is destroyed (Destroy), as is a copy whose own
    /// objects or components were destroyed meanwhile. Giving a parked copy again does nothing.
    static void Give(GameObject& object);

    /// True when `object` is a copy of this pool and parked.
    bool IsParked(const GameObject& object) const;
    /// True when `object` is a copy of this pool (parked or handed out).
    bool Owns(const GameObject& object) const;
    /// Parked copies of `t`.
    std::size_t ParkedCount(const Template& t) const;
    /// Copies made so far and still alive, parked or handed out.
    std::size_t CopyCount() const;

    void RunPhase(FramePhase phase, Scene& scene) override;

private:
    /// One copy: the template's objects and components beside the copy's, in hierarchy order.
    struct Copy {
        Ref<Template> from;  // an asset cache cleared meanwhile takes the template away
        Ref<GameObject> root;
        bool parked = false;
        std::vector<std::pair<const GameObject*, Ref<GameObject>>> objects;
        std::vector<std::pair<const Component*, Ref<Component>>> components;
        std::vector<ObjectId> targets;  // every object and component of the copy, sorted, for the tween drop
        CloneMap map;
    };

    GameObject& TakeCopy(const Template& t, const Vector3& position, const Quaternion& rotation, Transform* parent);
    void GiveCopy(GameObject& object);
    Copy& Make(const Template& t, const Vector3& position, const Quaternion& rotation, Transform* parent);
    /// True while every object and component of the copy exists.
    static bool Intact(const Copy& copy);
    /// Declared fields, switches and placement back to the template's (the root's placement excepted).
    static void SetBack(Copy& copy);
    /// Forgets copies that were destroyed, and destroys those whose template is gone.
    void Sweep();
    Transform& Shelf();

    static std::uint64_t Key(ObjectId id) { return (std::uint64_t{id.index} << 32) | id.version; }

    Scene& _scene;
    Ref<GameObject> _shelf;
    std::unordered_map<std::uint64_t, Copy> _copies;  // by the root's id
    std::unordered_map<const Template*, std::vector<ObjectId>> _parked;
};

}  // namespace ik
