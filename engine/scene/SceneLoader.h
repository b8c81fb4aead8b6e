#pragma once
// Scene files: {"objects": [ {object}, ... ]}. An object:
//   {"name": "Gun", "id": "gun", "tag": "MountedGun", "layer": 3, "active": true,
//    "position": [x, y, z], "rotation": [x, y, z] (Euler degrees), "scale": [x, y, z],
//    "template": "templates/gun.template.json",      (copy a template, then apply what follows)
//    "components": [ {"type": "MountedGun", "<field>": value, ...}, ... ],
//    "children": [ {object}, ... ]}
// Higher layers may add object keys: "model": "models/hero.glb" (engine/model) builds the model's nodes as
// children of the object, before the children the file lists, so references can name them by path.
// References to objects are paths from the file's root ("Level/Tower/Gun") or ids ("#gun").
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Declaration.h"
#include "engine/scene/LoadContext.h"
#include "engine/scene/ObjectFactory.h"

namespace ik {

class Scene;

/// Result of a load: the errors, one message each (empty on success).
struct LoadResult {
    std::vector<std::string> errors;
    bool ok() const { return errors.empty(); }
};

/// Reads scene and template files.
class SceneLoader {
public:
    /// Loads a scene file into `scene`: objects are made in file order, then Awake/OnEnable run in file
    /// order. On any error nothing is left in the scene.
    static LoadResult LoadScene(std::string_view path, Scene& scene);
    /// Same from JSON already read (`file` names it in messages).
    static LoadResult LoadScene(const Json& j, std::string_view file, Scene& scene);
    /// Builds the objects of a JSON object list with the factory; references resolve within them.
    /// Returns the roots, or nothing (and errors in ctx) with everything made discarded.
    static std::vector<GameObject*> BuildObjects(const Json& objects, ObjectFactory& factory, LoadContext& ctx);
    /// Checks a scene, template or settings file without keeping anything; one message per fault.
    static LoadResult Validate(std::string_view path);
    /// The same for JSON already read; the kind of file is told by `file`'s name.
    static LoadResult ValidateJson(const Json& j, std::string_view file);
};

}  // namespace ik

namespace ik {

/// Checks one kind of asset file for `ironkeep validate`; registered by file-name suffix.
using AssetValidator = void (*)(const Json& j, LoadContext& ctx);
/// Adds a validator for files whose name ends with `suffix` (".controller.json").
void RegisterAssetValidator(std::string suffix, AssetValidator validator);
/// Checks a file that is not JSON (a binary model) for `ironkeep validate`, given its path.
using FileValidator = void (*)(std::string_view path, LoadContext& ctx);
/// Adds a validator for non-JSON files whose name ends with `suffix` (".glb").
void RegisterFileValidator(std::string suffix, FileValidator validator);

/// Reads an extra object key of scene and template files into the object being built (its components are
/// read, its listed children not yet). Objects it makes come from `factory`; faults go to ctx.
using ObjectKeyReader = void (*)(const Json& value, GameObject& object, ObjectFactory& factory, LoadContext& ctx);
/// Makes `key` a known object key read by `reader`.
void RegisterObjectKey(std::string key, ObjectKeyReader reader);

/// Makes a settings record type known by name, so that files with "type": name can be validated.
template <class T>
void RegisterSettingsType(std::string name);
void RegisterSettingsValidator(std::string name, AssetValidator validator);

template <class T>
void RegisterSettingsType(std::string name) {
    RegisterSettingsValidator(std::move(name), [](const Json& j, LoadContext& ctx) {
        T probe;
        RecordInfo<T>().ReadFields(&probe, j, ctx, {"type"});
    });
}

}  // namespace ik
