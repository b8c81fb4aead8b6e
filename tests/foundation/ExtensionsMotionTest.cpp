/*
 * Checks the tweened camera projection blends and the motion of a transform along a generated
 * curve. The tests start a motion through the extension functions, then drive it by stepping the
 * scene, since nothing advances between steps. Path motion also creates a helper object named
 * "PATH", whose lifetime is checked together with the mover's position and the completion
 * callback. Both kinds of motion are also cut short by destroying their target, after which the
 * tween has to be inactive.
 */
#include "foundation/ExtensionsMotion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/graphics/Camera.h"
#include "engine/graphics/Screen.h"
#include "engine/path/PathHolder.h"
#include "engine/scene/Scene.h"
#include "foundation/Extensions.h"

namespace ik {
namespace {

namespace ext = Extensions;

// Each component is compared on its own, and a tolerance of zero demands equal values.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

void ExpectMatrixNear(const Matrix4x4& actual, const Matrix4x4& expected, float tolerance) {
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(actual[c][r], expected[c][r], tolerance) << "[" << c << "][" << r << "]";
    }
}

// Distance from p to the nearest point of a polyline.
float DistanceToPolyline(const Vector3& p, const std::vector<Vector3>& line) {
    // The line needs at least one point, because the search starts from its first.
    float best = Distance(p, line.front());
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const Vector3 ab = line[i + 1] - line[i];
        // The projection onto the segment is clamped so that points beyond an end measure to that
        // end. For (5, 0, 0) against a segment from the origin to (4, 0, 0), 20 / 16 = 1.25
        // becomes 1 and the distance is 1.
        const float t = std::clamp(Dot(p - line[i], ab) / Dot(ab, ab), 0.0f, 1.0f);
        best = std::min(best, Distance(p, line[i] + ab * t));
    }
    return best;
}

// The largest difference between matching elements, so 0 means that all sixteen agree.
float Gap(const Matrix4x4& a, const Matrix4x4& b) {
    float gap = 0.0f;
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) gap = std::max(gap, std::abs(a[c][r] - b[c][r]));
    }
    return gap;
}

class ExtensionsMotionTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 0.02f;

    void SetUp() override {
        scene.MakeActive();
        // With the fixed step as long as a frame, stepping by half a frame lets a test tell fixed
        // steps from ordinary frames.
        scene.time().fixedDeltaTime = kFrame;
        GameObject& o = scene.CreateObject("camera");
        camera = &o.AddComponent<Camera>();
        // The expected matrices in the tests repeat these clip distances, 0.5 and 200, so both
        // have to change together.
        camera->SetNearClipPlane(0.5f);
        camera->SetFarClipPlane(200.0f);
    }
    void Frames(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i) scene.Step(dt);
    }
    int PathObjects() {
        int count = 0;
        // An object already marked for destruction counts as gone, even if the scene still visits
        // it.
        scene.ForEachObject([&](GameObject& o) { count += o.name == "PATH" && !o.IsMarkedForDestruction() ? 1 : 0; });
        return count;
    }

    Scene scene;
    Camera* camera = nullptr;
};

