/*
 * Builds objects from JSON for scenes and templates, and checks files without putting them to use.
 * BuildObjects is the core: ReadObject recurses through the JSON and creates objects and
 * components, while references by path queue up in the LoadContext and are resolved once every
 * object exists. Faults are collected in the context, so one pass can report many, and a fault
 * during a build discards all that it built. LoadScene runs the build between BeginConstruction
 * and EndConstruction and calls Awaken after success. Validators and extra object keys come from
 * registries keyed by text, which have to be filled before a file that needs them is read.
 */
#include "engine/scene/SceneLoader.h"

#include <fmt/format.h>

#include <functional>
#include <map>

#include "engine/scene/Asset.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"

namespace ik {
namespace {

// The map is a local static, created at the first call, so registration may run during static
// initialisation of other files in whatever order. The three functions below work the same way.
std::map<std::string, AssetValidator>& Validators() {
    static std::map<std::string, AssetValidator> validators;
    return validators;
}

std::map<std::string, FileValidator>& FileValidators() {
    static std::map<std::string, FileValidator> validators;
    return validators;
}

std::map<std::string, ObjectKeyReader>& ObjectKeys() {
    static std::map<std::string, ObjectKeyReader> keys;
    return keys;
}

std::map<std::string, AssetValidator>& SettingsValidators() {
    static std::map<std::string, AssetValidator> validators;
    return validators;
}

// The state of one BuildObjects call. A template is built by a call of its own, so its ids are not
// visible to the file that uses it.
struct Build {
    ObjectFactory& factory;
    LoadContext& ctx;
    std::map<std::string, GameObject*> ids;
    std::vector<GameObject*> roots;
};

// Limits of a loaded hierarchy: how deep objects nest (templates' objects included) and how long a name may be.
// Deeper or longer is a fault of the file, reported before the loader or anything after it runs out of room.
constexpr int kMaxObjectDepth = 64;
constexpr std::size_t kMaxNameLength = 256;

// Counts the transform itself: null gives 0, a root 1, a root's child 2.
int DepthOf(const Transform* t) {
    int depth = 0;
    for (; t; t = t->parent()) ++depth;
    return depth;
}

const std::vector<std::string_view> kObjectKeys = {"name",     "id",    "tag",      "layer",      "active",  "position",
                                                   "rotation", "scale", "template", "components", "children"};

void ReadComponents(const Json& list, GameObject& object, Build& b) {
    LoadContext& ctx = b.ctx;
    if (!list.is_array()) return ctx.Expected("an array of components", list);
    // On a template copy, the n-th listed component of a kind overrides the fields of the copy's n-th component
    // of that kind; listed ones beyond those the copy has are added, so a plain object keeps two of a kind.
    std::vector<Component*> inherited;
    // A copy of the pointers taken before the loop: Attach adds to the object's own list, and a
    // component added here must not be matched by a later entry. With two of a kind on the copy
    // and three listed, the first two entries override and the third is attached.
    inherited.reserve(object.components().size());
    for (const auto& existing : object.components()) inherited.push_back(existing.get());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& cj = list[i];
        // Names the entry by its index until its type is known, so the third entry is reported as
        // "#2".
        ctx.component = fmt::format("#{}", i);
        ctx.field.clear();
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
            ctx.Expected("a component object with a \"type\" string", cj);
            continue;
        }
        std::string typeName = cj["type"].get<std::string>();
        ctx.component = typeName;
        const ComponentType* type = ComponentRegistry::Instance().Find(typeName);
        // A type without a create function is refused even where the template copy already has
        // such a component.
        if (!type || !type->create) {
            ctx.Fail("unknown component type");
            continue;
        }
        Component* target = nullptr;
        for (Component*& existing : inherited) {
            if (existing && existing->type() == type) {
                target = existing;
                existing = nullptr;  // overridden once
                break;
            }
        }
        if (!target) target = &object.Attach(type->create());
        // Without this key a component of a template copy keeps the state it was cloned with.
        if (cj.contains("enabled")) {
            ctx.field = "enabled";
            bool enabled = true;
            FieldCodec<bool>::Read(cj["enabled"], enabled, ctx);
            target->SetEnabled(enabled);
            ctx.field.clear();
        }
        // The names in braces are the keys this loop has dealt with itself.
        type->ReadFields(type->toTyped(target), cj, ctx, {"type", "enabled"});
    }
    ctx.component.clear();
    ctx.field.clear();
}

