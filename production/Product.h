#pragma once
// A product item: an ore lump, a bullet pack or a money note. Money homes on the hero once told to.
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"
#include "engine/tween/Tween.h"

namespace ik {

class Player;

/// A product item on a producer, a carrier or a character's stack.
class Product : public Component {
public:
    void Update() override;
    void OnDestroy() override;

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
