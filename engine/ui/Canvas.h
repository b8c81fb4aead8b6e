#pragma once
// The root of a tree of interface elements. A screen-overlay canvas covers the screen in pixels divided by
// its scale factor, and its world space is the screen itself (x, y in pixels from the bottom-left corner, z
// 0), drawn over everything. A screen-camera canvas covers the view of a camera at `planeDistance` in front
// of it. A world canvas sits in the scene like any object, with the size its rectangle gives it.
//
// With ScaleWithScreenSize the scale factor follows the screen: the reference resolution is fitted to the
// screen's width (matchWidthOrHeight 0), height (1) or a blend in between, so a layout made for one phone
// keeps its proportions on another.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/graphics/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"

namespace ik {

class Graphic;
class RectTransform;

/// How a canvas is placed.
enum class CanvasRenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };
template <>
struct EnumNames<CanvasRenderMode> {
    static constexpr std::array names{"ScreenSpaceOverlay", "ScreenSpaceCamera", "WorldSpace"};
};

/// Whether a canvas's elements take pointer hits.
enum class CanvasPointerHits {
    Auto,  ///< screen canvases take them; world canvases (labels over the level) let them through
    On,
    Off,
};
template <>
struct EnumNames<CanvasPointerHits> {
    static constexpr std::array names{"Auto", "On", "Off"};
};

/// How a screen canvas's scale factor is chosen.
enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };
template <>
struct EnumNames<CanvasScaleMode> {
    static constexpr std::array names{"ConstantPixelSize", "ScaleWithScreenSize"};
};

/// The root of interface elements.
class Canvas : public Component {
public:
    CanvasRenderMode renderMode() const { return _renderMode; }
    void SetRenderMode(CanvasRenderMode mode);
    /// Draw order among canvases of the same kind: higher draws later, on top.
    int sortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }
    /// The camera of a screen-camera or world canvas (the main camera when unset).
    Camera* worldCamera() const { return _worldCamera.Get(); }
    void SetWorldCamera(Camera* camera) { _worldCamera = camera; }
    /// Distance in front of the camera of a screen-camera canvas.
    float planeDistance() const { return _planeDistance; }
    void SetPlaneDistance(float d) { _planeDistance = d; }
    CanvasScaleMode scaleMode() const { return _scaleMode; }
    void SetScaleMode(CanvasScaleMode mode) { _scaleMode = mode; }
    /// The scale factor used with ConstantPixelSize.
    float scaleFactor() const { return _scaleFactor; }
    void SetScaleFactor(float f) { _scaleFactor = f; }
    const Vector2& referenceResolution() const { return _referenceResolution; }
    void SetReferenceResolution(const Vector2& r) { _referenceResolution = r; }
    float matchWidthOrHeight() const { return _matchWidthOrHeight; }
    void SetMatchWidthOrHeight(float m) { _matchWidthOrHeight = m; }
    /// Whether pointer presses can land on this canvas's elements. By default world canvases let them
    /// through, so that a press on a price label or a ring over the level still reaches the joystick.
    bool acceptsPointers() const;
    CanvasPointerHits pointerHits() const { return _pointerHits; }
    void SetPointerHits(CanvasPointerHits hits) { _pointerHits = hits; }

    /// Screen pixels per canvas unit (1 for world canvases).
    float effectiveScaleFactor() const;
    /// The camera that sees this canvas: none for overlays, else worldCamera or the main camera.
    Camera* eventCamera() const;
    /// True when no canvas sits above this one.
    bool isRootCanvas() const;
    /// The top-most canvas above (or this one).
    Canvas& rootCanvas();
    /// The canvas's own rectangle.
    RectTransform& rectTransform() const;

    /// Places a screen canvas over the screen or the camera's view (world canvases stay where they are); done
    /// when the canvas wakes and at the start of every frame.
    void Place();
    /// The graphics below this canvas that are drawn, in draw order (hierarchy order: later is on top).
    std::vector<Graphic*> Graphics() const;

    /// Every active and enabled canvas, in the order they were enabled.
    static const std::vector<Canvas*>& enabledCanvases();
    /// The root canvases of a scene in draw order: world and screen-camera canvases first (by sorting
    /// order, then farthest first), then overlays by sorting order; ties keep the order they were enabled.
    static std::vector<Canvas*> RootCanvasesInDrawOrder(const Scene& scene);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Declare(Declaration<Canvas>& d);

private:
    friend class UiLayout;
    /// The revisions a layout pass of this canvas saw (structure, rectangle geometry, content).
    using LayoutKey = std::array<std::uint64_t, 3>;
    LayoutKey _laidOutAt{};
    mutable bool _isRoot = true;
    mutable std::uint64_t _rootSeenAt = 0;
    CanvasRenderMode _renderMode = CanvasRenderMode::ScreenSpaceOverlay;
    int _sortingOrder = 0;
    Ref<Camera> _worldCamera;
    float _planeDistance = 100.0f;
    CanvasScaleMode _scaleMode = CanvasScaleMode::ConstantPixelSize;
    float _scaleFactor = 1.0f;
    Vector2 _referenceResolution{1080.0f, 1920.0f};
    float _matchWidthOrHeight = 0.0f;
    CanvasPointerHits _pointerHits = CanvasPointerHits::Auto;
    bool _placed = false;
    Vector3 _unplacedPosition{0.0f};
    Quaternion _unplacedRotation = QuaternionIdentity();
    Vector3 _unplacedScale{1.0f};
};

}  // namespace ik
