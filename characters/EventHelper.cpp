/*
 * Forwards each animation event to the matching call on the character or enemy it refers to. The
 * owner is resolved anew at each event, and an event whose owner is null does nothing. The two
 * shot events also need a player component on the character's object, so for other characters they
 * are ignored.
 */
#include "characters/EventHelper.h"

#include "characters/Character.h"
#include "characters/Player.h"
#include "combat/Enemy.h"
#include "engine/scene/GameObject.h"

namespace ik {
namespace {
// Asks the character's game object for a player, so the result is null both for no character and
// for one that is not the hero.
Player* HeroOf(Character* character) { return character ? character->gameObject().GetComponent<Player>() : nullptr; }
}  // namespace

Character* EventHelper::character() const { return _character.Get(); }
Enemy* EventHelper::enemy() const { return _enemy.Get(); }

void EventHelper::StartToAttack() {
    if (Enemy* e = _enemy.Get()) e->StartToFindCharacter();
}

void EventHelper::FistAttack() {
    if (Enemy* e = _enemy.Get()) e->Attack();
}

void EventHelper::MountedGunStarted() {
    if (Character* c = _character.Get()) c->SetMountedGun();
}

void EventHelper::CartRideStarted() {
    if (Character* c = _character.Get()) c->SetCart();
}

void EventHelper::GunShootNormal() {
    if (Player* hero = HeroOf(_character.Get())) hero->StartShoot(true);
}

void EventHelper::GunShootDown() {
    if (Player* hero = HeroOf(_character.Get())) hero->StartShoot(false);
}

void EventHelper::Declare(Declaration<EventHelper>& d) {
    d.Field("_character", &EventHelper::_character)
        .Field("_enemy", &EventHelper::_enemy)
        .Operation("StartToAttack", &EventHelper::StartToAttack)
        .Operation("FistAttack", &EventHelper::FistAttack)
        .Operation("MountedGunStarted", &EventHelper::MountedGunStarted)
        .Operation("CartRideStarted", &EventHelper::CartRideStarted)
        .Operation("GunShootNormal", &EventHelper::GunShootNormal)
        .Operation("GunShootDown", &EventHelper::GunShootDown);
}

}  // namespace ik
