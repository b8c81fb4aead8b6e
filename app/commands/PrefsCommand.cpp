// ironkeep prefs: reads and edits the saved progress in a data folder, through the secured preference store,
// as the game itself would see it.
#include <fmt/format.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/Command.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/InvariantText.h"
#include "engine/storage/PlayerPrefs.h"
#include "foundation/GlobalData.h"
#include "foundation/SecuredPrefs.h"

namespace {

using ik::InvariantText;
using ik::SecuredPrefs;

// One instance is shared by the prefs subcommands. Each run fills only the fields its own options
// bind to; the others keep the defaults given here.
struct PrefsOptions {
    std::string dataDir;
    // Tells an explicit empty --data-dir from one left out, since dataDir is empty in both cases.
    bool dataDirGiven = false;
    std::string key;
    std::string value;
    std::string type = "string";
    std::string text;
};

// Exit codes: kFailed for settings, store, missing-key and deciphering failures, kUsage when Set
// is given a value that does not fit its type.
constexpr int kFailed = 1;
constexpr int kUsage = 2;

// The settings record holds the pass phrase; without it nothing can be read or written.
bool LoadSettings() {
    // Get is called here just to provoke its error, so that Password() can later use the record
    // without a try block of its own. Exceptions of other types still pass through.
    try {
        ik::GlobalData::Get();
        return true;
    } catch (const ik::GlobalData::Error& e) {
        ik::app::PrintError(e.what());
        return false;
    }
}

// The store of the data folder, made the process-wide one for as long as the command runs and closed (with
// everything committed) when it ends.
class OpenedStore {
public:
    // A failure prints its own message and leaves _open false instead of throwing, so callers must
    // test ok() and return without a second message.
    explicit OpenedStore(const PrefsOptions& o) {
        if (o.dataDirGiven && o.dataDir.empty()) {
            ik::app::PrintError("--data-dir is empty: give a folder, or leave the option out for the default one");
            return;
        }
        std::filesystem::path folder = ik::DataFolder::Resolve(o.dataDir);
        if (folder.empty()) {
            ik::app::PrintError("no data folder: give --data-dir or set IRONKEEP_DATA_DIR");
            return;
        }
        auto prefs = ik::PlayerPrefs::Open(folder);
        // Edits to a store that is not persistent would be lost when the command ends, so it is
        // refused before it becomes the default.
        if (!prefs->IsPersistent()) {
            ik::app::PrintError(fmt::format("cannot use the preference store {}", prefs->DatabasePath().string()));
            return;
        }
        ik::PlayerPrefs::SetDefault(prefs);
        _open = true;
    }
    ~OpenedStore() {
        // The destructor also runs after a constructor that returned early; the flag keeps it from
        // clearing a default that this object never set.
        if (_open) ik::PlayerPrefs::SetDefault(nullptr);
    }
    // A copy would clear the process-wide store when it died, while the first object was still in
    // use.
    OpenedStore(const OpenedStore&) = delete;
    OpenedStore& operator=(const OpenedStore&) = delete;

    bool ok() const { return _open; }

private:
    bool _open = false;
};

// The text of a value of `type` in its stored form; nothing when `text` is not such a value.
std::optional<std::string> Canonical(const std::string& type, const std::string& text) {
    // Parses and then formats again, so different spellings that parse to the same value end up as
    // the same text. Get applies this to what it reads and Set to what it is about to store.
    if (type == "int") {
        if (auto v = InvariantText::ParseInt(text)) return InvariantText::FormatInt(*v);
    } else if (type == "long") {
        if (auto v = InvariantText::ParseLong(text)) return InvariantText::FormatLong(*v);
    } else if (type == "float") {
        if (auto v = InvariantText::ParseFloat(text)) return InvariantText::FormatFloat(*v);
    } else if (type == "bool") {
        if (auto v = InvariantText::ParseBool(text)) return InvariantText::FormatBool(*v);
    } else {
        // A string has no form to check, so it passes unchanged, even when empty.
        return text;
    }
    // Reached when the parser for the chosen type refused the text.
    return std::nullopt;
}

// "an int", "a float", ...
std::string WithArticle(const std::string& type) { return (type == "int" ? "an " : "a ") + type; }

// Dump lines stay one line each.
std::string Escaped(std::string_view text) {
    // Doubling the backslash keeps the result unambiguous: a real line break becomes \n, while a
    // backslash followed by the letter n becomes \\n.
    std::string out;
    for (char c : text) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else {
            out += c;
        }
    }
    return out;
}

