/*
 * Keeps a duplicate-free list of animator references and, in the Animation phase only, drops the
 * dead ones and evaluates a copy of the rest with the frame's delta time.
 */
#include "engine/anim/AnimatorSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/scene/Scene.h"

namespace ik {

AnimatorSystem::AnimatorSystem(Scene&) {}

void AnimatorSystem::Add(Animator& animator) {
    for (const auto& a : _animators) {
        if (a.id() == animator.id()) return;
    }
    _animators.emplace_back(&animator);
}

void AnimatorSystem::Remove(Animator& animator) {
    std::erase_if(_animators, [&](const Ref<Animator>& a) { return a.id() == animator.id(); });
}

void AnimatorSystem::RunPhase(FramePhase phase, Scene& scene) {
    if (phase != FramePhase::Animation) return;
    std::erase_if(_animators, [](const Ref<Animator>& a) { return !a.Get(); });
    // Event handlers may enable, disable or create animators: walk a copy.
    _snapshot = _animators;
    const float dt = scene.time().deltaTime;
    for (const auto& ref : _snapshot) {
        // Resolved again for each entry, since a handler run by an earlier Evaluate may have
        // destroyed or disabled this animator after the copy was made.
        Animator* a = ref.Get();
        if (a && a->isActiveAndEnabled()) a->Evaluate(dt);
    }
}

}  // namespace ik
