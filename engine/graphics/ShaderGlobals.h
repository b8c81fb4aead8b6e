#pragma once
// Values every shader of the windowed build may read by name ("_GLOBALMaskRadius"), set from game code once
// per frame. A value never set reads as 0.
#include <string>
#include <string_view>

#include "engine/core/Maths.h"

namespace ik {

/// The global shader values.
class ShaderGlobals {
public:
    static void SetFloat(std::string_view name, float value);
    static float GetFloat(std::string_view name);
    static void SetVector(std::string_view name, const Vector4& value);
    static Vector4 GetVector(std::string_view name);
    /// Forgets every value (tests).
    static void Clear();
};

}  // namespace ik
