/*
 * Sets the C and C++ locales; streams created earlier keep theirs.
 */
#include "foundation/FixCultureRuntime.h"

#include <clocale>
#include <locale>

namespace ik {

void FixCultureRuntime::FixCulture() {
    std::setlocale(LC_ALL, "C");
    std::locale::global(std::locale::classic());
}

}  // namespace ik
