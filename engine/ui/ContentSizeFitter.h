#pragma once
// Sizes its own rectangle to what its content asks for: the grid, text or image on the same object gives a
// preferred and a minimum size; each axis can follow one of them or be left alone.
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"
#include "engine/ui/UiLayout.h"

namespace ik {

/// Resizes its rectangle to its content.
class ContentSizeFitter : public Component {
public:
    /// What an axis follows.
    enum class FitMode { Unconstrained, MinSize, PreferredSize };

    FitMode horizontalFit() const { return _horizontalFit; }
    void SetHorizontalFit(FitMode m) {
        _horizontalFit = m;
        UiLayout::MarkDirty();
    }
    FitMode verticalFit() const { return _verticalFit; }
    void SetVerticalFit(FitMode m) {
        _verticalFit = m;
        UiLayout::MarkDirty();
    }

    /// The content's preferred size (0 where there is no content).
    Vector2 ContentPreferredSize() const;
    /// The content's minimum size.
    Vector2 ContentMinSize() const;
    /// Applies the horizontal fit now.
    void SetLayoutHorizontal();
    /// Applies the vertical fit now.
    void SetLayoutVertical();
    /// Applies both.
    void Fit() {
        SetLayoutHorizontal();
        SetLayoutVertical();
    }

    static void Declare(Declaration<ContentSizeFitter>& d);

private:
    void FitAxis(int axis, FitMode mode);
    FitMode _horizontalFit = FitMode::Unconstrained;
    FitMode _verticalFit = FitMode::Unconstrained;
};

template <>
struct EnumNames<ContentSizeFitter::FitMode> {
    static constexpr std::array names{"Unconstrained", "MinSize", "PreferredSize"};
};

}  // namespace ik