// Call this after LoadSettings has returned true; otherwise the settings error would surface here
// uncaught.
const std::string& Password() { return ik::GlobalData::Get().securePrefPassword; }

// Waits for the change to reach the disk; a failure (a full disk) is an error, for the change is lost once the
// command ends.
int Saved() {
    if (SecuredPrefs::Save()) return 0;
    ik::app::PrintError(fmt::format("the change could not be written to {} (see the log above); nothing was saved",
                                    ik::PlayerPrefs::Default().DatabasePath().string()));
    return kFailed;
}

// Separates three failures that the game would not report: no entry, an entry that does not
// decipher, and plain text that does not fit the requested type.
int Get(const PrefsOptions& o) {
    if (!LoadSettings()) return kFailed;
    OpenedStore store(o);
    if (!store.ok()) return kFailed;
    if (!SecuredPrefs::HasKey(o.key)) {
        ik::app::PrintError(fmt::format("no entry for key '{}'", o.key));
        return kFailed;
    }
    // The stored text is fetched undeciphered so that the error message can show it.
    std::string raw = SecuredPrefs::GetRowString(o.key);
    std::optional<std::string> plain = SecuredPrefs::TryDecrypt(raw, Password());
    if (!plain) {
        ik::app::PrintError(fmt::format("the value under '{}' does not decipher (stored text: {})", o.key, raw));
        return kFailed;
    }
    std::optional<std::string> value = Canonical(o.type, *plain);
    if (!value) {
        ik::app::PrintError(fmt::format("the value under '{}' is not {}: '{}' (the game reads its default)", o.key,
                                        WithArticle(o.type), Escaped(*plain)));
        return kFailed;
    }
    // Printed without escaping, so a string with line breaks spans several lines here, unlike in
    // Dump.
    std::cout << *value << '\n';
    return 0;
}

int Set(const PrefsOptions& o) {
    // Checked before the settings and the store are opened, so a mistyped value ends the command
    // with nothing touched.
    std::optional<std::string> value = Canonical(o.type, o.value);
    if (!value) {
        ik::app::PrintError(fmt::format("'{}' is not {}", o.value, WithArticle(o.type)));
        return kUsage;
    }
    if (!LoadSettings()) return kFailed;
    OpenedStore store(o);
    if (!store.ok()) return kFailed;
    SecuredPrefs::SetString(o.key, *value);
    // The result is computed while `store` is still alive, so Saved commits to this store and can
    // name it in its message; the destructor withdraws the store afterwards.
    return Saved();
}

// A missing key is an answer and not a failure: the exit code is 0 either way, so scripts must
// read the printed word.
int Has(const PrefsOptions& o) {
    if (!LoadSettings()) return kFailed;
    OpenedStore store(o);
    if (!store.ok()) return kFailed;
    std::cout << InvariantText::FormatBool(SecuredPrefs::HasKey(o.key)) << '\n';
    return 0;
}

int Delete(const PrefsOptions& o) {
    if (!LoadSettings()) return kFailed;
    OpenedStore store(o);
    if (!store.ok()) return kFailed;
    // Without this test, deleting a mistyped key would look like a success.
    if (!SecuredPrefs::HasKey(o.key)) {
        ik::app::PrintError(fmt::format("no entry for key '{}'", o.key));
        return kFailed;
    }
    SecuredPrefs::DeleteKey(o.key);
    return Saved();
}