GameObject* ReadObject(const Json& j, Transform* parent, Build& b) {
    LoadContext& ctx = b.ctx;
    std::string savedPath = ctx.objectPath;
    if (!j.is_object()) {
        ctx.Expected("an object", j);
        return nullptr;
    }
    std::string name = "GameObject";
    if (j.contains("name")) {
        if (j["name"].is_string()) {
            name = j["name"].get<std::string>();
        } else {
            ctx.field = "name";
            ctx.Expected("a string", j["name"]);
            ctx.field.clear();
        }
    }
    if (name.size() > kMaxNameLength) {
        ctx.field = "name";
        ctx.Fail(fmt::format("a name of {} characters; names have at most {}", name.size(), kMaxNameLength));
        ctx.field.clear();
        // Cut so that reading can go on; the fault just reported discards the build in the end.
        name.resize(kMaxNameLength);
    }
    // The depth this object will have, 1 for a root.
    const int depth = DepthOf(parent) + 1;
    ctx.objectPath = savedPath.empty() ? name : savedPath + "/" + name;
    for (auto it = j.begin(); it != j.end(); ++it) {
        // Reports a misspelt key, which would otherwise have no effect and go unnoticed. Keys
        // added with RegisterObjectKey count as known.
        if (std::find(kObjectKeys.begin(), kObjectKeys.end(), it.key()) == kObjectKeys.end() &&
            !ObjectKeys().count(it.key())) {
            ctx.field = it.key();
            std::string known;
            for (const auto& [key, reader] : ObjectKeys()) known += ", " + key;
            ctx.Fail(
                "unknown object key; expected one of: name, id, tag, layer, active, position, rotation, scale, "
                "template, components, children" +
                known);
        }
    }
    ctx.field.clear();

    GameObject* object = nullptr;
    if (j.contains("template")) {
        ctx.field = "template";
        const Json& tj = j["template"];
        Template* t = nullptr;
        if (!tj.is_string()) {
            ctx.Expected("a template path", tj);
        } else {
            t = Assets::LoadReferenced<Template>(tj.get<std::string>(), ctx);
        }
        // The template's root takes this object's own level, hence the minus one. Under a parent
        // at depth 60, depth is 61: a template of 4 levels reaches 64 and passes, one of 5 would
        // reach 65 and is refused. The test comes before cloning, so an oversized tree is not
        // created.
        if (t && depth - 1 + t->depth() > kMaxObjectDepth) {
            ctx.Fail(fmt::format("the template nests {} levels here, below {}; objects nest at most {} deep",
                                 t->depth(), depth - 1, kMaxObjectDepth));
            t = nullptr;
        }
        ctx.field.clear();
        if (t) {
            CloneMap map;
            object = &CloneHierarchy(t->root(), b.factory, parent, map);
            // A copy keeps the name of the template's root unless the file gives one; the default
            // name does not replace it.
            if (j.contains("name")) object->name = name;
        }
    }
    // Also reached when the template failed to load or was refused: a plain object takes its place
    // so that the other keys are still checked.
    if (!object) object = &b.factory.Create(name, parent);
    if (!parent) b.roots.push_back(object);

    // Returns whether the key is present, not whether its value was good. The codec follows from
    // the type of the variable, and callers fill that variable with the object's current value
    // first, so an absent key leaves a template's value alone.
    auto field = [&](const char* key, auto& value) {
        if (!j.contains(key)) return false;
        ctx.field = key;
        FieldCodec<std::decay_t<decltype(value)>>::Read(j[key], value, ctx);
        ctx.field.clear();
        return true;
    };
    std::string id;
    if (field("id", id)) {
        if (b.ids.count(id)) {
            ctx.field = "id";
            ctx.Fail("id '" + id + "' is used twice in this file");
            ctx.field.clear();
        }
        b.ids[id] = object;
    }
    field("tag", object->tag);
    int layer = object->layer();
    if (field("layer", layer)) {
        if (layer < 0 || layer > 31) {
            ctx.field = "layer";
            ctx.Fail(fmt::format("expected a layer 0..31, got {}", layer));
            ctx.field.clear();
        } else {
            object->SetLayer(layer);
        }
    }
    bool active = object->activeSelf();
    if (field("active", active)) object->SetActive(active);
    Vector3 position = object->transform().localPosition();
    if (field("position", position)) object->transform().SetLocalPosition(position);
    Quaternion rotation = object->transform().localRotation();
    if (field("rotation", rotation)) object->transform().SetLocalRotation(rotation);
    Vector3 scale = object->transform().localScale();
    if (field("scale", scale)) object->transform().SetLocalScale(scale);

    if (j.contains("components")) ReadComponents(j["components"], *object, b);
    // Runs after the components are read and before the file's children exist, so a reader can
    // rely on the former but not the latter. The order is that of the sorted keys, not of the
    // file.
    for (const auto& [key, reader] : ObjectKeys()) {
        if (!j.contains(key)) continue;
        ctx.field = key;
        reader(j[key], *object, b.factory, ctx);
        ctx.field.clear();
    }
    if (j.contains("children")) {
        const Json& children = j["children"];
        if (!children.is_array()) {
            ctx.field = "children";
            ctx.Expected("an array of objects", children);
            // An object at depth 64 may have an empty list but no child, which also bounds the
            // recursion of this function. Children listed here join those that a template copy
            // brought along.
            ctx.field.clear();
        } else if (!children.empty() && DepthOf(&object->transform()) >= kMaxObjectDepth) {
            ctx.field = "children";
            ctx.Fail(fmt::format("objects nest at most {} deep", kMaxObjectDepth));
            ctx.field.clear();
        } else {
            for (const Json& child : children) ReadObject(child, &object->transform(), b);
        }
    }
    ctx.objectPath = savedPath;
    return object;
}

