#pragma once
// Pose curves of one animation: for named transforms of a model, keyed local positions, rotations and scales,
// sampled with linear interpolation (rotations by spherical interpolation along the shorter way). Position keys are
// offsets from the transform's rest position (so one clip fits characters of different sizes that share joint
// names); rotation and scale keys are the local values themselves. Channels name their
// transform by object name; an animator binds each name to the first descendant of that name. Clips come from
// model files (engine/model) and are shared by every animator that plays them.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/Maths.h"

namespace ik {

/// The turn from unit rotation `a` towards unit rotation `b` by `k` (0..1), the short way round, as a unit
/// quaternion.
Quaternion Interpolate(const Quaternion& a, const Quaternion& b, float k);

/// Keyed transform curves of one animation.
class PoseClip {
public:
    /// What a channel drives.
    enum class Property { Position, Rotation, Scale };

    /// One transform property keyed over time.
    struct Channel {
        std::string target;  ///< the name of the transform it drives
        Property property = Property::Rotation;
        std::vector<float> times;     ///< ascending seconds, at least one
        std::vector<Vector4> values;  ///< one per time: xyz (position, scale) or a quaternion xyzw
    };

    /// The clip's name in its model ("Walk").
    std::string name;
    /// Seconds from the first key to the last of any channel.
    float duration = 0.0f;
    /// The channels in file order.
    std::vector<Channel> channels;

    /// A channel's value at `time` seconds (clamped to its keys), interpolated component-wise.
    static Vector4 Sample(const Channel& channel, float time);
    /// The same, starting the key search at `cursor` (the key found last time, kept by the caller per channel;
    /// any value is safe) and leaving there the key found now, so a clip played forwards finds its keys at once.
    static Vector4 Sample(const Channel& channel, float time, std::size_t& cursor);
    /// A rotation channel's value at `time` as a quaternion, turning at an even rate between keys.
    static Quaternion SampleRotation(const Channel& channel, float time);
    static Quaternion SampleRotation(const Channel& channel, float time, std::size_t& cursor);
    /// The index i of the first key after `time`, for a time strictly between the first key and the last (so
    /// 1 <= i < key count); tries `hint` and the key after it before searching.
    static std::size_t UpperKey(const std::vector<float>& times, float time, std::size_t hint);
    /// Checks the keys: equal counts, ascending finite times, finite values, unit rotations; empty when sound,
    /// else what is wrong with the first faulty channel.
    std::string Check() const;
};

}  // namespace ik
