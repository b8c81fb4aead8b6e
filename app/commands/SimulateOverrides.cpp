/*
 * Turns the --set options of a sweep into an asset folder of its own: changed copies of the JSON
 * files they name, and symbolic links to the rest. For each option BuildAssetOverrides finds the
 * file, lists its components as slots, has Resolve pick the field and Assign write the value. The
 * parsed files stay in one map during the call, so options on the same file add up, and the slots
 * point into that map. The new folder is written only when every option could be applied. It is
 * then validated with the process-wide asset root switched to it, and the old root is put back
 * afterwards.
 */
#include "app/commands/SimulateOverrides.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <fmt/format.h>

#include "engine/scene/Asset.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneLoader.h"

namespace ik::app {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The folders that hold level and template files.
constexpr const char* kFileFolders[] = {"levels", "templates", "scenes"};
// Written into the override folder, so that a later sweep knows it may remove the folder.
constexpr const char* kMarker = "OVERRIDES.txt";

// Keeps empty parts: "a..b" gives "a", "" and "b", which lets the caller refuse a doubled dot. An
// empty text gives one empty part, so the result always has a front().
std::vector<std::string> Split(const std::string& text, char at) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    while (true) {
        const std::size_t to = text.find(at, from);
        parts.push_back(text.substr(from, to == std::string::npos ? std::string::npos : to - from));
        if (to == std::string::npos) return parts;
        from = to + 1;
    }
}

/// The level and template files by the first part of their names.
std::map<std::string, std::string> FilesByStem(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const char* folder : kFileFolders) {
        std::error_code ec;
        // With the error code a missing folder gives an empty iteration instead of an exception,
        // so an asset folder need not have all three.
        for (const auto& entry : fs::directory_iterator(root / folder, ec)) {
            const std::string name = entry.path().filename().string();
            if (!entry.is_regular_file() || !name.ends_with(".json")) continue;
            // The key ends at the first dot, so "level1.scene.json" is found as "level1". emplace
            // keeps the entry that came first, so a file in levels hides one of the same stem in
            // templates or scenes.
            files.emplace(name.substr(0, name.find('.')), std::string(folder) + "/" + name);
        }
    }
    return files;
}

/// A component of an object of a file.
struct Slot {
    std::string objectPath;
    std::string objectName;
    std::string type;
    // Points into the parsed file and is not owned; it must not be used once that JSON is
    // destroyed or its lists are resized.
    json* component = nullptr;
};

// Walks the object and its children, the parent first, and builds paths from the names: a "Turret"
// under "Base" gets "Base/Turret". Entries that are not objects, and components without a type in
// text form, are passed over.
void CollectSlots(json& object, const std::string& parent, std::vector<Slot>& out) {
    if (!object.is_object()) return;
    const std::string name = object.value("name", std::string());
    const std::string path = parent.empty() ? name : parent + "/" + name;
    if (auto it = object.find("components"); it != object.end() && it->is_array()) {
        for (json& c : *it) {
            if (c.is_object() && c.contains("type") && c["type"].is_string()) {
                out.push_back({path, name, c["type"].get<std::string>(), &c});
            }
        }
    }
    if (auto it = object.find("children"); it != object.end() && it->is_array()) {
        for (json& child : *it) CollectSlots(child, path, out);
    }
}

// Accepts both layouts: a file with a list of objects, and a file that is itself one object.
std::vector<Slot> Slots(json& file) {
    std::vector<Slot> slots;
    if (file.contains("objects") && file["objects"].is_array()) {
        for (json& object : file["objects"]) CollectSlots(object, "", slots);
    } else {
        CollectSlots(file, "", slots);
    }
    return slots;
}

// Asks the registry and not the JSON, so a field that the file leaves at its default can be named
// too. An unknown component type declares nothing.
bool Declares(const std::string& type, const std::string& field) {
    const ComponentType* t = ComponentRegistry::Instance().Find(type);
    return t && t->FindField(field);
}

