/*
 * Creates objects in a scene or a prototype store, and deep-copies hierarchies through either.
 * Cloning takes two passes that share the CloneMap: CopyObjects builds the objects and components
 * and fills the map, then CloneHierarchy copies the component fields with the full map at hand.
 */
#include "engine/scene/ObjectFactory.h"

#include <functional>

#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"

namespace ik {

GameObject& ObjectFactory::Create(std::string name, Transform* parent) {
    if (_scene) return _scene->CreateObject(std::move(name), parent);
    auto object = std::make_unique<GameObject>(std::move(name));
    GameObject& ref = *object;
    _store->push_back(std::move(object));
    if (parent) ref.transform().SetParent(parent, false);
    return ref;
}

void ObjectFactory::Discard(GameObject& root) {
    if (_scene) {
        // Runs OnDisable and OnDestroy only on components that had OnEnable or Awake, so objects
        // that were never awoken go without callbacks.
        _scene->DestroyImmediate(&root);
        return;
    }
    // The hierarchy is collected before anything is freed, since the walk reads child lists of
    // objects that the erase destroys.
    std::vector<const GameObject*> doomed;
    std::function<void(const GameObject&)> collect = [&](const GameObject& o) {
        doomed.push_back(&o);
        for (Transform* child : o.transform().children()) collect(child->gameObject());
    };
    collect(root);
    std::erase_if(*_store,
                  [&](const auto& o) { return std::find(doomed.begin(), doomed.end(), o.get()) != doomed.end(); });
}

namespace {

void CopyObjects(const GameObject& original, ObjectFactory& factory, Transform* parent, CloneMap& map,
                 std::vector<std::pair<const Component*, Component*>>& pairs, GameObject*& root) {
    GameObject& copy = factory.Create(original.name, parent);
    // Only the outermost call finds root null, so the recursion into children leaves it at the top
    // copy.
    if (!root) root = &copy;
    copy.tag = original.tag;
    copy.SetLayer(original.layer());
    copy.SetActive(original.activeSelf());
    const Transform& from = original.transform();
    Transform& to = copy.transform();
    to.SetLocalPosition(from.localPosition());
    to.SetLocalRotation(from.localRotation());
    to.SetLocalScale(from.localScale());
    map[&original] = &copy;
    map[&from] = &to;
    for (const auto& c : original.components()) {
        // The transform was made with the object and copied above; components already marked for
        // destruction are not carried over.
        if (c.get() == &from || c->IsMarkedForDestruction()) continue;
        const ComponentType* type = c->type();
        if (!type || !type->create) {
            Log::Error("cannot copy a component of an unregistered type on '{}'", original.Path());
            continue;
        }
        Component& made = copy.Attach(type->create());
        made.SetEnabled(c->enabled());
        map[c.get()] = &made;
        pairs.emplace_back(c.get(), &made);
    }
    for (Transform* child : from.children()) CopyObjects(child->gameObject(), factory, &to, map, pairs, root);
}

}  // namespace

GameObject& CloneHierarchy(const GameObject& original, ObjectFactory& factory, Transform* parent, CloneMap& map) {
    std::vector<std::pair<const Component*, Component*>> pairs;
    GameObject* root = nullptr;
    Scene* scene = factory.scene();
    if (scene) scene->BeginConstruction();
    CopyObjects(original, factory, parent, map, pairs, root);
    // Fields wait until every object is copied: a component may refer to a sibling or child that
    // comes later in the walk, and its copy must be in the map by then.
    for (auto [from, to] : pairs) {
        const ComponentType* type = from->type();
        type->CopyFields(type->toTyped(to), type->toTyped(const_cast<Component*>(from)), map);
    }
    if (scene) scene->EndConstruction();
    return *root;
}

}  // namespace ik