TEST_F(ExtensionsMotionTest, ProjectionBlendsCloseTheGapAndLandOnTheTarget) {
    struct Case {
        const char* name;
        bool toOrtho;
        float size;  // field of view, or orthographic half-height
        float aspect;
        float duration;
        Matrix4x4 target;
    };
    // The half-width is the size times the aspect: 6 x 0.5 = 3 for the first case and 2 x 2 = 4
    // for the last.
    const Case cases[] = {
        {"to ortho", true, 6.0f, 0.5f, 0.5f, Camera::Orthographic(-3, 3, -6, 6, 0.5f, 200)},
        {"to perspective", false, 40.0f, 1.5f, 0.3f, Camera::Perspective(40, 1.5f, 0.5f, 200)},
        {"to ortho at once", true, 2.0f, 2.0f, 0.0f, Camera::Orthographic(-4, 4, -2, 2, 0.5f, 200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the custom matrix left by the case before, without which the check that nothing
        // has moved yet would fail.
        camera->ResetProjectionMatrix();
        Matrix4x4 previous = camera->projectionMatrix();
        const Tween tween = c.toOrtho ? ext::SwitcToOrtho(*camera, c.size, c.aspect, c.duration)
                                      : ext::SwitcToPerspective(*camera, c.size, c.aspect, c.duration);
        EXPECT_FALSE(camera->hasCustomProjection());  // nothing moves before the tween's first update
        int frames = 0;
        // The frame limit ends the loop if a tween never finishes.
        while (tween.IsActive() && frames < 100) {
            scene.Step(kFrame);
            ++frames;
            if (tween.IsActive()) {
                // Each update moves part of the way, never past the target.
                const Matrix4x4 now = camera->projectionMatrix();
                if (Gap(previous, c.target) > 0.0f) {
                    EXPECT_LT(Gap(now, c.target), Gap(previous, c.target));
                } else {
                    EXPECT_EQ(Gap(now, c.target), 0.0f);  // the closing shares have used up every bit
                }
                previous = now;
            }
        }
        // A duration of 0.5 takes 25 frames and 0.3 takes 15. The small amount taken off keeps a
        // quotient just above a whole number from rounding up to an extra frame, and a zero
        // duration still needs one update.
        EXPECT_EQ(frames, c.duration == 0.0f ? 1 : static_cast<int>(std::ceil(c.duration / kFrame - 1e-3f)));
        EXPECT_EQ(camera->projectionMatrix(), c.target);  // exactly, not just near
    }
}

TEST_F(ExtensionsMotionTest, EachUpdateBlendsFromTheCurrentProjectionByTheTweenedShare) {
    const Matrix4x4 start = camera->projectionMatrix();
    const Matrix4x4 target = Camera::Orthographic(-5, 5, -10, 10, 0.5f, 200);
    ext::SwitcToOrtho(*camera, 10.0f, 0.5f, 1.0f);
    // After the first update the share s is some value in (0, 1): the projection is Lerp(start, target, s)
    // for one s shared by all sixteen elements.
    scene.Step(kFrame);
    const Matrix4x4 first = camera->projectionMatrix();
    // The share is recovered from one element, which must differ between start and target, and is
    // then tested against the rest.
    const float s = (first[0][0] - start[0][0]) / (target[0][0] - start[0][0]);
    EXPECT_GT(s, 0.0f);
    EXPECT_LT(s, 1.0f);
    ExpectMatrixNear(first, ext::MatrixLerp(start, target, s), 1e-5f);
}

TEST_F(ExtensionsMotionTest, ProjectionBlendStopsWithItsCamera) {
    const Tween tween = ext::SwitcToPerspective(*camera, 30.0f, 1.0f, 1.0f);
    // Only 0.06 s of the one-second blend has run, so the tween can be inactive below only because
    // its camera went.
    Frames(3);
    scene.Destroy(&camera->gameObject());
    Frames(3);
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(ExtensionsMotionTest, MoveOnPathFollowsTheCurveInFixedStepsAndCleansUp) {
    GameObject& mover = scene.CreateObject("mover");
    mover.transform().SetPosition({0, 0, 0});
    const std::vector<Vector3> path{{0, 0, 4}, {4, 0, 4}};
    int completions = 0;
    const Tween tween = ext::MoveOnPath(mover.transform(), path, 0.4f, [&] { ++completions; });
    EXPECT_EQ(PathObjects(), 1);
    GameObject* pathObject = scene.Find("PATH");
    ASSERT_NE(pathObject, nullptr);
    PathHolder* holder = pathObject->GetComponent<PathHolder>();
    ASSERT_NE(holder, nullptr);
    ASSERT_TRUE(holder->hasPath());
    // The curve starts where the mover stood and runs through the points, with the motion's settings.
    const BezierPath& curve = holder->bezierPath();
    // Two given points plus the mover's starting position.
    EXPECT_EQ(curve.anchorCount(), 3);
    ExpectNear(curve.Anchor(0), {0, 0, 0}, 0.0f);
    ExpectNear(curve.Anchor(2), {4, 0, 4}, 0.0f);
    EXPECT_FLOAT_EQ(curve.settings().autoControlLength, 0.04f);
    EXPECT_FLOAT_EQ(curve.settings().globalNormalsAngle, 90.0f);

    // Half frames: the fixed step runs every other frame, and only then does the mover move.
    std::vector<Vector3> seen;
    // Sixty half frames are 0.6 s, enough for the 0.4 s motion, and they bound the loop if it
    // never ends.
    for (int frame = 0; frame < 60 && tween.IsActive(); ++frame) {
        const Vector3 before = mover.transform().position();
        // Predicts whether the coming step will run a fixed step, so it has to be read before the
        // scene steps. From an empty accumulator the first half frame reaches 0.01 and does not,
        // the second reaches 0.02 and does. The small margin absorbs rounding.
        const bool fixedStep = scene.time().fixedAccumulator + kFrame / 2 >= kFrame - 1e-6;
        scene.Step(kFrame / 2);
        const Vector3 after = mover.transform().position();
        if (!fixedStep) {
            EXPECT_EQ(after, before) << "frame " << frame;
        }
        if (tween.IsActive()) {
            // On the curve, facing along it, upright.
            seen.push_back(after);
            EXPECT_LT(DistanceToPolyline(after, holder->path().points()), 1e-4f);
            EXPECT_NEAR(mover.transform().up().y, 1.0f, 1e-4f);
            EXPECT_NEAR(mover.transform().forward().y, 0.0f, 1e-4f);
        }
    }
    EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(completions, 1);
    ExpectNear(mover.transform().position(), {4, 0, 4});
    ExpectNear(mover.transform().forward(), holder->GetDirectionAtTime(1.0f), 1e-4f);
    // The tolerance is wider here because the end of a smooth curve is only roughly in line with
    // its last leg.
    ExpectNear(mover.transform().forward(), {1, 0, 0}, 0.05f);  // the last leg runs along +X
    // Stops the test before the middle sample is indexed if too few positions were recorded.
    ASSERT_GT(seen.size(), 5u);
    EXPECT_GT(seen[seen.size() / 2].z, 3.0f);  // past the corner half-way along (4 of 8 units)

    // "PATH" stays for 0.2 s after the end, then goes.
    EXPECT_EQ(PathObjects(), 1);
    Frames(8);  // 0.16 s
    EXPECT_EQ(PathObjects(), 1);
    // Brings the wait to 0.24 s, past the 0.2 s delay.
    Frames(4);
    EXPECT_EQ(PathObjects(), 0);
    EXPECT_EQ(completions, 1);
}

TEST_F(ExtensionsMotionTest, MoveOnPathWithoutACallbackAndWithADestroyedMover) {
    GameObject& a = scene.CreateObject("a");
    // A single point is enough, since the mover's own position supplies the start of the curve.
    ext::MoveOnPath(a.transform(), {{0, 0, 2}}, 0.1f);
    Frames(10);
    ExpectNear(a.transform().position(), {0, 0, 2});
    // In all 0.5 s have passed, more than the 0.1 s motion and the 0.2 s delay together, so no
    // earlier "PATH" is left to disturb the count for the second mover.
    Frames(15);
    EXPECT_EQ(PathObjects(), 0);

    GameObject& b = scene.CreateObject("b");
    int completions = 0;
    const Tween tween = ext::MoveOnPath(b.transform(), {{5, 0, 0}, {5, 5, 0}}, 1.0f, [&] { ++completions; });
    Frames(5);
    scene.Destroy(&b);
    Frames(3);
    EXPECT_FALSE(tween.IsActive());
    // When the mover is destroyed, the path object goes within three frames (0.06 s) instead of
    // staying for the usual delay.
    EXPECT_EQ(PathObjects(), 0);
    // Another 1.2 s runs past the time at which the motion would have ended, so a late completion
    // call would show up.
    Frames(60);
    EXPECT_EQ(completions, 0);
}

}  // namespace
}  // namespace ik
