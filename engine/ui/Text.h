#pragma once
// A text label: a string drawn in its rectangle at a font size, placed by its alignment. Text is measured by
// a measurer the windowed build installs from the font it draws with; headless runs use a fixed estimate
// (each character half the font size wide, lines 1.2 font sizes apart), so layouts computed headless are
// close to, not equal to, the drawn ones.
#include <functional>
#include <string>
#include <string_view>

#include "engine/ui/Graphic.h"
#include "engine/ui/UiLayout.h"

namespace ik {

/// Where text sits in its rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
template <>
struct EnumNames<TextAnchor> {
    static constexpr std::array names{"UpperLeft",   "UpperCenter", "UpperRight",  "MiddleLeft", "MiddleCenter",
                                      "MiddleRight", "LowerLeft",   "LowerCenter", "LowerRight"};
};

/// A text label.
class Text : public Graphic {
public:
    /// Measures a string at a font size: width and height in canvas units.
    using Measurer = std::function<Vector2(std::string_view text, float fontSize)>;

    const std::string& text() const { return _text; }
    void SetText(std::string text) {
        if (text == _text) return;
        _text = std::move(text);
        UiLayout::MarkDirty();
    }
    float fontSize() const { return _fontSize; }
    void SetFontSize(float size) {
        _fontSize = size;
        UiLayout::MarkDirty();
    }
    TextAnchor alignment() const { return _alignment; }
    void SetAlignment(TextAnchor a) { _alignment = a; }

    /// The size the text needs at its font size.
    Vector2 preferredSize() const;
    /// Where in the rectangle the text's block starts (lower-left corner, element space), given its size.
    Vector2 BlockOrigin(const Vector2& blockSize) const;

    /// Installs the measurer (an empty function restores the headless estimate).
    static void SetMeasurer(Measurer measurer);
    /// Measures with the installed measurer.
    static Vector2 Measure(std::string_view text, float fontSize);

    /// Text draws no triangles of its own; the renderer draws its glyphs.
    void PopulateMesh(UiMesh&) const override {}

    static void Declare(Declaration<Text>& d);

private:
    std::string _text;
    float _fontSize = 32.0f;
    TextAnchor _alignment = TextAnchor::MiddleCenter;
};

}  // namespace ik