// Takes "#id" or a path of names. For "Level/Tower" each root named "Level" is tried until one has
// "Tower" below it; plain "Level" gives the first such root. The search covers just the roots and
// ids passed in, not other objects of the scene.
GameObject* FindByPath(const std::vector<GameObject*>& roots, const std::map<std::string, GameObject*>& ids,
                       std::string_view path) {
    if (!path.empty() && path.front() == '#') {
        auto it = ids.find(std::string(path.substr(1)));
        return it == ids.end() ? nullptr : it->second;
    }
    std::size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (GameObject* root : roots) {
        if (root->name != first) continue;
        if (slash == std::string_view::npos) return root;
        if (Transform* t = root->transform().Find(path.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
}

// A component's "_saveIndex" names its saved record: negative ones name none, and two components of one kind
// with the same index would share one record.
void CheckSaveIndices(const std::vector<GameObject*>& roots, LoadContext& ctx) {
    std::map<std::pair<const ComponentType*, std::int64_t>, std::string> seen;
    std::vector<const Transform*> open;
    // Pushed in reverse, here and for the children below, so that popping visits objects in
    // hierarchy order. Of two components sharing an index, the later one is then reported and the
    // earlier one named as the holder.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) open.push_back(&(*it)->transform());
    while (!open.empty()) {
        const Transform* t = open.back();
        open.pop_back();
        const GameObject& object = t->gameObject();
        for (const auto& c : object.components()) {
            const ComponentType* type = c->type();
            if (!type || !type->FindField("_saveIndex")) continue;
            // Writing the fields as JSON gives access to the index without knowing the component's
            // C++ class.
            const Json fields = type->WriteFields(type->toTyped(c.get()));
            auto index = fields.find("_saveIndex");
            if (index == fields.end() || !index->is_number_integer()) continue;
            const auto value = index->get<std::int64_t>();
            // A context of its own, so that ctx keeps its current location; the errors are copied
            // over below.
            LoadContext at(ctx.file);
            at.objectPath = object.Path();
            at.component = type->name;
            at.field = "_saveIndex";
            if (value < 0) {
                // The emplace fails when the pair of type and index is already there, and then
                // points to the entry of its first holder. The same index on two different types
                // is allowed.
                at.Fail(fmt::format("expected a save index of 0 or more, got {}", value));
            } else if (auto [where, fresh] = seen.emplace(std::pair(type, value), object.Path()); !fresh) {
                at.Fail(fmt::format("the save index {} is used by '{}' too; each {} needs its own", value,
                                    where->second, type->name));
            }
            ctx.errors.insert(ctx.errors.end(), at.errors.begin(), at.errors.end());
        }
        const auto& children = t->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) open.push_back(*it);
    }
}

}  // namespace

// Returns either all the roots or, after any fault found during this call, an empty list with the
// faults in ctx. An empty array also gives an empty list, so callers tell the cases apart by the
// errors.
std::vector<GameObject*> SceneLoader::BuildObjects(const Json& objects, ObjectFactory& factory, LoadContext& ctx) {
    Build b{factory, ctx, {}, {}};
    std::size_t errorsBefore = ctx.errors.size();
    // References a caller queued earlier stay untouched: just those from this index on are
    // resolved and removed. Errors are likewise compared with the earlier count, so an old one
    // does not discard this build.
    std::size_t deferredBefore = ctx.deferred.size();
    if (!objects.is_array()) {
        ctx.Expected("an array of objects", objects);
        return {};
    }
    for (const Json& j : objects) ReadObject(j, nullptr, b);
    // Every object exists now: resolve the references.
    for (std::size_t i = deferredBefore; i < ctx.deferred.size(); ++i) {
        auto& d = ctx.deferred[i];
        // Restores the place where the reference was read, so the fault is reported there and not
        // where reading ended.
        LoadContext at(d.file);
        at.objectPath = d.objectPath;
        at.component = d.component;
        at.field = d.field;
        GameObject* target = FindByPath(b.roots, b.ids, d.path);
        if (!target) {
            // An assign function returns an empty text on success, otherwise the message to
            // report.
            at.Fail("no object at '" + d.path + "'");
        } else if (std::string error = d.assign(*target); !error.empty()) {
            at.Fail(error);
        }
        ctx.errors.insert(ctx.errors.end(), at.errors.begin(), at.errors.end());
    }
    // These functions can hold pointers into the new objects, as those of SceneEvent do, so they
    // go before the objects may be discarded.
    ctx.deferred.resize(deferredBefore);
    if (ctx.errors.size() != errorsBefore) {
        // One fault discards every root, also those that were read without one.
        for (GameObject* root : b.roots) factory.Discard(*root);
        return {};
    }
    return b.roots;
}

LoadResult SceneLoader::LoadScene(std::string_view path, Scene& scene) {
    LoadContext ctx(std::string{path});
    Json j;
    if (!Assets::ReadJson(path, j, ctx)) return {ctx.errors};
    LoadResult result = LoadScene(j, path, scene);
    // Set after the overload below has returned, and that one has already run Awaken: Awake and
    // OnEnable still see the previous path.
    if (result.ok()) scene.path = std::string(path);
    return result;
}

// Adds the file's objects to the scene without clearing it first. Unknown top-level keys stop the
// load before anything is built.
LoadResult SceneLoader::LoadScene(const Json& j, std::string_view file, Scene& scene) {
    LoadContext ctx{std::string(file)};
    if (!j.is_object() || !j.contains("objects")) {
        ctx.Expected("a scene: an object with an \"objects\" array", j);
        return {ctx.errors};
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() != "objects" && it.key() != "name") {
            ctx.field = it.key();
            ctx.Fail("unknown scene key; expected \"name\" or \"objects\"");
            ctx.field.clear();
        }
    }
    if (!ctx.ok()) return {ctx.errors};
    ObjectFactory factory(scene);
    scene.BeginConstruction();
    std::vector<GameObject*> roots = BuildObjects(j["objects"], factory, ctx);
    // Construction ends before Awaken on success and on failure alike, so the scene's depth
    // counter stays balanced.
    scene.EndConstruction();
    if (!ctx.ok()) return {ctx.errors};
    scene.Awaken(roots);
    return {};
}

