#pragma once
// One step of a staircase: a mesh with two material slots and a navigation obstacle that stays on while the
// step is not built yet, and a marker where the next step begins.
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"
#include "engine/tween/Tween.h"

namespace ik {

class MeshRenderer;
class NavMeshObstacle;

/// A single step; an enabled obstacle means the step is not built.
class StairSingle : public Component {
public:
    void OnDestroy() override;

    /// Switches the obstacle off at once.
    void DisableNavMeshObstacle();
    /// Switches the obstacle off 0.25 s after `delay` seconds.
    void DisableNavMeshObstacle(float delay);
    /// The obstacle, or null.
    NavMeshObstacle* GetNavMeshObstacle() const;
    /// The mesh, or null.
    MeshRenderer* GetMeshRenderer() const;
    /// Where the next step begins, relative to this step's origin, or null.
    Transform* GetNext() const { return _next.Get(); }
    /// True while the step is not built (its obstacle is on).
    bool IsBlocking() const;

    /// Scene-file fields.
    static void Declare(Declaration<StairSingle>& d);

private:
    Ref<NavMeshObstacle> _navMeshObstacle;
    Ref<MeshRenderer> _mesh;
    Ref<Transform> _next;
    float _timer = 0.0f;
    Tween _timerTween;
};

}  // namespace ik
