/*
 * Keeps one language's parsed table in a process-wide optional and answers lookups from it. The
 * first lookup after program start or a Reset goes through Get, which loads the saved language;
 * SetLanguage replaces the whole state at once. SetLanguage and Reset raise the revision, the lazy
 * load does not.
 */
#include "foundation/Localisation.h"

#include <fmt/format.h>

#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "engine/scene/Asset.h"
#include "foundation/ConfinedName.h"
#include "foundation/Global.h"
#include "foundation/PoFile.h"
#include "foundation/UtilScript.h"

namespace ik {
namespace {

struct Current {
    std::string language;
    PoTable table;
    std::set<std::string, std::less<>> reported;  // missing keys already logged
};

std::optional<Current>& State() {
    static std::optional<Current> state;
    return state;
}

unsigned& Revision() {
    static unsigned revision = 0;
    return revision;
}

// The code is stored before anything can fail, so a refused or unreadable file still yields a
// Current of that language with an empty table. SetLanguage then takes the same code as loaded and
// does not read the file again until Reset or a change to another language.
Current Load(const std::string& code) {
    Current current;
    current.language = code;
    std::string error;
    const std::filesystem::path file = Localisation::TableFile(code, error);
    if (file.empty()) {
        UtilScript::LogError(Localisation::logTag, error);
        return current;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        UtilScript::LogError(Localisation::logTag, fmt::format("the table {} cannot be read", file.string()));
        return current;
    }
    std::stringstream text;
    text << in.rdbuf();
    current.table = PoTable::Parse(text.str(), file.string());
    for (const std::string& e : current.table.errors) UtilScript::LogError(Localisation::logTag, e);
    return current;
}

// The reference is good until the next SetLanguage or Reset, which replace or clear the object
// behind it.
Current& Get() {
    auto& state = State();
    if (!state) state = Load(Global::language());
    return *state;
}

}  // namespace

std::filesystem::path Localisation::TableFile(std::string_view code, std::string& error) {
    const std::filesystem::path folder = std::filesystem::path(Assets::Root()) / kFolder;
    auto file = ConfinedPath(folder, std::string(code) + ".po", "language table", error);
    return file ? *file : std::filesystem::path();
}

std::string Localisation::Text(std::string_view key) {
    Current& current = Get();
    if (auto it = current.table.entries.find(key); it != current.table.entries.end()) return it->second;
    // The insert succeeds only for a key new to the set, so a text looked up every frame logs once
    // per load; a newly loaded language starts with an empty set.
    if (current.reported.insert(std::string(key)).second) {
        UtilScript::LogError(logTag, fmt::format("no text for key \"{}\" in language \"{}\"", key, current.language));
    }
    return std::string(key);
}

bool Localisation::Has(std::string_view key) { return Get().table.entries.count(key) > 0; }

std::string Localisation::language() { return Get().language; }

void Localisation::SetLanguage(const std::string& code) {
    if (State() && State()->language == code) return;
    State() = Load(code);
    ++Revision();
}

void Localisation::Reset() {
    State().reset();
    ++Revision();
}

unsigned Localisation::revision() { return Revision(); }

}  // namespace ik
