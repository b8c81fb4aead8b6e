#pragma once
// A staircase bought with iron: paying builds its steps one by one and, when complete, unlocks its tower.
#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"
#include "game/GameManager.h"

namespace ik {

class Tower;

/// A staircase paid with iron in instalments.
class Stair : public Component {
public:
    /// The steps, bottom to top, in building order.
    std::vector<Ref<Transform>> stairs;
    /// The tower this staircase opens.
    Ref<Tower> tower;

    /// The next step to build: the first whose obstacle is still on, or the last when all are built.
    Transform* GetLastStair() const;
    /// Completes the record and unlocks the tower when the whole price has been paid.
    void CheckForUnlock();
    /// The purchase record.
    const GameManager::Purchase& purchase() const { return _purchase; }

    /// Scene-file fields.
    static void Declare(Declaration<Stair>& d);

private:
    int32_t _saveIndex = 0;
    int32_t _price = 0;
    GameManager::Purchase _purchase;
};

}  // namespace ik
