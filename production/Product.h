#pragma once
// A product item: an ore lump, a bullet pack or a money note. Money homes on the hero once told to.
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"
#include "engine/tween/Tween.h"
#include "foundation/TemplatePool.h"

namespace ik {

class Player;

/// A product item on a producer, a carrier or a character's stack. Money notes come from the template pool
/// and go back to it when they are spent.
class Product : public Component, public Reusable {
public:
    void Update() override;
    void OnDestroy() override;
    /// Back to a new item: homing on nobody, no shrink started.
    void OnReuse() override;

    /// Makes the item home on `player`; it credits one money note when it arrives.
    void MoveToPlayer(Player* player);
    /// True while the item homes on a hero.
    bool movingToPlayer() const { return _canMoveToPlayer; }

    /// Scene-file fields.
    static void Declare(Declaration<Product>& d);

protected:
    bool _canMoveToPlayer = false;
    Ref<Player> _player;
    float _speed = 5.0f;
    Tween _scaleTween;
};

}  // namespace ik
