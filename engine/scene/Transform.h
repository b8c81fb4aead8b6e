#pragma once
// Position, rotation and scale of a scene object, relative to its parent; the hierarchy of children in order.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Maths.h"
#include "engine/scene/Component.h"

namespace ik {

/// Every scene object has exactly one transform, its first component.
class Transform final : public Component {
public:
    /// World position.
    Vector3 position() const {
        if (_worldDirty) RefreshWorld();
        return _worldPosition;
    }
    void SetPosition(const Vector3& p);
    /// World rotation.
    Quaternion rotation() const {
        if (_worldDirty) RefreshWorld();
        return _worldRotation;
    }
    void SetRotation(const Quaternion& q);
    /// World rotation as Euler angles in [0, 360).
    Vector3 eulerAngles() const { return EulerAngles(rotation()); }
    void SetEulerAngles(const Vector3& e) { SetRotation(Euler(e)); }

    const Vector3& localPosition() const { return _localPosition; }
    void SetLocalPosition(const Vector3& p);
    const Quaternion& localRotation() const { return _localRotation; }
    void SetLocalRotation(const Quaternion& q);
    Vector3 localEulerAngles() const { return EulerAngles(_localRotation); }
    void SetLocalEulerAngles(const Vector3& e) { SetLocalRotationExactly(Euler(e)); }
    const Vector3& localScale() const { return _localScale; }
    void SetLocalScale(const Vector3& s);
    /// World scale, ignoring skew from rotated, non-uniformly scaled parents.
    Vector3 lossyScale() const {
        if (_worldDirty) RefreshWorld();
        return _worldScale;
    }

    /// Local axes in world space.
    Vector3 forward() const { return rotation() * vec3::forward; }
    Vector3 up() const { return rotation() * vec3::up; }
    Vector3 right() const { return rotation() * vec3::right; }
    /// Turns the object so that +Z points along forward.
    void SetForward(const Vector3& f) { SetRotation(LookRotation(f)); }
    /// Turns +Z towards a point.
    void LookAt(const Vector3& worldPoint, const Vector3& worldUp = vec3::up);
    /// Moves by a world-space offset.
    void Translate(const Vector3& offset) { SetPosition(position() + offset); }
    /// Rotates by Euler angles about the local axes.
    void Rotate(const Vector3& euler) { SetLocalRotationExactly(glm::normalize(_localRotation * Euler(euler))); }

    /// A number to learn of moves without reading the pose: kept together with a read of the pose (position(),
    /// rotation() or lossyScale()), it differs at the next look whenever this transform, an ancestor or the
    /// parent changed since.
    std::uint64_t changeStamp() const { return _changeStamp; }
    /// Local moves of this transform also move Revision::structure() (interface rectangles watch theirs).
    void SetWatched(bool watched) { _watched = watched; }

    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const { return Inverse(rotation()) * d; }
    Vector3 TransformVector(const Vector3& v) const;

    /// The parent, or null at the root.
    Transform* parent() const { return _parent; }
    /// Re-parents; with worldPositionStays the world position, rotation and scale are kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    /// The top of this hierarchy.
    Transform& root();
    int childCount() const { return static_cast<int>(_children.size()); }
    Transform* GetChild(int index) const { return _children.at(static_cast<std::size_t>(index)); }
    const std::vector<Transform*>& children() const { return _children; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    /// A descendant by name path ("Arm/Hand"), or null.
    Transform* Find(std::string_view path) const;
    /// True if this is `other` or lies below it.
    bool IsChildOf(const Transform& other) const;
    /// Position and rotation at once.
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
        SetPosition(p);
        SetRotation(q);
    }

private:
    friend class GameObject;
    friend class Scene;
    void DetachFromParent();
    /// The local pose changed: this transform and everything below it must recompute its world pose.
    void LocalChanged();
    void MarkWorldDirty();
    void RefreshWorld() const;
    void SetLocalRotationExactly(const Quaternion& q);

    Vector3 _localPosition{0.0f};
    Quaternion _localRotation = QuaternionIdentity();
    Vector3 _localScale{1.0f};
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    // The world pose, kept until this transform or an ancestor changes. Whenever one is dirty all below it
    // are too, so marking stops at the first transform that is already dirty.
    mutable Vector3 _worldPosition{0.0f};
    mutable Quaternion _worldRotation = QuaternionIdentity();
    mutable Vector3 _worldScale{1.0f};
    mutable Matrix4x4 _worldMatrix{1.0f};
    mutable bool _worldDirty = true;
    mutable bool _matrixDirty = true;
    bool _watched = false;
    std::uint64_t _changeStamp = 0;
};

/// Tells whether any of a few transforms moved (itself, an ancestor or its parent) since they were last seen:
/// work that follows only their world poses (a label turned to the camera) is skipped while none moved.
template <std::size_t N>
class PoseWatch {
public:
    /// True when the same transforms were seen last time and none of them moved since.
    bool Unmoved(const std::array<const Transform*, N>& transforms) const {
        if (!_seen) return false;
        for (std::size_t i = 0; i < N; ++i) {
            if (!transforms[i] || transforms[i]->id() != _ids[i] || transforms[i]->changeStamp() != _stamps[i]) {
                return false;
            }
        }
        return true;
    }
    /// Remembers the transforms as they stand now (their poses are brought up to date first).
    void See(const std::array<const Transform*, N>& transforms) {
        _seen = true;
        for (std::size_t i = 0; i < N; ++i) {
            if (!transforms[i]) {
                _seen = false;
                return;
            }
            transforms[i]->position();
            _ids[i] = transforms[i]->id();
            _stamps[i] = transforms[i]->changeStamp();
        }
    }
    /// Forgets what was seen: the next look finds a change.
    void Forget() { _seen = false; }

private:
    std::array<ObjectId, N> _ids{};
    std::array<std::uint64_t, N> _stamps{};
    bool _seen = false;
};

}  // namespace ik
