#pragma once
// A helper that waits terrified in its tower while enemies are about, and runs to its station's start point
// and takes up the station's task once the tower has been cleared (the tower's staging check calls
// MoveToStartPosition).
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"
#include "engine/tween/Tween.h"

namespace ik {

class AddHelper;
class Helper;
class Tower;

/// The staging side of a helper worker placed in a tower.
class CreativeHelper : public Component {
public:
    /// Terrified, pickaxe hidden, listed by its tower; the station's model is hidden.
    void Start() override;
    void OnDestroy() override;
    /// Runs to the station's start point, turning towards it, then starts the station's task.
    void MoveToStartPosition();

    Helper* helper() const;
    bool isMoving() const { return _move.IsActive(); }

    /// Scene-file fields and operations.
    static void Declare(Declaration<CreativeHelper>& d);

private:
    Ref<AddHelper> _addHelper;
    Ref<Tower> _tower;
    Ref<Helper> _helper;
    Tween _move;
};

}  // namespace ik