int Dump(const PrefsOptions& o) {
    if (!LoadSettings()) return kFailed;
    OpenedStore store(o);
    if (!store.ok()) return kFailed;
    // A part that does not decipher is shown as it is stored, marked "[raw:...]".
    auto shown = [](const std::string& stored) {
        std::optional<std::string> plain = SecuredPrefs::TryDecrypt(stored, Password());
        return plain ? Escaped(*plain) : "[raw:" + Escaped(stored) + "]";
    };
    std::vector<std::string> lines;
    for (const auto& [key, value] : ik::PlayerPrefs::Default().Entries()) {
        // Keys are stored enciphered like the values, so both halves go through the same lambda,
        // and one unreadable half does not hide the other.
        lines.push_back(shown(key) + "=" + shown(value));
    }
    // Sorts finished lines by their bytes, so the '=' takes part: "a1=5" comes before "a=5",
    // because '1' is lower than '='.
    std::sort(lines.begin(), lines.end());
    for (const std::string& line : lines) std::cout << line << '\n';
    return 0;
}

// Needs just the pass phrase, so no data folder is resolved or opened.
int Encrypt(const PrefsOptions& o) {
    if (!LoadSettings()) return kFailed;
    std::cout << SecuredPrefs::Encrypt(o.text, Password()) << '\n';
    return 0;
}

int Decrypt(const PrefsOptions& o) {
    if (!LoadSettings()) return kFailed;
    // The text comes from the command line and not from a store, so a stored form copied from
    // elsewhere can be read too.
    std::optional<std::string> plain = SecuredPrefs::TryDecrypt(o.text, Password());
    if (!plain) {
        ik::app::PrintError("the text does not decipher under the configured pass phrase");
        return kFailed;
    }
    std::cout << *plain << '\n';
    return 0;
}

const ik::app::CommandRegistration kPrefs{
    40, [](CLI::App& root) {
        // The parser writes into these fields and the callbacks read them after this setup has
        // returned, so the callbacks share ownership.
        auto o = std::make_shared<PrefsOptions>();
        CLI::App* prefs = root.add_subcommand("prefs", "Read and edit the saved progress through the secured store");
        CLI::Option* dataDir =
            prefs->add_option("--data-dir", o->dataDir,
                              "Folder of the store (default: $IRONKEEP_DATA_DIR, else $XDG_DATA_HOME/ironkeep, "
                              "else ~/.local/share/ironkeep)");
        // Exactly one subcommand must follow; `prefs` alone is a usage error.
        prefs->require_subcommand(1);

        // The lambda captures by reference because it is used only inside this setup. The callback
        // it installs runs later and must capture by value.
        auto add = [&](const char* name, const char* help, int (*run)(const PrefsOptions&)) {
            CLI::App* sub = prefs->add_subcommand(name, help);
            // Passes options the subcommand does not know up to `prefs`, so --data-dir may also
            // come after the name, as in `prefs get KEY --data-dir DIR`.
            sub->fallthrough();
            sub->callback([o, run, dataDir] {
                // The count is known only once parsing is over, so it is read here and not during
                // setup.
                o->dataDirGiven = dataDir->count() > 0;
                ik::app::SetExitCode(run(*o));
            });
            return sub;
        };
        // The list must match the branches of Canonical, whose last branch would accept an
        // unlisted type as a string.
        auto typeOption = [&](CLI::App* sub) {
            sub->add_option("--type", o->type, "Type of the value")
                ->check(CLI::IsMember({"int", "long", "float", "bool", "string"}))
                ->capture_default_str();
        };

        CLI::App* get = add("get", "Print the value under KEY", Get);
        get->add_option("KEY", o->key, "Key, as the game names it")->required();
        typeOption(get);

        CLI::App* set = add("set", "Store VALUE under KEY", Set);
        set->add_option("KEY", o->key, "Key, as the game names it")->required();
        set->add_option("VALUE", o->value, "Value")->required();
        typeOption(set);

        CLI::App* has = add("has", "Print True when KEY has an entry, else False", Has);
        has->add_option("KEY", o->key, "Key, as the game names it")->required();

        CLI::App* del = add("delete", "Remove the entry under KEY", Delete);
        del->add_option("KEY", o->key, "Key, as the game names it")->required();

        add("dump", "Print every entry deciphered, one key=value a line, sorted", Dump);

        CLI::App* encrypt = add("encrypt", "Print the stored form of TEXT", Encrypt);
        encrypt->add_option("TEXT", o->text, "Plain text")->required();

        CLI::App* decrypt = add("decrypt", "Print the plain text of a stored form", Decrypt);
        decrypt->add_option("TEXT", o->text, "Stored form")->required();
    }};

}  // namespace
