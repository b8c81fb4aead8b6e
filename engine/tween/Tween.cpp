/*
 * Builds the ready-made transform tweens and carries out the calls made on a tween handle. A
 * shortcut wraps the transform's id and the end value in a driver and passes it to Bound, which
 * creates the tween in the active scene's manager and binds it to the transform. The drivers here
 * take their start values in Start() and write to the transform in Apply(), so Start() has to
 * succeed before the first Apply(). Both look the transform up again by id and return false once
 * it is gone. Calls on a handle find the manager through the tween's id and forward to it; without
 * a manager they change nothing and the queries return false or zero.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenPath.h"

namespace ik {
namespace {

// This and the accessors below hold no state: PropertyDriver takes them as a type argument, so the
// choice between world and local values is made at compile time.
struct PositionAccess {
    static Vector3 Get(const Transform& t) { return t.position(); }
    static void Set(Transform& t, const Vector3& p) { t.SetPosition(p); }
};
struct LocalPositionAccess {
    static Vector3 Get(const Transform& t) { return t.localPosition(); }
    static void Set(Transform& t, const Vector3& p) { t.SetLocalPosition(p); }
};
struct LocalScaleAccess {
    static Vector3 Get(const Transform& t) { return t.localScale(); }
    static void Set(Transform& t, const Vector3& s) { t.SetLocalScale(s); }
};
struct RotationAccess {
    static Quaternion Get(const Transform& t) { return t.rotation(); }
    static void Set(Transform& t, const Quaternion& q) { t.SetRotation(q); }
};
struct LocalRotationAccess {
    static Quaternion Get(const Transform& t) { return t.localRotation(); }
    static void Set(Transform& t, const Quaternion& q) { t.SetLocalRotation(q); }
};

// Turns through Euler angles. In the fast mode each axis takes its short way round, so a turn from 350 to 10
// degrees passes 0, not 180.
class EulerRotationDriver {
public:
    // Keeps the id rather than a pointer, because the transform may be destroyed between two
    // updates.
    EulerRotationDriver(Transform& t, const Vector3& end, bool local, RotateMode mode)
        : _transform(t.id()), _end(end), _local(local), _mode(mode) {}
    bool Start() {
        Transform* t = ResolveTweenObject<Transform>(_transform);
        if (!t) return false;
        // Read here and not in the constructor, so that the turn begins from wherever the object
        // is when the tween really starts.
        _start = EulerAngles(_local ? t->localRotation() : t->rotation());
        if (_mode == RotateMode::Fast) {
            // Replaces the requested end with one at most half a turn from the start. From 350 to
            // 10 the difference is 20, so the end becomes 370 and the halfway value is 360, not
            // 180. In the other mode that reaches this driver the end stays as given, and 0 to 720
            // makes two full turns.
            for (int axis = 0; axis < 3; ++axis) _end[axis] = _start[axis] + DeltaAngle(_start[axis], _end[axis]);
        }
        return true;
    }
    bool Apply(float eased) {
        Transform* t = ResolveTweenObject<Transform>(_transform);
        if (!t) return false;
        // The angles are blended first and converted afterwards; blending two quaternions would
        // take the shortest arc and lose turns of more than 180 degrees.
        const Quaternion q = Euler(TweenValueAt(_start, _end, eased));
        if (_local) {
            t->SetLocalRotation(q);
        } else {
            t->SetRotation(q);
        }
        return true;
    }

private:
    ObjectId _transform;
    Vector3 _start{0.0f};
    Vector3 _end;
    bool _local;
    RotateMode _mode;
};

// Moves a transform along a path that can only be built once the start position is known, hence
// the raw points are kept until Start().
class PathDriver {
public:
    PathDriver(Transform& t, std::vector<Vector3> points, bool local, const PathOptions& options)
        : _transform(t.id()), _points(std::move(points)), _local(local), _options(options) {}
    bool Start() {
        Transform* t = ResolveTweenObject<Transform>(_transform);
        if (!t) return false;
        std::vector<Vector3> all;
        all.reserve(_points.size() + 1);
        all.push_back(_local ? t->localPosition() : t->position());
        // The points are copied, not moved, so _points still holds the caller's list and another
        // Start() can build a path from a new position. Two given points make a path of three.
        all.insert(all.end(), _points.begin(), _points.end());
        _path = TweenPath(std::move(all), _options.type, _options.resolution);
        return true;
    }
    bool Apply(float eased) {
        Transform* t = ResolveTweenObject<Transform>(_transform);
        if (!t) return false;
        const Vector3 p = _path.PointAtFraction(eased);
        if (_local) {
            t->SetLocalPosition(p);
        } else {
            t->SetPosition(p);
        }
        if (_options.orientToPath) Orient(*t, eased);
        return true;
    }

private:
    // Looks from the point reached towards the point `lookAhead` further on; near the end the window stops at
    // the end of the path, so the object keeps facing along the last stretch.
    void Orient(Transform& t, float eased) {
        // The lower bound keeps a gap between the two sampled points; the upper bound keeps 1 -
        // ahead from going negative, which would give the next clamp reversed limits.
        const float ahead = std::clamp(_options.lookAhead, 0.0001f, 1.0f);
        // With a look-ahead of 0.1 and progress 0.95, this yields 0.9, so the direction is taken
        // from 0.9 to 1.0. It also confines eases that overshoot below 0 or above 1.
        const float from = std::clamp(eased, 0.0f, 1.0f - ahead);
        Vector3 direction = _path.PointAtFraction(from + ahead) - _path.PointAtFraction(from);
        // Dropping the height difference keeps the object level while the path climbs or falls.
        if (_options.mode == PathMode::TopDown) direction.y = 0.0f;
        // Coinciding points, or a purely vertical stretch in the top-down mode, give no direction
        // to normalise; the object then keeps its present rotation.
        if (SqrMagnitude(direction) < 1e-12f) return;
        const Quaternion q = LookRotation(Normalized(direction));
        // The direction is in the same space as the path's points, so the rotation must be written
        // in that space too.
        if (_local) {
            t.SetLocalRotation(q);
        } else {
            t.SetRotation(q);
        }
    }

    ObjectId _transform;
    std::vector<Vector3> _points;
    bool _local;
    PathOptions _options;
    TweenPath _path;
};

// A shake visits a row of random offsets from the start value, one per shake, and returns to the start. Each
// offset heads back roughly opposite the previous one, turned by up to `randomness` degrees.
class ShakeDriver {
public:
    enum class Kind { LocalPosition, LocalScale };
    ShakeDriver(Transform& t, Kind kind, float duration, const Vector3& strength, int vibrato, float randomness,
                bool fadeOut)
        : _transform(t.id()),
          _kind(kind),
          _strength(strength),
          _randomness(std::clamp(randomness, 0.0f, 180.0f)),
          _fadeOut(fadeOut) {
        const double shakes = std::max(0.0, static_cast<double>(vibrato) * static_cast<double>(duration));
        // Ten shakes per second for 0.5 seconds make 5. The minimum of 2 leaves at least one
        // offset between the two resting ends, even for a very short tween or a negative vibrato.
        _shakes = std::max(2, static_cast<int>(std::lround(shakes)));
    }
    bool Start() {
        Transform* t = ResolveTweenObject<Transform>(_transform);
        if (!t) return false;
        _start = _kind == Kind::LocalPosition ? t->localPosition() : t->localScale();
        RandomGenerator& random = Random::Generator();
        // One more entry than there are shakes. The loop fills only 1 to _shakes - 1, so the first
        // and last stay zero and the shake begins and ends at rest.
        _offsets.assign(static_cast<std::size_t>(_shakes) + 1, vec3::zero);
        Vector3 direction = random.OnUnitSphere();
        for (int k = 1; k < _shakes; ++k) {
            if (k > 1) {
                // The cross product gives a random axis at right angles to the direction, so the
                // turn below swings the direction by its full angle.
                Vector3 axis = Cross(direction, random.OnUnitSphere());
                // A random vector almost parallel to the direction gives a near-zero axis that
                // cannot be normalised. Up replaces it, or right when the direction is itself
                // nearly vertical.
                if (SqrMagnitude(axis) < 1e-8f)
                    axis = Cross(direction, std::abs(direction.y) < 0.9f ? vec3::up : vec3::right);
                direction = AngleAxis(random.Range(-_randomness, _randomness), Normalized(axis)) * -direction;
            }
            // With 5 shakes the factors are 0.8, 0.6, 0.4 and 0.2. Only the stored offset is
            // scaled; the direction keeps unit length for the next round.
            const float fade = _fadeOut ? 1.0f - static_cast<float>(k) / static_cast<float>(_shakes) : 1.0f;
            _offsets[static_cast<std::size_t>(k)] = direction * _strength * fade;
        }
        return true;
    }
    bool Apply(float eased) {
        Transform* t = ResolveTweenObject<Transform>(_transform);
        if (!t) return false;
        Vector3 offset = vec3::zero;
        // At both ends, and wherever an ease overshoots them, the offset stays zero and exactly
        // the start value is written. This also keeps the index below within the array.
        if (eased > 0.0f && eased < 1.0f) {
            const float x = eased * static_cast<float>(_shakes);
            // Progress just under 1 can round up to _shakes when multiplied; without the limit, i
            // + 1 would read past the last offset. With 5 shakes, progress 0.5 gives x = 2.5,
            // halfway between offsets 2 and 3. The shakes are thus evenly spaced in eased
            // progress, not in time.
            const int k = std::min(static_cast<int>(x), _shakes - 1);
            const float alpha = x - static_cast<float>(k);
            const auto i = static_cast<std::size_t>(k);
            offset = _offsets[i] + (_offsets[i + 1] - _offsets[i]) * alpha;
        }
        if (_kind == Kind::LocalPosition) {
            // Added to the stored start, not to the current position, so offsets never pile up;
            // anything else that moves the object meanwhile is overwritten.
            t->SetLocalPosition(_start + offset);
        } else {
            t->SetLocalScale(_start + offset);
        }
        return true;
    }

private:
    ObjectId _transform;
    Kind _kind;
    Vector3 _strength;
    float _randomness;
    bool _fadeOut;
    int _shakes = 2;
    Vector3 _start{0.0f};
    // Holds _shakes + 1 entries after Start() and is empty before it.
    std::vector<Vector3> _offsets;
};

}  // namespace

TweenManager* Tween::Manager() {
    TweenManager* m = TweenManager::Current();
    if (!m) Log::Error("a tween was made with no active scene; it does nothing");
    return m;
}

Tween Tween::Move(Transform& transform, const Vector3& end, float duration) {
    return Bound(transform, PropertyDriver<Transform, Vector3, PositionAccess>(transform, end), duration);
}

Tween Tween::MoveLocal(Transform& transform, const Vector3& end, float duration) {
    return Bound(transform, PropertyDriver<Transform, Vector3, LocalPositionAccess>(transform, end), duration);
}

Tween Tween::Rotate(Transform& transform, const Vector3& endEuler, float duration, RotateMode mode) {
    // The shortest arc needs a quaternion blend; the other modes blend the angles axis by axis.
    if (mode == RotateMode::Shortest) return RotateQuaternion(transform, Euler(endEuler), duration);
    return Bound(transform, EulerRotationDriver(transform, endEuler, false, mode), duration);
}

Tween Tween::RotateLocal(Transform& transform, const Vector3& endEuler, float duration, RotateMode mode) {
    if (mode == RotateMode::Shortest) return RotateLocalQuaternion(transform, Euler(endEuler), duration);
    return Bound(transform, EulerRotationDriver(transform, endEuler, true, mode), duration);
}

Tween Tween::RotateQuaternion(Transform& transform, const Quaternion& end, float duration) {
    return Bound(transform, PropertyDriver<Transform, Quaternion, RotationAccess>(transform, end), duration);
}

Tween Tween::RotateLocalQuaternion(Transform& transform, const Quaternion& end, float duration) {
    return Bound(transform, PropertyDriver<Transform, Quaternion, LocalRotationAccess>(transform, end), duration);
}

Tween Tween::Scale(Transform& transform, const Vector3& end, float duration) {
    return Bound(transform, PropertyDriver<Transform, Vector3, LocalScaleAccess>(transform, end), duration);
}

Tween Tween::Scale(Transform& transform, float end, float duration) { return Scale(transform, Vector3(end), duration); }

Tween Tween::Path(Transform& transform, std::vector<Vector3> points, float duration, const PathOptions& options) {
    return Bound(transform, PathDriver(transform, std::move(points), false, options), duration);
}

Tween Tween::PathLocal(Transform& transform, std::vector<Vector3> points, float duration, const PathOptions& options) {
    return Bound(transform, PathDriver(transform, std::move(points), true, options), duration);
}

Tween Tween::ShakePosition(Transform& transform, float duration, const Vector3& strength, int vibrato, float randomness,
                           bool fadeOut) {
    // The duration is used twice: the driver derives the number of shakes from it, and the manager
    // times the tween with it.
    return Bound(
        transform,
        ShakeDriver(transform, ShakeDriver::Kind::LocalPosition, duration, strength, vibrato, randomness, fadeOut),
        duration);
}

Tween Tween::ShakePosition(Transform& transform, float duration, float strength, int vibrato, float randomness,
                           bool fadeOut) {
    return ShakePosition(transform, duration, Vector3(strength), vibrato, randomness, fadeOut);
}

Tween Tween::ShakeScale(Transform& transform, float duration, const Vector3& strength, int vibrato, float randomness,
                        bool fadeOut) {
    return Bound(
        transform,
        ShakeDriver(transform, ShakeDriver::Kind::LocalScale, duration, strength, vibrato, randomness, fadeOut),
        duration);
}

Tween Tween::ShakeScale(Transform& transform, float duration, float strength, int vibrato, float randomness,
                        bool fadeOut) {
    return ShakeScale(transform, duration, Vector3(strength), vibrato, randomness, fadeOut);
}

// Inside the class the plain name Sequence means this function, so the type has to be written
// ik::Sequence.
ik::Sequence Tween::Sequence() {
    TweenManager* m = Manager();
    if (!m) return {};
    return ik::Sequence(m->CreateSequence());
}

int Tween::KillAll(const EngineObject& target, bool complete) {
    // Asks for the current manager directly, because Manager() would log an error; having no scene
    // simply means that nothing was killed.
    TweenManager* m = TweenManager::Current();
    return m ? m->KillAll(target.id(), complete) : 0;
}

Tween& Tween::SetEase(Ease ease, float overshoot) {
    // This and the setters below return the handle even when there is no manager, so a chain of
    // options on an empty handle runs through without effect.
    if (TweenManager* m = Owner()) m->SetEase(_id, ease, overshoot);
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (TweenManager* m = Owner()) m->SetLoops(_id, loops, type);
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (TweenManager* m = Owner()) m->SetDelay(_id, seconds);
    return *this;
}

Tween& Tween::SetUpdate(UpdateType type) {
    if (TweenManager* m = Owner()) m->SetUpdate(_id, type);
    return *this;
}

Tween& Tween::SetIgnoreTimeScale(bool ignore) {
    if (TweenManager* m = Owner()) m->SetIgnoreTimeScale(_id, ignore);
    return *this;
}

Tween& Tween::SetTarget(const EngineObject& target) {
    if (TweenManager* m = Owner()) m->SetTarget(_id, target.id());
    return *this;
}

void Tween::Kill(bool complete) {
    if (TweenManager* m = Owner()) m->Kill(_id, complete);
}

void Tween::Complete() {
    if (TweenManager* m = Owner()) m->Complete(_id);
}

void Tween::Pause() {
    if (TweenManager* m = Owner()) m->Pause(_id);
}

void Tween::Play() {
    if (TweenManager* m = Owner()) m->Play(_id);
}

void Tween::Restart() {
    if (TweenManager* m = Owner()) m->Restart(_id);
}

bool Tween::IsActive() const {
    const TweenManager* m = Owner();
    return m && m->IsActive(_id);
}

bool Tween::IsPlaying() const {
    const TweenManager* m = Owner();
    return m && m->IsPlaying(_id);
}

int Tween::CompletedLoops() const {
    const TweenManager* m = Owner();
    return m ? m->CompletedLoops(_id) : 0;
}

float Tween::Duration(bool includeLoops) const {
    const TweenManager* m = Owner();
    // Zero can also mean that the manager is gone; IsActive() tells the cases apart.
    return m ? m->Duration(_id, includeLoops) : 0.0f;
}

float Tween::Elapsed() const {
    const TweenManager* m = Owner();
    return m ? m->Elapsed(_id) : 0.0f;
}

}  // namespace ik
