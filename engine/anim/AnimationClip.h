#pragma once
// The timing of one animation: its length, whether it loops, and the named events it raises. Headless
// clips carry no pose curves; a model's bones hold their bind pose while a clip plays.
#include <cstddef>
#include <string>
#include <vector>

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
