#pragma once
// The level in play as the characters, carriers, stations and staircases see it: the hero, the tower he is in,
// the ore carts, the level object and the staging switch. The game manager provides it while it is in the scene.
#include <vector>

#include "engine/scene/Object.h"
#include "gamecore/Provided.h"

namespace ik {

class Player;
class ProductCarrier;
class Tower;
class Transform;

/// The hero and the level around him.
class LevelInPlay : public Provided<LevelInPlay> {
public:
    /// The hero, or null.
    virtual Player* hero() const = 0;
    /// The tower the hero is in (the level's `currentTower`), or null.
    virtual Tower* CurrentTower() const = 0;
    /// Makes a tower (or none) the level's current tower: the hero walked through a tower door.
    virtual void SetCurrentTower(Tower* tower) = 0;
    /// The tower the hero starts in (the level's `startTower`), or null.
    virtual Tower* StartTower() const = 0;
    /// The parent of created enemies, or null.
    virtual Transform* EnemyParent() const = 0;
    /// True once the tutorial has no step left (or there is no tutorial): the start tower's enemies may come.
    virtual bool AllTutorialsDone() const = 0;
    /// The level's ore carts, or null without a level.
    virtual const std::vector<Ref<ProductCarrier>>* Carts() const = 0;
    /// The level object's transform (the parent of created helpers), or null without a level.
    virtual Transform* LevelTransform() const = 0;
    /// The staging switch: faster shooting animations, no tower opening on paid stairs, no phase enemies.
    virtual bool isCreative() const = 0;
    /// Puts the hero back at the current tower's start point (after a respawn).
    virtual void ResetHero() = 0;

protected:
    ~LevelInPlay() = default;
};

}  // namespace ik
