/*
 * Looks up a key's name by its number in the name table.
 */
#include "engine/input/KeyCode.h"

namespace ik {

std::string_view KeyName(KeyCode key) {
    auto i = static_cast<std::size_t>(key);
    return i < EnumNames<KeyCode>::names.size() ? EnumNames<KeyCode>::names[i] : "None";
}

}  // namespace ik
