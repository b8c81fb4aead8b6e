#pragma once
// The designer values a sweep changes: `--set FILE.field=value` on the command line of `ironkeep simulate`.
// FILE is a level or template file by the first part of its name ("level1", "enemy_basic"); the field is
// named by its component's field name, with the object and the component type in front when the name alone
// is not unique in the file ("DiggerStation.AddHelper._price"), and list indices or record keys after it
// ("_upgradePrices.1", "PhaseManager._activeState.phases.0.delay"). The value is JSON (a bare word is a
// string). The changed files are written into a folder laid out like the asset folder (every other entry a
// link to the real one) and checked the way `ironkeep validate` checks them.
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace ik::app {

struct AssetOverrides {
    /// One applied --set: what was given and the field it reached ("level1: Level/DiggerStation, AddHelper, _price").
    struct Applied {
        std::string given;
        std::string file;   ///< relative to the asset folder
        std::string field;  ///< object path, component, field path
        nlohmann::json value;
    };
    std::vector<Applied> applied;
    /// The folder the workers read assets from (empty: no override, the asset folder itself).
    std::filesystem::path folder;
};

/// Applies every `--set` to copies of the files under `assetRoot`, writes them and the links into `folder`
/// (made afresh) and checks them; false with one message per fault in `errors`.
bool BuildAssetOverrides(const std::vector<std::string>& sets, const std::filesystem::path& assetRoot,
                         const std::filesystem::path& folder, const std::string& levelScene, AssetOverrides& result,
                         std::vector<std::string>& errors);

}  // namespace ik::app
