/*
 * Keeps each object's local pose and works out the world pose only when it is asked for. Setters
 * store a local value and mark the transform and its descendants dirty; the next world read makes
 * RefreshWorld climb to the nearest clean ancestor and recompute on the way down. This rests on
 * one rule: everything below a dirty transform is dirty too. Sibling order lives in the parent's
 * _children or, for a parentless object in a scene, in the scene's _roots.
 */
#include "engine/scene/Transform.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "engine/scene/GameObject.h"
#include "engine/scene/Revision.h"
#include "engine/scene/Scene.h"

namespace ik {

namespace {
std::uint64_t g_nextChangeStamp = 1;

// Exactly the same numbers, bit for bit (a -0 is a change from 0, and a NaN is never "the same").
template <class V>
bool Same(const V& a, const V& b) {
    using Bits = std::array<std::uint32_t, sizeof(V) / sizeof(std::uint32_t)>;
    return std::bit_cast<Bits>(a) == std::bit_cast<Bits>(b) && a == b;
}
}  // namespace

void Transform::MarkWorldDirty() {
    // Whatever hangs below a dirty transform is dirty already, so the walk can stop here; several
    // moves between two reads walk the subtree once.
    if (_worldDirty) return;
    _worldDirty = true;
    _matrixDirty = true;
    _changeStamp = g_nextChangeStamp++;
    for (Transform* child : _children) child->MarkWorldDirty();
}

void Transform::LocalChanged() {
    if (_watched) Revision::BumpStructure();
    if (_worldDirty) {
        // Already dirty below too; the stamp still moves, as this one's pose changed again.
        _changeStamp = g_nextChangeStamp++;
        return;
    }
    MarkWorldDirty();
}

// The same sums as walking the parent chain on every call, so the cached pose is exactly what that walk gave.
// The parent is brought up to date first: a clean transform never sits below a dirty one.
void Transform::RefreshWorld() const {
    if (_parent) {
        if (_parent->_worldDirty) _parent->RefreshWorld();
        _worldPosition = _parent->TransformPoint(_localPosition);
        _worldRotation = glm::normalize(_parent->_worldRotation * _localRotation);
        // Multiplied axis by axis, ignoring rotation, so it can differ from the matrix. With a
        // parent scale of (2, 1, 1) and an unscaled child turned 90 degrees about Z, this gives
        // (2, 1, 1), while the matrix stretches the child's Y axis.
        _worldScale = _parent->_worldScale * _localScale;
    } else {
        _worldPosition = _localPosition;
        _worldRotation = _localRotation;
        _worldScale = _localScale;
    }
    _worldDirty = false;
}

void Transform::SetLocalPosition(const Vector3& p) {
    if (Same(p, _localPosition)) return;
    _localPosition = p;
    LocalChanged();
}

void Transform::SetLocalRotation(const Quaternion& q) { SetLocalRotationExactly(glm::normalize(q)); }

void Transform::SetLocalRotationExactly(const Quaternion& q) {
    if (Same(q, _localRotation)) return;
    _localRotation = q;
    LocalChanged();
}

void Transform::SetLocalScale(const Vector3& s) {
    if (Same(s, _localScale)) return;
    _localScale = s;
    LocalChanged();
}

void Transform::SetPosition(const Vector3& p) { SetLocalPosition(_parent ? _parent->InverseTransformPoint(p) : p); }

void Transform::SetRotation(const Quaternion& q) {
    // World is parent times local, so the parent's inverse is taken off the front: under a parent
    // turned 90 degrees about Y, a world turn of 120 becomes a local 30. Already normalized here,
    // so it is stored as it is.
    SetLocalRotationExactly(_parent ? glm::normalize(Inverse(_parent->rotation()) * q) : glm::normalize(q));
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
    Vector3 direction = worldPoint - position();
    if (SqrMagnitude(direction) > 0.0f) SetRotation(LookRotation(direction, worldUp));
}

Matrix4x4 Transform::localToWorldMatrix() const {
    // Has to come before the matrix flag is cleared: MarkWorldDirty stops at a transform that is
    // still world-dirty, so a matrix cached on one would miss later changes and stay stale.
    if (_worldDirty) RefreshWorld();
    if (_matrixDirty) {
        Matrix4x4 local = TRS(_localPosition, _localRotation, _localScale);
        _worldMatrix = _parent ? _parent->localToWorldMatrix() * local : local;
        _matrixDirty = false;
    }
    return _worldMatrix;
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    Vector3 local = _localRotation * (p * _localScale) + _localPosition;
    return _parent ? _parent->TransformPoint(local) : local;
}

// Undoes TransformPoint from the root down, taking off position, rotation and scale in that order.
// With position 10, scale 2 and no rotation, 3 maps to 16 and back as (16 - 10) / 2 = 3. An axis
// of zero scale gives 0.
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    Vector3 inParent = _parent ? _parent->InverseTransformPoint(p) : p;
    Vector3 unrotated = Inverse(_localRotation) * (inParent - _localPosition);
    auto safeDivide = [](float v, float s) { return s != 0.0f ? v / s : 0.0f; };
    return {safeDivide(unrotated.x, _localScale.x), safeDivide(unrotated.y, _localScale.y),
            safeDivide(unrotated.z, _localScale.z)};
}

