#pragma once
// Keyboard keys and mouse buttons by name, numbered 0, 1, 2... so that scene files can name them.
#include <array>
#include <string_view>

#include "engine/scene/FieldCodec.h"

namespace ik {

/// A key or mouse button.
// clang-format off
enum class KeyCode {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Return, Escape, Backspace, Tab,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Mouse0, Mouse1, Mouse2,
    Count
};
// clang-format on

// clang-format off
template <>
struct EnumNames<KeyCode> {
    static constexpr std::array names{
        "None", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S",
        "T", "U", "V", "W", "X", "Y", "Z", "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5",
        "Alpha6", "Alpha7", "Alpha8", "Alpha9", "Space", "Return", "Escape", "Backspace", "Tab", "LeftShift",
        "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt", "UpArrow", "DownArrow",
        "LeftArrow", "RightArrow", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
        "Mouse0", "Mouse1", "Mouse2"};
};
// clang-format on
static_assert(EnumNames<KeyCode>::names.size() == static_cast<std::size_t>(KeyCode::Count));

/// The name of a key ("LeftArrow"), or "None" for values out of range.
std::string_view KeyName(KeyCode key);

}  // namespace ik
