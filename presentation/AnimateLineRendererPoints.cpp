/*
 * Replays a line's own points as a drawing motion. Start copies the points and launches the Draw
 * coroutine, which rewrites the renderer's points once a frame.
 */
#include "presentation/AnimateLineRendererPoints.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "presentation/LineRenderer.h"

namespace ik {

void AnimateLineRendererPoints::Declare(Declaration<AnimateLineRendererPoints>& d) {
    d.Field("animationDuration", &AnimateLineRendererPoints::animationDuration).Min(0.0);
}

void AnimateLineRendererPoints::Start() {
    lineRenderer = GetComponent<LineRenderer>();
    if (!lineRenderer) return;
    // The copy keeps the authored points, since Draw overwrites those in the renderer from its
    // first step.
    linePoints = lineRenderer->positions;
    pointsCounts = static_cast<int>(linePoints.size());
    StartRoutine(Draw());
}

Routine AnimateLineRendererPoints::Draw() {
    for (int k = 0; k + 1 < pointsCounts; ++k) {
        const double start = Time::timeAsDouble();
        const auto index = static_cast<std::size_t>(k);
        const Vector3 from = linePoints[index], to = linePoints[index + 1];
        while (true) {
            LineRenderer* line = lineRenderer.Get();
            // A vanished renderer or a changed point count ends the drawing with finished() still
            // false; the indices below rely on the old count.
            if (!line || line->positionCount() != pointsCounts) co_return;
            const double elapsed = Time::timeAsDouble() - start;
            // With a duration of 2, 0.5 seconds give t = 0.25; a zero duration gives 1 without
            // dividing.
            const float t =
                animationDuration > 0.0f ? static_cast<float>(std::clamp(elapsed / animationDuration, 0.0, 1.0)) : 1.0f;
            const Vector3 p = Lerp(from, to, t);
            for (int i = k + 1; i < pointsCounts; ++i) line->SetPosition(i, p);
            if (SqrMagnitude(p - to) < 1e-10f) break;
            co_await NextFrame();
        }
    }
    _finished = true;
}

}  // namespace ik
