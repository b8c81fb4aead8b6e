#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace ik {
namespace {
AnimationClip::MotionSource& Source() {
    static AnimationClip::MotionSource source;
    return source;
}
}  // namespace

void AnimationClip::SetMotionSource(MotionSource source) { Source() = std::move(source); }

const AnimationClip::MotionSource& AnimationClip::motionSource() { return Source(); }

void AnimationClip::SortEvents() {
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.time < b.time; });
}

// Every decision goes through CountPassed, a monotone function of the clock, so consecutive intervals
// (t0, t1], (t1, t2] split the timeline without overlap or gap: an event that sits exactly on a frame edge or
// on the loop boundary is raised once, whichever side rounding puts it on.
std::size_t AnimationClip::CountPassed(float eventTime, double clock) const {
    const double e = eventTime;
    if (clock < e) return 0;
    if (!loop) return 1;
    const double passes = std::floor((clock - e) / static_cast<double>(length));
    return static_cast<std::size_t>(passes) + 1;
}

std::size_t AnimationClip::CountBefore(float eventTime, double clock) const {
    const double e = eventTime;
    if (clock <= e) return 0;
    if (!loop) return 1;
    return static_cast<std::size_t>(std::ceil((clock - e) / static_cast<double>(length)));
}

double AnimationClip::TimeInPass(double clock) const {
    if (clock <= 0.0) return 0.0;
    const double l = length;
    if (!loop) return std::min(clock, l);
    double t = std::fmod(clock, l);
    // The instant a pass ends reads as its end rather than the next pass's start.
    if (t == 0.0) t = l;
    return t;
}

void AnimationClip::CollectCrossings(double from, double to, bool includeStart, std::vector<Crossing>& out,
                                     std::size_t limit) const {
    if (to < from || limit == 0) return;
    const std::size_t first = out.size();
    for (std::size_t i = 0; i < events.size(); ++i) {
        const float e = events[i].time;
        const std::size_t before = includeStart ? CountBefore(e, from) : CountPassed(e, from);
        std::size_t after = CountPassed(e, to);
        for (std::size_t k = before; k < after && out.size() - first < limit; ++k) {
            out.push_back({static_cast<double>(e) + static_cast<double>(k) * (loop ? length : 0.0), i});
        }
    }
    std::stable_sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
                     [](const Crossing& a, const Crossing& b) { return a.clipTime < b.clipTime; });
    if (out.size() - first > limit) out.resize(first + limit);
}

}  // namespace ik
