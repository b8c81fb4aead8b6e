/*
 * Holds one set of screen facts for the whole process, which the setters change and Reset
 * restores.
 */
#include "engine/graphics/Screen.h"

#include <algorithm>

namespace ik {
namespace {
struct ScreenState {
    int width = 1080;
    int height = 1920;
    float dpi = 420.0f;
};
ScreenState& State() {
    static ScreenState state;
    return state;
}
}  // namespace

int Screen::width() { return State().width; }
int Screen::height() { return State().height; }
float Screen::dpi() { return State().dpi; }

void Screen::SetSize(int width, int height) {
    // A size of at least 1 keeps ratios such as width / height from dividing by zero.
    State().width = std::max(1, width);
    State().height = std::max(1, height);
}

void Screen::SetDpi(float dpi) { State().dpi = std::max(0.0f, dpi); }

void Screen::Reset() { State() = ScreenState{}; }

}  // namespace ik
