#pragma once
// A level: the scene object that groups what the rest of the game looks up in the world — carts, the hero's
// upgrade areas, the parent of enemies, and the towers, one of which the hero is in.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"

namespace ik {

class InteractionArea;
class ProductCarrier;
class Tower;

/// The level's root component.
class Level : public Component {
public:
    /// The tower the hero is in, or none while the hero is outside every tower.
    Ref<Tower> currentTower;
    /// The tower in which the hero starts.
    Ref<Tower> startTower;

    void Awake() override;
    void Start() override;

    /// The ore carts of the level.
    const std::vector<Ref<ProductCarrier>>& GetCarts() const { return _carts; }
    /// The parent of every created enemy.
    GameObject* GetEnemyParent() const { return _enemyParent.Get(); }
    /// The pay areas that upgrade the hero's stack.
    const std::vector<Ref<InteractionArea>>& GetPlayerUpgrades() const { return _playerUpgrades; }
    /// Destroys the objects of every hero upgrade area still there, last entry first; the list stays.
    void DisablePlayerUpgrades();
    /// The step that needs the hero: a hero at its last stack level gets no upgrade areas. Runs once.
    void OnPlayerReady();

    /// Scene-file fields and operations.
    static void Declare(Declaration<Level>& d);

private:
    std::vector<Ref<ProductCarrier>> _carts;
    std::vector<Ref<InteractionArea>> _playerUpgrades;
    Ref<GameObject> _enemyParent;
    bool _playerReadyDone = false;
};

}  // namespace ik
