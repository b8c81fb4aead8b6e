/*
 * Turns the JSON settings asset into a typed record and keeps one copy for the process. Get fills
 * the cache through LoadFile, which reads the bytes and passes them to Parse; Set puts a record in
 * directly, with no validation. Parse walks the JSON through FieldReader, which carries the file
 * name and field path so that a fault can say where it lies. The first fault throws, so a partly
 * read record never reaches the cache.
 */
#include "foundation/GlobalData.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "engine/scene/Asset.h"

namespace ik {
namespace {

using Json = nlohmann::json;

// A function-local static is built at first use, so the cache is ready even if another static's
// constructor asks for it.
std::optional<GlobalScriptableObject>& Cache() {
    static std::optional<GlobalScriptableObject> cache;
    return cache;
}

const char* KindOf(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::string:
            return "a text";
        case Json::value_t::object:
            return "an object";
        case Json::value_t::array:
            return "an array";
        default:
            // Reached by signed, unsigned and floating-point values, which the library keeps as
            // separate types.
            return "a number";
    }
}

// Reads the fields of one JSON object, naming the file and the field path in every error. Values are never
// quoted in messages: one of them is the pass phrase.
class FieldReader {
public:
    // The source is a view and the object a reference, so both must outlive the reader. Parse
    // keeps the root alive for as long as its readers are in use.
    FieldReader(std::string_view source, const Json& object, std::string prefix)
        : _source(source), _object(object), _prefix(std::move(prefix)) {}

    [[noreturn]] void Fail(std::string_view field, std::string_view what) const {
        throw GlobalData::Error(fmt::format("settings asset {}: field \"{}{}\": {}", _source, _prefix, field, what));
    }

    // A field written as null counts as present, so it fails the type check in the callers instead
    // of passing as absent.
    const Json* Find(std::string_view field) const {
        auto it = _object.find(field);
        return it == _object.end() ? nullptr : &*it;
    }

    // A text field; `required` ones must be present. Absent optional ones keep `out`.
    void Text(std::string_view field, std::string& out, bool required) const {
        const Json* value = Find(field);
        if (!value) {
            if (required) Fail(field, "missing (expected a text)");
            return;
        }
        if (!value->is_string()) Fail(field, fmt::format("expected a text, found {}", KindOf(*value)));
        out = value->get<std::string>();
    }

    // A nested object; absent ones give nothing.
    std::optional<FieldReader> Object(std::string_view field) const {
        const Json* value = Find(field);
        if (!value) return std::nullopt;
        if (!value->is_object()) Fail(field, fmt::format("expected an object, found {}", KindOf(*value)));
        // The prefix grows with each level: "android" and then "firstNetwork" give
        // "android.firstNetwork.", so a fault in appId is reported as
        // "android.firstNetwork.appId".
        return FieldReader(_source, *value, _prefix + std::string(field) + ".");
    }

private:
    std::string_view _source;
    const Json& _object;
    std::string _prefix;
};

// Absent objects and fields leave the record as it was, so placement names such as "banner" keep
// their defaults.
void ReadPlatform(const FieldReader& root, std::string_view name, GlobalScriptableObject::PlatformAds& ads) {
    auto platform = root.Object(name);
    if (!platform) return;
    if (auto first = platform->Object("firstNetwork")) {
        first->Text("appId", ads.firstNetwork.appId, false);
        first->Text("bannerId", ads.firstNetwork.bannerId, false);
        first->Text("interstitialId", ads.firstNetwork.interstitialId, false);
        first->Text("rewardedId", ads.firstNetwork.rewardedId, false);
    }
    if (auto second = platform->Object("secondNetwork")) {
        second->Text("gameId", ads.secondNetwork.gameId, false);
        second->Text("bannerPlacement", ads.secondNetwork.bannerPlacement, false);
        second->Text("interstitialPlacement", ads.secondNetwork.interstitialPlacement, false);
        second->Text("rewardedPlacement", ads.secondNetwork.rewardedPlacement, false);
    }
}

// Line and column of a byte offset, for parse errors that must not echo the text around them.
std::pair<size_t, size_t> LineAndColumn(std::string_view text, size_t offset) {
    size_t line = 1;
    size_t column = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return {line, column};
}

}  // namespace

const GlobalScriptableObject& GlobalData::Get() {
    auto& cache = Cache();
    // If loading throws, the cache stays empty and the next Get tries again. The returned
    // reference points into the cache, so Reset ends its life and Set changes what it shows.
    if (!cache) cache = LoadFile(AssetFile());
    return *cache;
}

void GlobalData::Set(GlobalScriptableObject record) { Cache() = std::move(record); }

void GlobalData::Reset() { Cache().reset(); }

std::filesystem::path GlobalData::AssetFile() {
    return std::filesystem::path(Assets::Root()) / "resources" / (std::string(kResourceName) + ".json");
}

GlobalScriptableObject GlobalData::LoadFile(const std::filesystem::path& file) {
    // Binary mode keeps line endings untranslated, so parse error offsets match the bytes in the
    // file.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw Error(fmt::format("settings asset {}: cannot be read ({})", file.string(), std::strerror(errno)));
    }
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file.string());
}

GlobalScriptableObject GlobalData::Parse(std::string_view text, std::string_view source) {
    Json root;
    try {
        root = Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        // The parser's own message quotes the text it last read, which may be the pass phrase.
        auto [line, column] = LineAndColumn(text, e.byte > 0 ? e.byte - 1 : 0);
        // The parser counts bytes from 1, hence the step back to a zero-based offset above; a
        // count of 0 stays 0 so that the unsigned value does not wrap.
        throw Error(fmt::format("settings asset {}: not valid JSON (line {}, column {})", source, line, column));
    }
    if (!root.is_object()) {
        throw Error(fmt::format("settings asset {}: expected a JSON object, found {}", source, KindOf(root)));
    }

    GlobalScriptableObject record;
    FieldReader reader(source, root, "");
    reader.Text("securePrefPassword", record.securePrefPassword, true);
    // The type check lets an empty text through, so it is refused separately.
    if (record.securePrefPassword.empty()) reader.Fail("securePrefPassword", "expected a non-empty text");
    reader.Text("securePrefSalt", record.securePrefSalt, true);
    const std::string& salt = record.securePrefSalt;
    bool letters = salt.size() == 15;
    // The test works on bytes, so an accented letter in UTF-8 fails it. A salt of "abc" is
    // reported as 3 characters, while 15 bytes with a digit among them get the "not all letters"
    // ending.
    for (char c : salt) letters = letters && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
    if (!letters) {
        reader.Fail("securePrefSalt", fmt::format("expected 15 ASCII letters, found {} characters{}", salt.size(),
                                                  salt.size() == 15 ? " that are not all letters" : ""));
    }
    reader.Text("pushServiceProjectId", record.pushServiceProjectId, false);
    reader.Text("attributionSdkKey", record.attributionSdkKey, false);
    ReadPlatform(reader, "android", record.android);
    ReadPlatform(reader, "ios", record.ios);
    return record;
}

}  // namespace ik
