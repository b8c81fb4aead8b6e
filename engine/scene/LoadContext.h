#pragma once
// Where a loader is and what went wrong: every error names the file, the object path, the component and the
// field, and says what was expected.
#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ik {

class GameObject;
class EngineObject;

using Json = nlohmann::json;

/// Maps originals to their copies while a hierarchy is cloned.
using CloneMap = std::unordered_map<const EngineObject*, EngineObject*>;

/// The state of one load: position for error messages, collected errors, references to resolve at the end.
class LoadContext {
public:
    explicit LoadContext(std::string file = {}) : file(std::move(file)) {}

    std::string file;
    std::string objectPath;
    std::string component;
    std::string field;

    /// Records an error at the current position: "<file>: object '<path>', component '<C>', field '<f>': <what>".
    void Fail(std::string_view what);
    /// Records an error with the expectation and the JSON that did not meet it.
    void Expected(std::string_view expected, const Json& got);
    bool ok() const { return errors.empty(); }
    std::vector<std::string> errors;

    /// An object reference by path ("Level/Tower/Gun") or id ("#gun"), assigned once every object exists.
    /// `assign` gets the object (never null) and returns an error text, empty on success.
    void DeferReference(std::string path, std::function<std::string(GameObject&)> assign);

    struct Deferred {
        std::string path;
        std::function<std::string(GameObject&)> assign;
        std::string file, objectPath, component, field;
    };
    std::vector<Deferred> deferred;

    /// Formats the current position (for errors raised outside Fail).
    std::string Where() const;
};

/// Short description of a JSON value for messages ("the string \"fast\"", "a number", "null").
std::string DescribeJson(const Json& j);

}  // namespace ik