// Wraps the single object in an array to reuse BuildObjects, with the objects held by a local
// store instead of a scene. Gives null when the build failed.
std::unique_ptr<Template> Template::LoadAsset(const Json& j, LoadContext& ctx) {
    std::vector<std::unique_ptr<GameObject>> store;
    ObjectFactory factory(store);
    std::vector<GameObject*> roots = SceneLoader::BuildObjects(Json::array({j}), factory, ctx);
    if (roots.size() != 1) return nullptr;
    auto t = std::make_unique<Template>();
    // Moving the store moves the owning pointers and not the objects, so the root pointer stays
    // valid.
    t->Own(std::move(store), roots.front());
    return t;
}

// Takes over the objects and measures the tree with an explicit stack: a lone root has depth 1, a
// root with a child and a grandchild 3. ReadObject needs this number to refuse a copy that would
// nest too deep.
void Template::Own(std::vector<std::unique_ptr<GameObject>> objects, GameObject* root) {
    _objects = std::move(objects);
    _root = root;
    _depth = 0;
    std::vector<std::pair<const Transform*, int>> open = {{&root->transform(), 1}};
    while (!open.empty()) {
        auto [t, level] = open.back();
        open.pop_back();
        _depth = std::max(_depth, level);
        for (const Transform* child : t->children()) open.emplace_back(child, level + 1);
    }
}

