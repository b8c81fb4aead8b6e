#pragma once
// A navigation obstacle: a box or an upright capsule in the object's local space. While it is enabled, a
// carving obstacle cuts its volume out of every surface it stands on (only the tiles it reaches are rebuilt,
// before the next query); one that does not carve stands in the crowd so that agents steer around it.
// Moving, turning or scaling its object by more than the move threshold cuts it again at the new place; one
// that carves only when stationary instead lifts its cut while it moves (standing in the crowd meanwhile) and
// cuts again once it has stood still for its time to stationary.
#include <array>
#include <cstdint>

#include "engine/core/Maths.h"
#include "engine/nav/NavCarveShape.h"
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"

namespace ik {

/// A box or capsule that agents cannot walk through.
class NavMeshObstacle : public Component {
public:
    /// The obstacle's shape.
    enum class Shape { Box, Capsule };

    /// Designer fields: "_shape", "_center", "_size" (box), "_radius", "_height" (capsule), "_carve",
    /// "_moveThreshold", "_carveOnlyStationary", "_carvingTimeToStationary".
    static void Declare(Declaration<NavMeshObstacle>& d);

    /// Cuts (or stands in) every surface.
    void OnEnable() override;
    /// Takes the cut away.
    void OnDisable() override;

    /// Box or capsule.
    Shape shape() const { return _shape; }
    void SetShape(Shape shape);
    /// Centre of the shape in local space.
    const Vector3& center() const { return _center; }
    void SetCenter(const Vector3& center);
    /// The box's full size in local space.
    const Vector3& size() const { return _size; }
    void SetSize(const Vector3& size);
    /// The capsule's radius and full height in local space (along local Y).
    float radius() const { return _radius; }
    void SetRadius(float radius);
    float height() const { return _height; }
    void SetHeight(float height);
    /// True when it cuts the surface; false when it only stands in the crowd.
    bool carving() const { return _carve; }
    void SetCarving(bool carve);
    /// How far the object may move before the cut follows.
    float moveThreshold() const { return _moveThreshold; }
    void SetMoveThreshold(float threshold) { _moveThreshold = threshold; }
    /// True when a carving obstacle cuts only while it stands still: a move beyond the threshold lifts the cut
    /// (the obstacle stands in the crowd instead) until it has not moved for the time to stationary. Off, every
    /// such move cuts again at once. Switching it on or off takes effect at once.
    bool carveOnlyStationary() const { return _carveOnlyStationary; }
    void SetCarveOnlyStationary(bool on);
    /// Seconds a carving obstacle that carves only when stationary must stand still before it cuts again.
    float carvingTimeToStationary() const { return _carvingTimeToStationary; }
    void SetCarvingTimeToStationary(float seconds) { _carvingTimeToStationary = seconds; }
    /// True while the obstacle cuts the surfaces: enabled, carving and not lifted by a move.
    bool carvesNow() const { return _registered && _carve && !_lifted; }

    /// The volume in world space, as it is now.
    NavCarveShape WorldShape() const;
    /// The key the surfaces file this obstacle under.
    std::uint64_t Key() const;

private:
    friend class NavMeshSystem;
    friend class NavMeshSurface;

    /// Tells the surfaces about a change (when enabled).
    void Changed();
    /// True when the object moved, turned or scaled enough since the last cut.
    bool MovedSinceApplied();
    void NoteApplied();
    /// The frame's look at the object's pose, `dt` seconds after the last: true when the surfaces must apply
    /// the obstacle again (cut at the new place, lift or lay the cut, move the stand-in).
    bool FollowMotion(float dt);

    Shape _shape = Shape::Box;
    Vector3 _center{0.0f};
    Vector3 _size{1.0f};
    float _radius = 0.5f;
    float _height = 2.0f;
    bool _carve = true;
    float _moveThreshold = 0.1f;
    bool _carveOnlyStationary = false;
    float _carvingTimeToStationary = 0.5f;

    bool _registered = false;
    // Moving with carving only when stationary: the cut is lifted, and the seconds it has stood still since.
    bool _lifted = false;
    float _stillFor = 0.0f;
    Vector3 _appliedPosition{0.0f};
    Quaternion _appliedRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 _appliedScale{1.0f};
    // The transform's change stamp when the pose was last looked at: until it moves nothing is compared.
    std::uint64_t _seenStamp = 0;
};

template <>
struct EnumNames<NavMeshObstacle::Shape> {
    static constexpr std::array names{"Box", "Capsule"};
};

}  // namespace ik
