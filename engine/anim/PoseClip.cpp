/*
 * Turns keyed curves into a value at a given time. Both samplers take the same path: they clamp to
 * the first or last key, let UpperKey find the pair of keys around the time, and blend by the
 * fraction of the span that has passed. Sample blends component by component, while SampleRotation
 * hands the pair to Interpolate. Neither compares the number of values with the number of times,
 * so they depend on the equal counts and ascending order that Check tests.
 */
#include "engine/anim/PoseClip.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace ik {
namespace {

// Keys are stored as xyzw, but this constructor takes w first.
Quaternion ToQuaternion(const Vector4& v) { return Quaternion(v.w, v.x, v.y, v.z); }

}  // namespace

// Keys of a clip sit close together, so most pairs are within a few degrees of each other: there a normalised
// linear blend is within a millionth of a radian of the even-rate turn and needs no acos or sin.
Quaternion Interpolate(const Quaternion& a, const Quaternion& b, float k) {
    constexpr float kNearCos = 0.9995f;  // half-angle below about 1.8 degrees
    // b and -b are the same rotation, and the sign of the dot product tells which of the two lies
    // nearer to a.
    float cosine = glm::dot(a, b);
    const Quaternion c = cosine < 0.0f ? -b : b;  // the short way round
    cosine = std::abs(cosine);
    if (cosine > kNearCos) return glm::normalize(a * (1.0f - k) + c * k);
    return glm::normalize(glm::slerp(a, c, k));
}

namespace {}  // namespace

std::size_t PoseClip::UpperKey(const std::vector<float>& times, float time, std::size_t hint) {
    // The answer is the one i with times[i - 1] <= time < times[i]; a forward play lands on the hint or the next.
    const std::size_t n = times.size();
    // A hint of 3 tries keys 3 and 4. Index 0 is skipped because it has no key before it, and a
    // hint past the end skips the loop, leaving the answer to the binary search.
    for (std::size_t i = hint; i < n && i <= hint + 1; ++i) {
        if (i >= 1 && times[i - 1] <= time && time < times[i]) return i;
    }
    return static_cast<std::size_t>(std::upper_bound(times.begin(), times.end(), time) - times.begin());
}

Vector4 PoseClip::Sample(const Channel& channel, float time) {
    std::size_t cursor = 1;
    return Sample(channel, time, cursor);
}

Vector4 PoseClip::Sample(const Channel& channel, float time, std::size_t& cursor) {
    const auto& t = channel.times;
    if (t.empty()) return Vector4(0.0f);
    // Written as a negation so that a NaN time also returns the first key instead of reaching the
    // search.
    if (!(time > t.front())) return channel.values.front();
    if (time >= t.back()) return channel.values.back();
    const std::size_t i = cursor = UpperKey(t, time, cursor);
    const float span = t[i] - t[i - 1];
    // Keys at 1.0 and 1.5 with time 1.25 give k = 0.5. Two keys at the same time make a step,
    // because the search passes both and the later value applies from that time on.
    const float k = span > 0.0f ? (time - t[i - 1]) / span : 1.0f;
    const Vector4& a = channel.values[i - 1];
    Vector4 b = channel.values[i];
    if (channel.property == Property::Rotation && glm::dot(a, b) < 0.0f) b = -b;
    return a + (b - a) * k;
}

Quaternion PoseClip::SampleRotation(const Channel& channel, float time) {
    std::size_t cursor = 1;
    return SampleRotation(channel, time, cursor);
}

Quaternion PoseClip::SampleRotation(const Channel& channel, float time, std::size_t& cursor) {
    const auto& t = channel.times;
    if (t.empty()) return QuaternionIdentity();
    if (!(time > t.front())) return glm::normalize(ToQuaternion(channel.values.front()));
    if (time >= t.back()) return glm::normalize(ToQuaternion(channel.values.back()));
    const std::size_t i = cursor = UpperKey(t, time, cursor);
    const float span = t[i] - t[i - 1];
    const float k = span > 0.0f ? (time - t[i - 1]) / span : 1.0f;
    // Check accepts lengths up to 0.01 away from 1, so the keys are normalised before Interpolate,
    // whose dot product is a cosine only for unit inputs.
    return Interpolate(glm::normalize(ToQuaternion(channel.values[i - 1])),
                       glm::normalize(ToQuaternion(channel.values[i])), k);
}

std::string PoseClip::Check() const {
    for (const Channel& c : channels) {
        if (c.times.empty() || c.times.size() != c.values.size()) {
            return fmt::format("channel of '{}' has {} key times and {} values", c.target, c.times.size(),
                               c.values.size());
        }
        for (std::size_t i = 0; i < c.times.size(); ++i) {
            if (!std::isfinite(c.times[i]) || c.times[i] < 0.0f || (i > 0 && c.times[i] < c.times[i - 1])) {
                return fmt::format(
                    "channel of '{}': key {} has time {}, expected finite, not negative and not "
                    "before the key before it",
                    c.target, i, c.times[i]);
            }
            const Vector4& v = c.values[i];
            if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z) || !std::isfinite(v.w)) {
                return fmt::format("channel of '{}': key {} is not a finite value", c.target, i);
            }
            if (c.property == Property::Rotation && std::abs(glm::length(v) - 1.0f) > 0.01f) {
                return fmt::format("channel of '{}': key {} is not a unit rotation (length {})", c.target, i,
                                   glm::length(v));
            }
        }
    }
    return {};
}

}  // namespace ik
