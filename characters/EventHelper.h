#pragma once
// Sits on an animated model beside its animator and forwards the named events of the clips to the character
// or the enemy the model belongs to: the hero's shots, an enemy's punch and its search for a victim, the grip
// of a mounted gun and of a cart.
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"

namespace ik {

class Character;
class Enemy;

/// The animation-event forwarder; one of its two owners is set.
class EventHelper : public Component {
public:
    /// "StartToAttack": the enemy steps in and starts hunting.
    void StartToAttack();
    /// "FistAttack": the enemy's punch lands.
    void FistAttack();
    /// "MountedGunStarted": the character grips the gun.
    void MountedGunStarted();
    /// "CartRideStarted": the cart is attached.
    void CartRideStarted();
    /// "GunShootNormal" and "GunShootDown": one bullet of the hero from the normal or the downward muzzle.
    void GunShootNormal();
    void GunShootDown();

    Character* character() const;
    Enemy* enemy() const;

    /// Scene-file fields and the six events.
    static void Declare(Declaration<EventHelper>& d);

private:
    Ref<Character> _character;
    Ref<Enemy> _enemy;
};

}  // namespace ik