Vector3 Transform::TransformVector(const Vector3& v) const {
    Vector3 local = _localRotation * (v * _localScale);
    return _parent ? _parent->TransformVector(local) : local;
}

// Leaves the transform in no sibling list; SetParent puts it into the new one straight afterwards.
void Transform::DetachFromParent() {
    std::vector<Transform*>* siblings = nullptr;
    if (_parent) {
        siblings = &_parent->_children;
    } else if (Scene* s = gameObject().scene()) {
        siblings = &s->_roots;
    }
    if (siblings) std::erase(*siblings, this);
    _parent = nullptr;
    Revision::BumpStructure();
    _worldDirty = false;  // marked below even when it was dirty, so that the stamp moves
    MarkWorldDirty();
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == _parent) return;
    assert(!(newParent && newParent->IsChildOf(*this)) && "a transform cannot become a child of its own child");
    // Still guards builds where NDEBUG removes the assert. IsChildOf also counts a transform as
    // its own child, so parenting to itself is refused; a loop would make walks up the parents
    // endless.
    if (newParent && newParent->IsChildOf(*this)) return;
    Vector3 worldPosition = position();
    Quaternion worldRotation = rotation();
    Vector3 worldScale = lossyScale();
    DetachFromParent();
    _parent = newParent;
    if (newParent) {
        newParent->_children.push_back(this);
    } else if (Scene* s = gameObject().scene()) {
        s->_roots.push_back(this);
    }
    if (worldPositionStays) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        Vector3 parentScale = newParent ? newParent->lossyScale() : vec3::one;
        // A world scale of 2 under a parent scale of 4 becomes a local 0.5; under a parent scale
        // of 0 the world value is kept as the local one.
        auto safeDivide = [](float v, float s) { return s != 0.0f ? v / s : v; };
        SetLocalScale({safeDivide(worldScale.x, parentScale.x), safeDivide(worldScale.y, parentScale.y),
                       safeDivide(worldScale.z, parentScale.z)});
    }
    gameObject().RefreshActiveInHierarchy();
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->_parent) t = t->_parent;
    return *t;
}

namespace {
const std::vector<Transform*>* SiblingsOf(const Transform& t, std::vector<Transform*>* roots) {
    if (t.parent()) return &t.parent()->children();
    return roots;
}
}  // namespace

int Transform::GetSiblingIndex() const {
    Scene* s = gameObject().scene();
    const std::vector<Transform*>* siblings = SiblingsOf(*this, s ? &s->_roots : nullptr);
    if (!siblings) return 0;
    auto it = std::find(siblings->begin(), siblings->end(), this);
    return it == siblings->end() ? 0 : static_cast<int>(it - siblings->begin());
}

void Transform::SetSiblingIndex(int index) {
    std::vector<Transform*>* siblings = nullptr;
    if (_parent) {
        siblings = &_parent->_children;
    } else if (Scene* s = gameObject().scene()) {
        siblings = &s->_roots;
    }
    if (!siblings) return;
    // Taken out first, so the index counts among the others: in A, B, C, moving A to 1 gives B, A,
    // C. Too large an index means last, which SetAsLastSibling relies on.
    std::erase(*siblings, this);
    index = std::clamp(index, 0, static_cast<int>(siblings->size()));
    siblings->insert(siblings->begin() + index, this);
    Revision::BumpStructure();
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// Takes one name per level: "Tower/Gun" looks for Tower among the direct children, then Gun among
// Tower's. The first child with a matching name is followed without trying later namesakes, so a
// Gun under a second Tower is not found. An empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* child : current->_children) {
            if (child->gameObject().name == part) {
                next = child;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->_parent) {
        if (t == &other) return true;
    }
    return false;
}

}  // namespace ik
