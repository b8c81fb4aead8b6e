/*
 * Measures text and places its block inside the label's rectangle. One measurer is shared by all
 * labels; while it is empty, the estimate stands in for it.
 */
#include "engine/ui/Text.h"

#include <algorithm>

#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayout.h"

namespace ik {
namespace {
Text::Measurer& CurrentMeasurer() {
    // Built on first use, so a call made during static initialisation still finds it ready.
    static Text::Measurer measurer;
    return measurer;
}

// Counts code points, not bytes, so that accented and non-Latin text measures by its characters.
Vector2 Estimate(std::string_view text, float fontSize) {
    // Lines start at one, so empty text is still a line high. "ab\nabcd" at size 10 gives 4
    // characters and 2 lines: 20 wide, 24 high.
    std::size_t lines = 1, longest = 0, current = 0;
    for (unsigned char c : text) {
        if (c == '\n') {
            ++lines;
            longest = std::max(longest, current);
            current = 0;
        } else if ((c & 0xC0) != 0x80) {
            ++current;
        }
    }
    // The last line has no newline after it to trigger the comparison.
    longest = std::max(longest, current);
    return {static_cast<float>(longest) * fontSize * 0.5f, static_cast<float>(lines) * fontSize * 1.2f};
}
}  // namespace

void Text::SetMeasurer(Measurer measurer) {
    CurrentMeasurer() = std::move(measurer);
    // Sizes taken with the old measurer may no longer hold.
    UiLayout::MarkDirty();
}

Vector2 Text::Measure(std::string_view text, float fontSize) {
    const Measurer& m = CurrentMeasurer();
    return m ? m(text, fontSize) : Estimate(text, fontSize);
}

Vector2 Text::preferredSize() const { return Measure(_text, _fontSize); }

Vector2 Text::BlockOrigin(const Vector2& blockSize) const {
    const Rect r = rectTransform().rect();
    // Relies on the enum's order, three to a row. `MiddleRight` is 5, so column 2 and row 1: all
    // the spare width goes on the left and half the spare height below. Rows count downwards while
    // y grows upwards, hence `2 - row`.
    const int column = static_cast<int>(_alignment) % 3;  // left, centre, right
    const int row = static_cast<int>(_alignment) / 3;     // upper, middle, lower
    const float x = r.x + (r.width - blockSize.x) * 0.5f * static_cast<float>(column);
    const float y = r.y + (r.height - blockSize.y) * 0.5f * static_cast<float>(2 - row);
    return {x, y};
}

void Text::Declare(Declaration<Text>& d) {
    d.Inherit<Graphic>()
        .Field("text", &Text::_text)
        .Field("fontSize", &Text::_fontSize)
        .Field("alignment", &Text::_alignment);
}

}  // namespace ik