/// A field reached by the words after the file's name.
struct Match {
    Slot slot;
    // Position of the field in the words; those after it lead into the field's value.
    std::size_t fieldWord = 0;
};

// Tries the words on every slot and returns each one that fits, leaving it to the caller to refuse
// none or several. `words` must not be empty.
std::vector<Match> Resolve(std::vector<Slot>& slots, const std::vector<std::string>& words) {
    std::vector<Match> matches;
    for (const Slot& s : slots) {
        auto isObject = [&](const std::string& w) { return w == s.objectName || w == s.objectPath; };
        // Object, component, field; component, field; object, field; field.
        std::size_t fieldWord = words.size();
        // For "DiggerStation.AddHelper._price" the field is word 2. Each branch picks an index
        // below words.size(), so the lookup after the chain stays in range.
        if (words.size() >= 3 && isObject(words[0]) && words[1] == s.type) {
            fieldWord = 2;
        } else if (words.size() >= 2 && words[0] == s.type) {
            // "Enemy._health" on a component of type Enemy. This comes before the object form, so
            // a word that is both this component's type and an object's name is read as the type.
            fieldWord = 1;
        } else if (words.size() >= 2 && isObject(words[0]) && Declares(s.type, words[1])) {
            // An object has several components, so this form applies only to those that declare
            // the field.
            fieldWord = 1;
        } else {
            // The first word itself is taken as the field, so a bare "_health" matches every
            // component that declares it.
            fieldWord = 0;
        }
        if (!Declares(s.type, words[fieldWord])) continue;
        matches.push_back({s, fieldWord});
    }
    return matches;
}

// Spells the match out with its object path and component, a form Resolve accepts, so the user can
// pick one from the error message.
std::string Describe(const std::string& stem, const Match& m, const std::vector<std::string>& words) {
    std::string field = words[m.fieldWord];
    for (std::size_t i = m.fieldWord + 1; i < words.size(); ++i) field += "." + words[i];
    return fmt::format("{}.{}.{}.{}", stem, m.slot.objectPath, m.slot.type, field);
}

/// Sets the value at the field and the words after it; empty, or what is wrong.
std::string Assign(json& component, const std::vector<std::string>& path, const json& value) {
    // Tested before the [] below, which would add the missing field as null. A field given whole
    // may be added that way, since its value is then set at once.
    if (path.size() > 1 && !component.contains(path.front())) {
        return fmt::format("'{}' is not written in the file (it keeps its default): set it whole", path.front());
    }
    json* at = &component[path.front()];
    for (std::size_t i = 1; i < path.size(); ++i) {
        const std::string& word = path[i];
        // The path walked so far, so that the message names the level at which the word did not
        // fit.
        std::string owner = path.front();
        for (std::size_t j = 1; j < i; ++j) owner += "." + path[j];
        if (at->is_array()) {
            std::size_t index = 0;
            const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), index);
            // The index must be a whole number inside the list; an index equal to the size is
            // refused, so an option cannot lengthen a list.
            if (ec != std::errc() || end != word.data() + word.size() || index >= at->size()) {
                return fmt::format("'{}' is a list of {} entries: expected an index from 0 to {}, got '{}'", owner,
                                   at->size(), at->size() - 1, word);
            }
            at = &(*at)[index];
        } else if (at->is_object()) {
            // The check is needed because [] on an object would quietly add a misspelt entry.
            if (!at->contains(word)) {
                std::string keys;
                for (const auto& [k, v] : at->items()) keys += (keys.empty() ? "" : ", ") + k;
                return fmt::format("'{}' has no entry '{}' (its entries: {})", owner, word, keys);
            }
            at = &(*at)[word];
        } else {
            return fmt::format("'{}' is a single value: it has no entry '{}'", owner, word);
        }
    }
    *at = value;
    return {};
}

// The search goes on behind the inserted text, so a `to` that contains `from` does not loop. An
// empty `from` would match everywhere and is returned at once.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    if (from.empty()) return text;
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

bool WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

}  // namespace

