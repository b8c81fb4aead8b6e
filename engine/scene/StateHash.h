#pragma once
// A running hash of a scene's state, fed value by value: numbers by their exact bits, texts and lists with
// their lengths first, so that two different states cannot run together into the same stream of bytes.
// Large shared data (a model's mesh) adds a digest it keeps, instead of all its numbers.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

namespace ik {

/// Collects the bytes of a state and digests them (XXH64).
class StateHash {
public:
    /// Adds the bytes of a plain value (a number, a vector of floats).
    template <class T>
    requires std::is_trivially_copyable_v<T>
    void Add(const T& value) {
        const auto at = _bytes.size();
        _bytes.resize(at + sizeof(T));
        std::memcpy(_bytes.data() + at, &value, sizeof(T));
    }
    /// Adds a text, its length first.
    void AddText(std::string_view text) {
        Add(static_cast<std::uint64_t>(text.size()));
        _bytes.append(text);
    }
    /// Adds a count (of list entries, of fields).
    void AddCount(std::size_t count) { Add(static_cast<std::uint64_t>(count)); }
    /// Adds a JSON value by its kind and contents (numbers by their bits, never printed).
    void AddJson(const nlohmann::json& value);

    /// The digest of everything added so far.
    std::uint64_t Digest() const;
    /// The number of bytes added so far.
    std::size_t size() const { return _bytes.size(); }

private:
    std::string _bytes;
};

}  // namespace ik
