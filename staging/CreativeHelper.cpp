/*
 * Start puts the helper into its waiting state, and MoveToStartPosition later runs one tween whose
 * callbacks start the run, turn the helper and hand over to InitHelper. The tween moves this
 * component's own transform, so the Helper has to sit on the same object; without one, nothing
 * moves.
 */
#include "staging/CreativeHelper.h"

#include <algorithm>

#include "characters/Helper.h"
#include "combat/Tower.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "production/AddHelper.h"

namespace ik {

void CreativeHelper::Start() {
    _helper = GetComponent<Helper>();
    if (Helper* h = _helper.Get()) {
        h->SetState(Character::PlayerStates::Terrified);
        h->ClosePickaxe(true);
        if (Tower* tower = _tower.Get()) tower->AddCharacter(h);
    }
    if (AddHelper* station = _addHelper.Get()) {
        if (Transform* model = station->GetModel()) model->gameObject().SetActive(false);
    }
}

void CreativeHelper::OnDestroy() { _move.Kill(); }

Helper* CreativeHelper::helper() const { return _helper.Get(); }

void CreativeHelper::MoveToStartPosition() {
    Helper* h = _helper.Get();
    AddHelper* station = _addHelper.Get();
    Transform* target = station ? station->GetStartPosition() : nullptr;
    // A call during the run is ignored, so the caller may ask repeatedly without restarting it.
    if (!h || !target || _move.IsActive()) return;
    const Vector3 to = target->position();
    const float distance = Distance(transform().position(), to);
    // The floor avoids a division by zero; 12 units at speed 4 take 3 s.
    const float speed = std::max(h->GetRunSpeed(), 0.01f);
    Ref<CreativeHelper> self(this);
    _move =
        Tween::Move(transform(), to, distance / speed)
            .OnStart([self] {
                if (CreativeHelper* c = self.Get(); c && c->_helper) c->_helper->SetState(Character::PlayerStates::Run);
            })
            .OnUpdate([self] {
                CreativeHelper* c = self.Get();
                Helper* helper = c ? c->_helper.Get() : nullptr;
                AddHelper* s = c ? c->_addHelper.Get() : nullptr;
                Transform* goal = s ? s->GetStartPosition() : nullptr;
                if (!helper || !goal) return;
                Vector3 look = goal->position() - c->transform().position();
                // Next to the goal the direction is too short to normalise, so the last heading
                // stays.
                if (Magnitude(look) < 1e-4f) return;
                // Covers a share of the remaining turn in each frame: rotation speed 10 and a
                // frame of 0.02 s give 0.2, so the turn slows as it closes in.
                c->transform().SetRotation(Lerp(c->transform().rotation(), LookRotation(Normalized(look)),
                                                helper->GetRotationSpeed() * Time::deltaTime()));
            })
            .OnComplete([self] {
                CreativeHelper* c = self.Get();
                Helper* helper = c ? c->_helper.Get() : nullptr;
                AddHelper* s = c ? c->_addHelper.Get() : nullptr;
                if (!helper || !s) return;
                // Idle ends the run before InitHelper, so a state set there is not overwritten.
                helper->SetState(Character::PlayerStates::Idle);
                helper->InitHelper(s->GetTask(), s->GetMain(), s->GetTarget(), c->_tower.Get(), s->GetStartPosition());
            });
}

void CreativeHelper::Declare(Declaration<CreativeHelper>& d) {
    d.Field("addHelper", &CreativeHelper::_addHelper)
        .Field("tower", &CreativeHelper::_tower)
        .Operation("MoveToStartPosition", &CreativeHelper::MoveToStartPosition);
}

}  // namespace ik