// Registering a suffix again replaces its validator; the other registries behave the same way.
void RegisterAssetValidator(std::string suffix, AssetValidator validator) {
    Validators()[std::move(suffix)] = validator;
}

void RegisterFileValidator(std::string suffix, FileValidator validator) {
    FileValidators()[std::move(suffix)] = validator;
}

void RegisterObjectKey(std::string key, ObjectKeyReader reader) { ObjectKeys()[std::move(key)] = reader; }

void RegisterSettingsValidator(std::string name, AssetValidator validator) {
    SettingsValidators()[std::move(name)] = validator;
}

LoadResult SceneLoader::Validate(std::string_view path) {
    std::string file(path);
    LoadContext ctx(file);
    auto endsWith = [&](std::string_view suffix) {
        // The length test comes first because the unsigned subtraction would wrap around for a
        // file name shorter than the suffix.
        return file.size() >= suffix.size() && file.compare(file.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    // Tried before the file is parsed: these validators get the path, so they also suit files that
    // are not JSON.
    for (const auto& [suffix, validator] : FileValidators()) {
        if (endsWith(suffix)) {
            validator(path, ctx);
            return {ctx.errors};
        }
    }
    Json j;
    if (!Assets::ReadJson(path, j, ctx)) return {ctx.errors};
    return ValidateJson(j, path);
}

LoadResult SceneLoader::ValidateJson(const Json& j, std::string_view path) {
    std::string file(path);
    LoadContext ctx(file);
    auto endsWith = [&](std::string_view suffix) {
        return file.size() >= suffix.size() && file.compare(file.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    if (endsWith(".scene.json")) {
        // Built and thrown away without a single callback: validating runs no game code.
        Scene* active = Scene::Active();
        LoadResult r;
        {
            Scene scratch("validate");
            // Not ended on purpose: the scratch scene stays under construction until it is
            // destroyed.
            scratch.BeginConstruction();
            if (!j.is_object() || !j.contains("objects")) {
                ctx.Expected("a scene: an object with an \"objects\" array", j);
            } else {
                ObjectFactory factory(scratch);
                std::vector<GameObject*> roots = SceneLoader::BuildObjects(j["objects"], factory, ctx);
                // Needs the objects alive, so it runs inside the scope of the scratch scene. After
                // a failed build the list is empty, and save indices are reported just for files
                // that are otherwise in order.
                CheckSaveIndices(roots, ctx);
            }
            r.errors = ctx.errors;
        }
        // Comes after the inner scope has closed, when the scratch scene is gone.
        if (active) active->MakeActive();
        return r;
    }
    if (endsWith(".template.json")) {
        std::vector<std::unique_ptr<GameObject>> store;
        ObjectFactory factory(store);
        // The result is ignored: the faults are in ctx, and the store frees the objects on return.
        SceneLoader::BuildObjects(Json::array({j}), factory, ctx);
        return {ctx.errors};
    }
    // The first fitting suffix in sorted order decides. For "x.a.json", ".a.json" sorts before
    // ".json" and is used; for "x.z.json", ".json" sorts before ".z.json" and is used instead.
    for (const auto& [suffix, validator] : Validators()) {
        if (endsWith(suffix)) {
            validator(j, ctx);
            return {ctx.errors};
        }
    }
    // Settings files are recognised by content, so this comes after all the kinds known by suffix.
    if (j.is_object() && j.contains("type") && j["type"].is_string()) {
        auto it = SettingsValidators().find(j["type"].get<std::string>());
        if (it != SettingsValidators().end()) {
            it->second(j, ctx);
            return {ctx.errors};
        }
        ctx.field = "type";
        ctx.Fail("unknown settings type '" + j["type"].get<std::string>() + "'");
        return {ctx.errors};
    }
    ctx.Fail(
        "unknown kind of file: expected *.scene.json, *.template.json, a registered asset kind, or a settings "
        "file with a \"type\"");
    return {ctx.errors};
}

}  // namespace ik
