#pragma once
// Layout adjustments for screens that differ from the reference phone: tall phones switch clips and positions,
// tablets scale elements down, an element shrinks until it fits the canvas, a grid sizes its cells to fill its
// rectangle, and a scroll view's content holds still while its panel animates in.
#include <array>
#include <vector>

#include "engine/core/Maths.h"
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"

namespace ik {

class GridLayoutGroup;
class RectTransform;
class ScrollRect;
class UIAnimationPlayer;

/// On tall phones, plays the "_over" variants of a menu's clips.
class ResponsiveOverYAnim : public Component {
public:
    std::vector<Ref<UIAnimationPlayer>> anims;
    Ref<UIAnimationPlayer> menuAnim;

    void Awake() override;
    static void Declare(Declaration<ResponsiveOverYAnim>& d);
};

/// On tall phones, takes the anchored position of another rectangle.
class ResponsiveOverYPositionRect : public Component {
public:
    Ref<RectTransform> overYRectTransform;

    void Start() override;
    static void Declare(Declaration<ResponsiveOverYPositionRect>& d);
};

/// Shrinks an element step by step until it fits the canvas along one axis.
class ResponsiveScaleFitter : public Component {
public:
    enum class Axis { Vertical = 0, Horizontal = 1 };
    /// Most steps taken: a rectangle that cannot fit stops shrinking before its scale reaches zero.
    static constexpr int kMaxSteps = 10000;

    Ref<RectTransform> mainCanvasRect;
    Ref<RectTransform> currentRect;
    float lowerVector3Scale = 0.01f;
    Vector3 lowerVector3{0.0f};
    Axis axis = Axis::Vertical;

    void Start() override;
    static void Declare(Declaration<ResponsiveScaleFitter>& d);

private:
    float Measure() const;
};

/// On tablets, scales the element down.
class ResponsiveTabletScale : public Component {
public:
    float scale = 0.85f;

    void Start() override;
    static void Declare(Declaration<ResponsiveTabletScale>& d);
};

/// Sizes a grid's cells so that its fixed number of columns (or rows) fills its rectangle.
class AdjustGridLayoutCellSize : public Component {
public:
    enum class ExpandSetting { X = 0, Y = 1 };

    ExpandSetting expandingSetting = ExpandSetting::X;
    Ref<GridLayoutGroup> _gridlayout;
    bool aspectTurn = false;
    float aspectRatio = 1.0f;
    int maxConstraintCount = 0;
    Ref<RectTransform> layoutRect;

    void UpdateCellSize();

    void Start() override;
    static void Declare(Declaration<AdjustGridLayoutCellSize>& d);
};

/// Keeps a scroll view's content in place (and the view still) while the panel around it animates in.
class ScrollContentStabilizer : public Component {
public:
    float uiAnimLength = 0.0f;
    Ref<RectTransform> rect;
    Vector2 defaultPos{0.0f};
    Ref<ScrollRect> scrollRect;

    void Awake() override;
    void OnEnable() override;
    static void Declare(Declaration<ScrollContentStabilizer>& d);
};

template <>
struct EnumNames<ResponsiveScaleFitter::Axis> {
    static constexpr std::array names{"Vertical", "Horizontal"};
};
template <>
struct EnumNames<AdjustGridLayoutCellSize::ExpandSetting> {
    static constexpr std::array names{"X", "Y"};
};

}  // namespace ik
