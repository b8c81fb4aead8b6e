#pragma once
// The timing of one animation: its length, whether it loops, the named events it raises, and optionally
// the pose curves (a motion from a model file) that move the model while it plays, stretched to the length.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/PoseClip.h"

namespace ik {

/// A clip's length, looping and events.
class AnimationClip {
public:
    /// A named event at a time of the clip (seconds from its start, 0..length).
    struct Event {
        float time = 0.0f;
        std::string name;
    };

    /// One occurrence of an event while the clip's clock moved.
    struct Crossing {
        double clipTime = 0.0;  ///< the clock reading (seconds since the state began) at the event
        std::size_t event = 0;  ///< index into events
    };

    /// Seconds of one pass through the clip (above 0).
    float length = 1.0f;
    /// A looping clip starts again at its end; otherwise it holds its last instant.
    bool loop = true;
    /// The events in time order (events at the same time keep their written order).
    std::vector<Event> events;
    /// The pose curves played over the clip's length, or null for a clip of timing only.
    std::shared_ptr<const PoseClip> motion;
    /// Where the motion came from ("models/hero.glb#Walk"), for messages.
    std::string motionName;

    /// Finds the motion a clip names ("models/hero.glb#Walk"): null with the reason in `error` when it cannot.
    using MotionSource = std::function<std::shared_ptr<const PoseClip>(std::string_view reference, std::string& error)>;
    /// Installs the motion finder (the model layer does, when its components are registered).
    static void SetMotionSource(MotionSource source);
    /// The installed motion finder (empty when none is).
    static const MotionSource& motionSource();

    /// Sorts the events by time, keeping the written order of equal times.
    void SortEvents();

    /// Appends, in time order, every event passed while the clock moves from `from` to `to` (seconds since the
    /// state began, unwrapped: a looping clip at 2.5 lengths is in its third pass). The interval is
    /// (from, to], or [from, to] when `includeStart` (a state just entered raises its events at 0). A clip that
    /// does not loop is passed only once. At most `limit` crossings are appended.
    void CollectCrossings(double from, double to, bool includeStart, std::vector<Crossing>& out,
                          std::size_t limit) const;

    /// How many times the event at `eventTime` has been passed when the clock reads `clock`.
    std::size_t CountPassed(float eventTime, double clock) const;

    /// The position inside the current pass for a clock reading (0..length).
    double TimeInPass(double clock) const;

private:
    /// How many times the event was passed strictly before `clock`.
    std::size_t CountBefore(float eventTime, double clock) const;
};

}  // namespace ik
