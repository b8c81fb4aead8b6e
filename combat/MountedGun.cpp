#include "combat/MountedGun.h"

#include "characters/Character.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "production/ProductCarrier.h"

namespace ik {

void MountedGun::Start() {
    if (Transform* seat = _model.Get()) {
        _seatStartPosition = seat->localPosition();
        _seatStartRotation = seat->localRotation();
    }
    if (Transform* handle = _joystick.Get()) {
        _joystickStartPosition = handle->localPosition();
        _joystickStartRotation = handle->localRotation();
    }
}

void MountedGun::SetCanShoot(bool state, Character* character) {
    _canShoot = state;
    user = character;
}

void MountedGun::GiveBackModels() {
    Transform* seat = _model.Get();
    if (seat) {
        seat->SetParent(&transform(), true);
        seat->SetLocalPosition(_seatStartPosition);
        seat->SetLocalRotation(_seatStartRotation);
    }
    if (Transform* handle = _joystick.Get()) {
        if (seat) handle->SetParent(seat, true);
        handle->SetLocalPosition(_joystickStartPosition);
        handle->SetLocalRotation(_joystickStartRotation);
    }
}

void MountedGun::StopMountedGun() {
    if (Character* character = user.Get()) character->SetAnimationSpeed(0.0f);
}

void MountedGun::OpenNeedAmmo() {
    if (GameObject* sign = _needAmmoText.Get(); sign && !sign->activeSelf()) sign->SetActive(true);
}

void MountedGun::CloseNeedAmmo() {
    if (GameObject* sign = _needAmmoText.Get(); sign && sign->activeSelf()) sign->SetActive(false);
}

ProductCarrier* MountedGun::GetProductCarrier() const { return _productCarrier.Get(); }
ProductCarrier* MountedGun::GetMoneyCarrier() const { return _moneyCarrier.Get(); }

void MountedGun::Declare(Declaration<MountedGun>& d) {
    d.Field("_usePoint", &MountedGun::_usePoint)
        .Field("_model", &MountedGun::_model)
        .Field("_joystick", &MountedGun::_joystick)
        .Field("_productCarrier", &MountedGun::_productCarrier)
        .Field("_moneyCarrier", &MountedGun::_moneyCarrier)
        .Field("_needAmmoText", &MountedGun::_needAmmoText);
}

}  // namespace ik
