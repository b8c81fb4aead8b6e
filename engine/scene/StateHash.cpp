/*
 * Flattens JSON values into the byte buffer that the header's Add calls also fill, then hashes
 * that buffer in one pass, so the digest depends on the order of the calls.
 */
#include "engine/scene/StateHash.h"

#include <xxhash.h>

namespace ik {

void StateHash::AddJson(const nlohmann::json& value) {
    using Kind = nlohmann::json::value_t;
    const Kind kind = value.type();
    // The kind goes in first, so an integer 1, an unsigned 1 and a float 1.0 give three different
    // streams, and a null still leaves one byte.
    Add(static_cast<std::uint8_t>(kind));
    switch (kind) {
        case Kind::null:
        case Kind::discarded:
            break;
        case Kind::boolean:
            Add(static_cast<std::uint8_t>(value.get<bool>() ? 1 : 0));
            break;
        case Kind::number_integer:
            Add(value.get<std::int64_t>());
            break;
        case Kind::number_unsigned:
            Add(value.get<std::uint64_t>());
            break;
        case Kind::number_float:
            Add(value.get<double>());
            break;
        case Kind::string:
            AddText(value.get_ref<const std::string&>());
            break;
        case Kind::array:
            AddCount(value.size());
            for (const auto& item : value) AddJson(item);
            break;
        case Kind::object:
            AddCount(value.size());
            // nlohmann's default object iterates in key order, so the order in which keys were
            // inserted does not change the digest.
            for (auto it = value.begin(); it != value.end(); ++it) {
                AddText(it.key());
                AddJson(it.value());
            }
            break;
        case Kind::binary: {
            const auto& bytes = value.get_binary();
            AddCount(bytes.size());
            _bytes.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            break;
        }
    }
}

std::uint64_t StateHash::Digest() const { return XXH64(_bytes.data(), _bytes.size(), 0); }

}  // namespace ik
