#pragma once
// Numbers are written and read the same way on every device: before the first scene the process switches to
// the classic "C" locale, so "." is the decimal point and there is no digit grouping, whatever the user's
// language.
namespace ik {

/// The invariant number culture.
class FixCultureRuntime {
public:
    /// Installs the classic locale for C and C++ formatting and parsing; safe to call again.
    static void FixCulture();
};

}  // namespace ik
