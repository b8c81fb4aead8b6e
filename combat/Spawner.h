#pragma once
// A spawn point at the foot of a tower wall, with the point at the top of the wall where its enemies stop
// climbing.
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"

namespace ik {

/// One spawn point of a tower side.
class Spawner : public Component {
public:
    /// The point where climbing ends (a child of the spawner); its height decides the climb.
    Transform* GetFinsihPoint() const { return _finishPoint.Get(); }
    /// True for a spawner of the tower's left wall.
    bool IsLeft() const { return _isLeft; }
    /// Puts the finish point at local (0, y, 0).
    void SetFinishPositionHeight(float y);

    /// Scene-file fields.
    static void Declare(Declaration<Spawner>& d);

private:
    bool _isLeft = false;
    Ref<Transform> _finishPoint;
};

}  // namespace ik
