/*
 * Replaces the animated spine and chest rotations so that the upper body follows the hero's
 * target. OnAnimatorIK handles normal shooting first and a shoot-down second, so the latter's
 * spine rotation wins when both apply. Without a hero, animator or spine bone nothing is changed.
 */
#include "characters/IKController.h"

#include <cmath>
#include <limits>

#include "characters/Player.h"
#include "combat/Enemy.h"
#include "engine/anim/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace ik {

void IKController::Start() { _animator = GetComponent<Animator>(); }

// Keeps only the yaw and drops the pitch. For a bone facing +z, a target towards +x gives 90 and
// one towards -x gives 270, since Repeat wraps negative angles.
float IKController::YawTowards(const Transform& bone, const Vector3& target) {
    Quaternion q = FromToRotation(bone.forward(), target - bone.position());
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // A quaternion of almost no length cannot be normalized; identity gives yaw 0 instead.
    q = length < std::numeric_limits<float>::min() ? QuaternionIdentity() : q / length;
    return Repeat(EulerAngles(q).y, 360.0f);
}

void IKController::OnAnimatorIK(int) {
    Player* hero = player.Get();
    Animator* animator = _animator.Get();
    if (!hero || !animator) return;
    Transform* spine = animator->GetBoneTransform(HumanBone::Spine);
    if (!spine) return;
    if (hero->isNormalShoot) {
        if (Enemy* enemy = hero->GetTopEnemy()) {
            const float yaw = YawTowards(*spine, enemy->GetTarget()->position());
            animator->SetBoneLocalRotation(HumanBone::Spine, Euler(0.0f, yaw, 0.0f));
        }
    }
    if (hero->IsDownShoot()) {
        // This lean stands when there is no climbing enemy or no chest bone; otherwise the 70
        // degrees below replace it.
        animator->SetBoneLocalRotation(HumanBone::Spine, Euler(kLeanDegrees, 0.0f, 0.0f));
        Enemy* enemy = hero->GetClimbEnemy();
        // A skeleton without an upper chest (the shipped hero's) turns its chest instead.
        HumanBone chestBone = HumanBone::UpperChest;
        Transform* chest = animator->GetBoneTransform(chestBone);
        if (!chest) {
            chestBone = HumanBone::Chest;
            chest = animator->GetBoneTransform(chestBone);
        }
        if (enemy && chest) {
            const float yaw = YawTowards(*chest, enemy->GetTarget()->position());
            animator->SetBoneLocalRotation(HumanBone::Spine, Euler(kTargetLeanDegrees, 0.0f, 0.0f));
            animator->SetBoneLocalRotation(chestBone, Euler(0.0f, yaw, 0.0f));
        }
    }
}

}  // namespace ik