// Returns false with the reasons in `errors`. That list must come in empty, since it is not
// cleared here and its emptiness decides the result. Without options it succeeds and leaves
// result.folder empty, which tells the caller to use the ordinary assets.
bool BuildAssetOverrides(const std::vector<std::string>& sets, const fs::path& assetRoot, const fs::path& folder,
                         const std::string& levelScene, AssetOverrides& result, std::vector<std::string>& errors) {
    result = {};
    std::error_code ec;
    // A folder left by an earlier sweep is made afresh; anything else of that name is not ours to remove.
    if (fs::exists(folder)) {
        if (!fs::exists(folder / kMarker)) {
            errors.push_back(fmt::format("'{}' exists and was not made by simulate: remove it or choose another --out",
                                         folder.string()));
            return false;
        }
        fs::remove_all(folder, ec);
    }
    // Stands after the removal, so that a sweep without options does not keep the overrides of an
    // earlier one.
    if (sets.empty()) return true;

    const std::map<std::string, std::string> files = FilesByStem(assetRoot);
    std::map<std::string, json> changed;  // by path relative to the asset folder
    for (const std::string& given : sets) {
        // Splits at the first '=', so the value may contain more of them. An empty text has to be
        // given as two double quotes.
        const std::size_t equals = given.find('=');
        const std::string what = "--set " + given;
        if (equals == std::string::npos || equals == 0 || equals + 1 == given.size()) {
            errors.push_back(what + ": expected FILE.field=value (e.g. enemy_basic.Enemy._health=80)");
            continue;
        }
        const std::string left = given.substr(0, equals);
        const std::string valueText = given.substr(equals + 1);
        std::vector<std::string> words = Split(left, '.');
        const std::string stem = words.front();
        words.erase(words.begin());
        // Catches an option without a field, such as "enemy_basic=5", and one with a doubled dot.
        if (words.empty() || std::any_of(words.begin(), words.end(), [](const auto& w) { return w.empty(); })) {
            errors.push_back(what + ": expected FILE.field=value (e.g. enemy_basic.Enemy._health=80)");
            continue;
        }
        auto file = files.find(stem);
        if (file == files.end()) {
            std::string known;
            for (const auto& [name, path] : files) known += (known.empty() ? "" : ", ") + name;
            errors.push_back(fmt::format("{}: no level or template file '{}' (files: {})", what, stem, known));
            continue;
        }
        // A file is parsed for the first option that names it; later options work on the JSON as
        // already changed.
        auto [entry, fresh] = changed.try_emplace(file->second);
        if (fresh) {
            std::ifstream in(assetRoot / file->second);
            try {
                entry->second = json::parse(in);
            } catch (const json::exception& e) {
                errors.push_back(fmt::format("{}: {} is not valid JSON: {}", what, file->second, e.what()));
                // Takes the empty entry out again; otherwise the next option on this file would
                // find it and work on null.
                changed.erase(entry);
                continue;
            }
        }
        std::vector<Slot> slots = Slots(entry->second);
        const std::vector<Match> matches = Resolve(slots, words);
        if (matches.empty()) {
            // Holds component types, in a set so that each is listed once and in order.
            std::set<std::string> fields;
            for (const Slot& s : slots) fields.insert(s.type);
            std::string types;
            for (const auto& t : fields) types += (types.empty() ? "" : ", ") + t;
            errors.push_back(fmt::format("{}: {} has no designer field '{}' (its components: {})", what, file->second,
                                         left.substr(stem.size() + 1), types));
            continue;
        }
        // An ambiguous name is refused rather than applied to all its matches; the message lists
        // them in full.
        if (matches.size() > 1) {
            std::string names;
            for (const Match& m : matches) names += "\n    " + Describe(stem, m, words);
            errors.push_back(fmt::format("{}: {} fields of {} have that name; give the object and the component:{}",
                                         what, matches.size(), file->second, names));
            continue;
        }
        json value;
        try {
            // 80 becomes a number, true a boolean and [1,2] a list; a word that is not JSON is
            // taken as text. Text that looks like a number needs its own double quotes inside the
            // value.
            value = json::parse(valueText);
        } catch (const json::exception&) {
            value = valueText;  // a bare word
        }
        const Match& m = matches.front();
        const std::vector<std::string> path(words.begin() + static_cast<std::ptrdiff_t>(m.fieldWord), words.end());
        if (std::string fault = Assign(*m.slot.component, path, value); !fault.empty()) {
            errors.push_back(fmt::format("{}: {}", what, fault));
            continue;
        }
        std::string field = m.slot.objectPath + ", " + m.slot.type + ", " + path.front();
        for (std::size_t i = 1; i < path.size(); ++i) field += "." + path[i];
        result.applied.push_back({given, file->second, field, value});
    }
    // Checked after the loop, so that the user sees the faults of all options at once and no
    // folder is made for a faulty set.
    if (!errors.empty()) return false;

    // The folder: the changed files, and links to everything else of the asset folder.
    const fs::path root = fs::weakly_canonical(assetRoot);
    fs::create_directories(folder, ec);
    std::string marker =
        "Asset folder of a sweep of `ironkeep simulate`: the files the --set options changed, "
        "links to the rest.\n";
    for (const auto& a : result.applied) marker += a.given + "\n";
    // The marker is the first file written, so a folder left half done by a later failure can
    // still be removed by the next sweep.
    if (ec || !WriteFile(folder / kMarker, marker)) {
        errors.push_back(fmt::format("cannot write the folder '{}'", folder.string()));
        return false;
    }
    // For "levels/level1.json" this holds "levels". Such a folder is made for real and its files
    // are linked one by one; the others are linked whole.
    std::set<std::string> changedFolders;
    for (const auto& [path, text] : changed) changedFolders.insert(fs::path(path).parent_path().string());
    for (const auto& entry : fs::directory_iterator(root)) {
        const std::string name = entry.path().filename().string();
        if (!changedFolders.count(name)) {
            fs::create_symlink(entry.path(), folder / name, ec);
            continue;
        }
        fs::create_directory(folder / name, ec);
        for (const auto& inner : fs::directory_iterator(entry.path())) {
            const std::string relative = name + "/" + inner.path().filename().string();
            // No link may stand where a changed file goes: writing through it would overwrite the
            // original asset.
            if (changed.count(relative)) continue;
            fs::create_symlink(inner.path(), folder / relative, ec);
        }
    }
    for (const auto& [path, text] : changed) {
        if (!WriteFile(folder / path, text.dump(1) + "\n")) {
            errors.push_back(fmt::format("cannot write '{}'", (folder / path).string()));
            return false;
        }
    }
    result.folder = folder;

    // Checked as `validate` checks: the changed files, then (when they pass) the level that reads them.
    const std::string previousRoot = Assets::Root();
    // The root and the cache belong to the whole process. The cache is cleared so that the check
    // reads the new folder and not what was loaded under the old root.
    Assets::SetRoot(folder.string());
    Assets::Clear();
    auto check = [&](const std::string& path) {
        std::string given;
        // Gathers the options that touched this file, since a fault may come from any of them or
        // from their combination.
        for (const auto& a : result.applied) {
            if (a.file == path) given += (given.empty() ? "" : ", ") + a.given;
        }
        for (const std::string& e : SceneLoader::Validate(path).errors) {
            // The messages name the file as it is in the asset folder, not the copy.
            const std::string message = Replace(Replace(e, folder.string() + "/", ""), folder.string(), "");
            errors.push_back("--set " + (given.empty() ? std::string("(the level)") : given) + ": " + message);
        }
    };
    for (const auto& [path, text] : changed) check(path);
    // Skipped when the level is itself a changed file, as the loop above has then checked it.
    if (errors.empty() && !changed.count(levelScene)) check(levelScene);
    // Reached whether the checks passed or not, so that later reads in this process use the
    // ordinary assets again.
    Assets::Clear();
    Assets::SetRoot(previousRoot);
    return errors.empty();
}

}  // namespace ik::app
