#pragma once
// The platform's on-screen joystick. It is hidden until a finger presses inside its area (and not on an
// interface element); it then appears centred where the finger went down. The finger's offset from that
// centre, divided by the handle range (radius x handleRange, in pixels), gives the horizontal and vertical
// axes, limited to length 1; offsets shorter than the dead zone read as 0. A finger that holds it when it is
// switched off holds it again, from the same centre, when it is switched back on while that finger is down. When no
// finger holds it, WASD and the arrow keys push it to full deflection (diagonals have length 1 too). Screen facts
// decide the size: the radius is a fraction of the screen's shorter side.
#include <cstdint>

#include "engine/core/Maths.h"
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"

namespace ik {

/// A joystick drawn where the finger presses; reads -1..1 on two axes.
class OnScreenJoystick : public Component {
public:
    /// Deflections shorter than this fraction of the full range read as 0.
    float deadZone = 0.1f;
    /// Radius of the drawn base, as a fraction of the screen's shorter side.
    float radius = 0.12f;
    /// How far the handle travels, in base radii; a finger at that distance gives full deflection.
    float handleRange = 1.0f;
    /// The part of the screen where a press starts the joystick (viewport units, 0..1).
    Vector2 areaMin{0.0f, 0.0f};
    Vector2 areaMax{1.0f, 1.0f};
    /// Whether WASD and the arrow keys drive it.
    bool keyboard = true;
    /// Whether the base stays drawn at `restPosition` (viewport units) while no finger holds it.
    bool alwaysVisible = false;
    Vector2 restPosition{0.5f, 0.2f};

    /// Horizontal axis, -1 (left) .. 1 (right).
    float Horizontal();
    /// Vertical axis, -1 (down) .. 1 (up).
    float Vertical();
    /// Both axes.
    Vector2 Direction();

    /// True while a finger holds it.
    bool held();
    /// The finger holding it, or -1.
    int fingerId() const { return _finger; }
    /// Whether it is drawn this frame.
    bool visible();
    /// Centre of the base in screen pixels.
    Vector2 center();
    /// Centre of the handle in screen pixels.
    Vector2 handlePosition();
    /// Base radius in pixels.
    float radiusPixels() const;

    /// Brings the state up to date with this frame's input (done at most once per input frame).
    void Refresh();

    /// Every active and enabled joystick, in the order they were enabled.
    static const std::vector<OnScreenJoystick*>& enabledJoysticks();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override { Refresh(); }

    static void Declare(Declaration<OnScreenJoystick>& d);

private:
    void Release();
    void Deflect(const Vector2& fingerPosition);

    int _finger = -1;
    Vector2 _center{0.0f};
    int _resumeFinger = -1;  // the finger that held it when it was switched off
    Vector2 _resumeCenter{0.0f};
    Vector2 _input{0.0f};
    std::uint64_t _refreshedFrame = 0;
    bool _refreshedOnce = false;
};

}  // namespace ik
