/*
 * Derives the pose of a limbed figure afresh each frame from the state name and clock of animator
 * layer 0. LateUpdate picks one branch by state, and each branch writes both arms and both legs,
 * so no limb keeps an angle from the state before. Body pitch and lift are collected on the way
 * and written once at the end. Nothing is remembered between frames.
 */
#include "combat/EnemyPose.h"

#include <cmath>
#include <numbers>

#include "engine/anim/Animator.h"
#include "engine/core/Maths.h"
#include "engine/scene/Transform.h"

namespace ik {
namespace {

// Replaces the pivot's whole local rotation, so yaw is set to zero as well. An unset pivot is
// skipped, which lets a figure lack some limbs.
void Swing(const Ref<Transform>& pivot, float pitch, float roll = 0.0f) {
    if (Transform* t = pivot.Get()) t->SetLocalRotation(Euler(pitch, 0.0f, roll));
}

}  // namespace

void EnemyPose::LateUpdate() {
    Animator* animator = _animator.Get();
    // Without a layer there is no state to read, so the figure keeps the pose it has.
    if (!animator || animator->layerCount() == 0) return;
    const std::string_view state = animator->GetCurrentStateName(0);
    const float time = animator->GetCurrentStateTime(0);
    // One swing per pass of the clip (times the stride), so a looping clip wraps without a jump.
    const float phase = std::sin(animator->GetNormalizedTime(0) * 2.0f * std::numbers::pi_v<float> * _stride);
    float bodyPitch = 0.0f;
    float lift = 0.0f;
    if (state == "Climb") {
        // Hand over hand up the wall, knees pushing in turn.
        Swing(_leftArm, -150.0f + 25.0f * phase);
        Swing(_rightArm, -150.0f - 25.0f * phase);
        Swing(_leftLeg, -30.0f - 25.0f * phase);
        Swing(_rightLeg, -30.0f + 25.0f * phase);
        bodyPitch = -10.0f;
    } else if (state == "Run" || state == "Walk") {
        // At phase 1 a runner has its left arm at 45 and its left leg at -45, with the right side
        // mirrored, so each arm moves with the opposite leg.
        const float reach = state == "Run" ? 45.0f : 25.0f;
        Swing(_leftArm, reach * phase);
        Swing(_rightArm, -reach * phase);
        Swing(_leftLeg, -reach * phase);
        Swing(_rightLeg, reach * phase);
        bodyPitch = state == "Run" ? 12.0f : 4.0f;
        // The absolute value lifts the body twice per swing, once for each step, up to 0.06.
        lift = 0.06f * std::abs(phase);
    } else if (state == "FistAttack") {
        // The right fist drives forward at the punch's event and draws back for the next one.
        const float clip = animator->GetNormalizedTime(0);
        // A bell curve over the fraction of the current pass: 1 at 0.45, about 0.37 at 0.33 or
        // 0.57. The arm thus goes from about -20 to -95 and back without a jump.
        const float punch = std::exp(-std::pow((clip - std::floor(clip) - 0.45f) / 0.12f, 2.0f));
        Swing(_rightArm, -20.0f - 75.0f * punch);
        Swing(_leftArm, -60.0f, -10.0f);
        Swing(_leftLeg, -10.0f);
        Swing(_rightLeg, 10.0f);
        bodyPitch = 10.0f * punch;
    } else if (state == "StandUp") {
        Swing(_leftArm, -90.0f);
        Swing(_rightArm, -90.0f);
        Swing(_leftLeg, 0.0f);
        Swing(_rightLeg, 0.0f);
    } else if (state == "Die" || state == "Fall") {
        // Halfway, at 0.3, the body is at -45 and the arms are at -85; from 0.6 on the clamp holds
        // the figure flat.
        const float fall = Clamp01(time / 0.6f);
        Swing(_leftArm, -170.0f * fall, -20.0f * fall);
        Swing(_rightArm, -170.0f * fall, 20.0f * fall);
        Swing(_leftLeg, 0.0f);
        Swing(_rightLeg, 0.0f);
        bodyPitch = -90.0f * fall;
    } else {
        Swing(_leftArm, 5.0f * phase, -5.0f);
        Swing(_rightArm, -5.0f * phase, 5.0f);
        Swing(_leftLeg, 0.0f);
        Swing(_rightLeg, 0.0f);
    }
    // Written in every state, so the zero defaults stand the body upright again after a run or a
    // punch.
    if (Transform* body = _body.Get()) {
        body->SetLocalRotation(Euler(bodyPitch, 0.0f, 0.0f));
        body->SetLocalPosition(Vector3(0.0f, lift, 0.0f));
    }
}

void EnemyPose::Declare(Declaration<EnemyPose>& d) {
    d.Field("_animator", &EnemyPose::_animator)
        .Field("_body", &EnemyPose::_body)
        .Field("_leftArm", &EnemyPose::_leftArm)
        .Field("_rightArm", &EnemyPose::_rightArm)
        .Field("_leftLeg", &EnemyPose::_leftLeg)
        .Field("_rightLeg", &EnemyPose::_rightLeg)
        .Field("_stride", &EnemyPose::_stride);
}

}  // namespace ik
