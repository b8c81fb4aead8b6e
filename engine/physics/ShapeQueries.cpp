/*
 * Answers overlap, containment, distance and ray queries on spheres, capsules and boxes.
 * ShapesOverlap picks a routine by the two kinds, swapping arguments where needed; pairs with a
 * sphere or capsule compare a squared distance with a squared radius or sum of radii, while two
 * boxes use separating axes. Point, segment and ray tests against a box shape first move into its
 * own frame, where it spans [-h, h]. RaycastShape rejects origins inside the shape before calling
 * the ray helpers, which count on that. No state is kept between calls.
 */
#include "engine/physics/ShapeQueries.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace ik {
namespace {

constexpr float kTiny = 1e-12f;

/// A world point in the box's own frame (relative to its centre, along its axes).
Vector3 ToBoxFrame(const WorldShape& box, const Vector3& p) {
    // The dot products give true distances only if the box's axes are unit length and
    // perpendicular to one another.
    const Vector3 d = p - box.center;
    return {Dot(d, box.axes[0]), Dot(d, box.axes[1]), Dot(d, box.axes[2])};
}

/// A world direction in the box's own frame.
Vector3 DirectionToBoxFrame(const WorldShape& box, const Vector3& d) {
    return {Dot(d, box.axes[0]), Dot(d, box.axes[1]), Dot(d, box.axes[2])};
}

/// Squared distance from a point in the box's frame to the box [-h, h].
float SqrDistanceLocalPointBox(const Vector3& p, const Vector3& h) {
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i) {
        // An axis on which the point lies between the faces adds nothing. For h = (1, 1, 1) and p
        // = (3, -2, 0) the excesses are 2, -1 and 0, so the result is 5.
        float excess = 0.0f;
        if (p[i] < -h[i]) excess = p[i] + h[i];
        if (p[i] > h[i]) excess = p[i] - h[i];
        sum += excess * excess;
    }
    return sum;
}

bool SphereOverlaps(const WorldShape& sphere, const WorldShape& other) {
    const float r = sphere.radius;
    switch (other.kind) {
        case ShapeKind::Sphere: {
            const float sum = r + other.radius;
            return SqrMagnitude(sphere.center - other.center) <= sum * sum;
        }
        case ShapeKind::Box:
            return SqrDistancePointBox(sphere.center, other) <= r * r;
        case ShapeKind::Capsule: {
            const float sum = r + other.radius;
            return SqrDistancePointSegment(sphere.center, other.segmentA, other.segmentB) <= sum * sum;
        }
    }
    return false;
}

bool CapsuleOverlaps(const WorldShape& capsule, const WorldShape& other) {
    switch (other.kind) {
        case ShapeKind::Sphere:
            // SphereOverlaps handles the capsule case itself, so the swap does not bounce back
            // here.
            return SphereOverlaps(other, capsule);
        case ShapeKind::Box:
            // A capsule is every point within its radius of the segment, so the segment's distance
            // to the box decides.
            return SqrDistanceSegmentBox(capsule.segmentA, capsule.segmentB, other) <= capsule.radius * capsule.radius;
        case ShapeKind::Capsule: {
            const float sum = capsule.radius + other.radius;
            return SqrDistanceSegmentSegment(capsule.segmentA, capsule.segmentB, other.segmentA, other.segmentB) <=
                   sum * sum;
        }
    }
    return false;
}

/// Entry distance of a ray (starting outside) into a sphere; false when it misses.
bool RaySphereEntry(const Vector3& center, float radius, const Vector3& origin, const Vector3& direction, float& t) {
    const Vector3 m = origin - center;
    // With a unit direction, b is the signed distance along the ray from the centre's nearest
    // point to the origin: negative while the centre lies ahead.
    const float b = Dot(m, direction);
    const float c = Dot(m, m) - radius * radius;
    if (c > 0.0f && b > 0.0f) return false;  // outside and pointing away
    // r^2 - (distance of the centre from the line)^2, without the cancellation of b^2 - c.
    const Vector3 across = m - direction * b;
    const float discriminant = radius * radius - Dot(across, across);
    if (discriminant < 0.0f) return false;
    // The smaller root is the entry. For m = (-10, 3, 0), direction +X and radius 5, b is -10 and
    // the discriminant 25 - 9 = 16, so t = 10 - 4 = 6.
    t = std::max(0.0f, -b - std::sqrt(discriminant));
    return true;
}

bool RaycastBox(const WorldShape& box, const Vector3& origin, const Vector3& direction, float maxDistance,
                float& distance, Vector3& normal) {
    const Vector3 o = ToBoxFrame(box, origin);
    const Vector3 d = DirectionToBoxFrame(box, direction);
    const Vector3& h = box.halfExtents;
    // Each axis bounds the ray between two parallel faces. The ray is inside the box from the
    // latest entry to the earliest exit, and misses if that entry comes after that exit. With h =
    // (1, 1, 1), o = (-3, 0.5, 0) and d = +X, the X faces give 2 and 4, so the hit is at 2.
    float tNear = -std::numeric_limits<float>::infinity();
    float tFar = std::numeric_limits<float>::infinity();
    int entryAxis = -1;
    float entrySign = 0.0f;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to these faces never crosses them: it must already lie between them, and
        // dividing by d[i] would be meaningless.
        if (std::abs(d[i]) < kTiny) {
            if (o[i] < -h[i] || o[i] > h[i]) return false;
            continue;
        }
        float t1 = (-h[i] - o[i]) / d[i];
        float t2 = (h[i] - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tNear) {
            tNear = t1;
            entryAxis = i;
            // Moving towards +axis the ray meets the -h face first, whose outward normal is
            // negative, and the other way round.
            entrySign = d[i] > 0.0f ? -1.0f : 1.0f;
        }
        tFar = std::min(tFar, t2);
        if (tNear > tFar) return false;
    }
    // A negative entry means the box is behind the origin or around it. The axis stays -1 when the
    // direction is near zero on all three axes.
    if (entryAxis < 0 || tNear < 0.0f || tNear > maxDistance) return false;
    distance = tNear;
    normal = box.axes[entryAxis] * entrySign;
    return true;
}

bool RaycastCapsule(const WorldShape& capsule, const Vector3& origin, const Vector3& direction, float maxDistance,
                    float& distance, Vector3& normal) {
    // The capsule is the union of two end spheres and a cylinder between them; a ray from outside enters the
    // union where it enters the first of the three.
    const Vector3& a = capsule.segmentA;
    const Vector3& b = capsule.segmentB;
    const float r = capsule.radius;
    float best = std::numeric_limits<float>::infinity();
    float t = 0.0f;
    if (RaySphereEntry(a, r, origin, direction, t)) best = std::min(best, t);
    if (RaySphereEntry(b, r, origin, direction, t)) best = std::min(best, t);
    const Vector3 ba = b - a;
    const float baba = Dot(ba, ba);
    // When the ends coincide the capsule is a sphere, which the two tests above already cover.
    if (baba > kTiny) {
        // The cylinder in the plane across its axis: a circle of radius r that the projected ray must enter.
        const Vector3 axis = ba / std::sqrt(baba);
        const Vector3 oa = origin - a;
        const Vector3 o = oa - axis * Dot(oa, axis);
        const Vector3 d = direction - axis * Dot(direction, axis);
        const float dd = Dot(d, d);
        // A ray parallel to the axis can enter only through an end sphere, and dd would be a
        // near-zero divisor.
        if (dd > kTiny) {
            const float od = Dot(o, d);
            const Vector3 nearest = o - d * (od / dd);  // the projected line's closest approach to the axis
            const float discriminant = r * r - Dot(nearest, nearest);
            if (discriminant >= 0.0f) {
                // The projection keeps the ray's parameter, so tc is a distance along the original
                // ray, although d is generally shorter than unit length and dd must stay in the
                // formula.
                const float tc = (-od - std::sqrt(dd * discriminant)) / dd;
                const float along = Dot(oa + direction * tc, axis);
                // Past either end the infinite cylinder is not part of the capsule; the end
                // spheres answer there. Comparing squares avoids needing the segment's length.
                if (tc >= 0.0f && along >= 0.0f && along * along <= baba) best = std::min(best, tc);
            }
        }
    }
    if (best == std::numeric_limits<float>::infinity() || best > maxDistance) return false;
    distance = best;
    const Vector3 point = origin + direction * best;
    // The normal points from the nearest point of the segment to the hit, which suits the round
    // ends and the side alike.
    const float s = baba > kTiny ? std::clamp(Dot(point - a, ba) / baba, 0.0f, 1.0f) : 0.0f;
    normal = Normalized(point - (a + ba * s));
    return true;
}

}  // namespace

float SqrDistancePointSegment(const Vector3& p, const Vector3& a, const Vector3& b) {
    const Vector3 ab = b - a;
    const float lengthSq = Dot(ab, ab);
    // A segment this short is treated as the point a, which avoids dividing by a near-zero length.
    if (lengthSq <= kTiny) return SqrMagnitude(p - a);
    // The clamp keeps the nearest point on the segment. From (0, 0, 0) to (4, 0, 0) with p = (6,
    // 1, 0), 24 / 16 = 1.5 becomes 1, and the squared distance is 4 + 1 = 5.
    const float s = std::clamp(Dot(p - a, ab) / lengthSq, 0.0f, 1.0f);
    return SqrMagnitude(p - (a + ab * s));
}

float SqrDistanceSegmentSegment(const Vector3& p0, const Vector3& p1, const Vector3& q0, const Vector3& q1) {
    const Vector3 d1 = p1 - p0;
    const Vector3 d2 = q1 - q0;
    const Vector3 r = p0 - q0;
    const float a = Dot(d1, d1);
    const float e = Dot(d2, d2);
    const float f = Dot(d2, r);
    float s = 0.0f;
    float t = 0.0f;
    if (a <= kTiny && e <= kTiny) return Dot(r, r);
    if (a <= kTiny) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = Dot(d1, r);
        if (e <= kTiny) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = Dot(d1, d2);
            const float denominator = a * e - b * b;
            // Parallel segments have a zero denominator and no single closest pair, so s starts at
            // 0 and t is fitted to it.
            s = denominator > 0.0f ? std::clamp((b * f - c * e) / denominator, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // Once t is clamped to an end of the second segment, the earlier s is no longer the
            // best, so it is solved again for that end point.
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    return SqrMagnitude((p0 + d1 * s) - (q0 + d2 * t));
}

float SqrDistancePointBox(const Vector3& p, const WorldShape& box) {
    return SqrDistanceLocalPointBox(ToBoxFrame(box, p), box.halfExtents);
}

float SqrDistanceSegmentBox(const Vector3& a, const Vector3& b, const WorldShape& box) {
    // Along the segment p(t) = o + t d, the squared distance to the box is convex and quadratic between the
    // parameters where p crosses one of the six face planes. Minimise each piece exactly.
    const Vector3 o = ToBoxFrame(box, a);
    const Vector3 d = DirectionToBoxFrame(box, b - a);
    const Vector3& h = box.halfExtents;
    // Room for the two ends and at most six face crossings, two for each axis.
    std::array<float, 8> cuts{};
    std::size_t n = 0;
    cuts[n++] = 0.0f;
    cuts[n++] = 1.0f;
    for (int i = 0; i < 3; ++i) {
        // Without movement on this axis no face is crossed, and the division would fail.
        if (d[i] == 0.0f) continue;
        for (float face : {-h[i], h[i]}) {
            const float t = (face - o[i]) / d[i];
            if (t > 0.0f && t < 1.0f) cuts[n++] = t;
        }
    }
    std::sort(cuts.begin(), cuts.begin() + static_cast<std::ptrdiff_t>(n));
    float best = std::min(SqrDistanceLocalPointBox(o, h), SqrDistanceLocalPointBox(o + d, h));
    for (std::size_t k = 0; k + 1 < n; ++k) {
        const float t0 = cuts[k];
        const float t1 = cuts[k + 1];
        if (!(t1 > t0)) continue;
        // No face is crossed inside a piece, so its midpoint tells which side of each face pair
        // the whole piece is on.
        const float mid = 0.5f * (t0 + t1);
        float quadratic = 0.0f;  // sum of d_i^2 over the axes outside the box on this piece
        float linear = 0.0f;     // sum of d_i * (o_i - face_i)
        for (int i = 0; i < 3; ++i) {
            const float x = o[i] + mid * d[i];
            float face = 0.0f;
            if (x < -h[i]) {
                face = -h[i];
            } else if (x > h[i]) {
                face = h[i];
            } else {
                continue;
            }
            quadratic += d[i] * d[i];
            linear += d[i] * (o[i] - face);
        }
        // The minimum is where the derivative, quadratic * t + linear, is zero, held within the
        // piece. With h = (1, 1, 1), o = (0, 3, 0) and d = (3, -3, 0), the middle piece gives 9 /
        // 18 = 0.5: point (1.5, 1.5, 0), squared distance 0.5. If quadratic is 0 the distance is
        // constant there, so t0 serves.
        const float t = quadratic > 0.0f ? std::clamp(-linear / quadratic, t0, t1) : t0;
        best = std::min(best, SqrDistanceLocalPointBox(o + d * t, h));
    }
    return best;
}

bool BoxesOverlap(const WorldShape& a, const WorldShape& b) {
    // Separating axes: the three face normals of each box and the nine cross products of their edges.
    constexpr float kParallel = 1e-6f;
    float R[3][3];
    float absR[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // R holds b's axes in a's frame; absR serves to project half extents, where signs do
            // not matter.
            R[i][j] = Dot(a.axes[i], b.axes[j]);
            // Nearly parallel edges give a cross product close to zero, where rounding alone could
            // seem to separate the boxes. The small margin tips such cases towards overlap.
            absR[i][j] = std::abs(R[i][j]) + kParallel;
        }
    }
    const Vector3 tw = b.center - a.center;
    const float t[3] = {Dot(tw, a.axes[0]), Dot(tw, a.axes[1]), Dot(tw, a.axes[2])};
    const Vector3& ea = a.halfExtents;
    const Vector3& eb = b.halfExtents;
    for (int i = 0; i < 3; ++i) {
        const float ra = ea[i];
        const float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
        // The boxes are apart on an axis when their centres are farther apart than both projected
        // half sizes together. Equality does not separate them, so touching counts.
        if (std::abs(t[i]) > ra + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
        const float rb = eb[j];
        if (std::abs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) > ra + rb) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            // The axis is the cross product of a's edge i and b's edge j. Those two edges are
            // perpendicular to it and add nothing, so only the other two extents of each box
            // appear. It is not normalised, since both sides of the comparison scale alike.
            const float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
            const float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
            if (std::abs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > ra + rb) return false;
        }
    }
    // For two boxes these fifteen axes suffice: if none separates them, they overlap.
    return true;
}

bool ShapesOverlap(const WorldShape& a, const WorldShape& b) {
    switch (a.kind) {
        case ShapeKind::Sphere:
            return SphereOverlaps(a, b);
        case ShapeKind::Capsule:
            return CapsuleOverlaps(a, b);
        case ShapeKind::Box:
            if (b.kind == ShapeKind::Box) return BoxesOverlap(a, b);
            // Overlap is symmetric, so the box goes second, where the sphere and capsule routines
            // expect it.
            return b.kind == ShapeKind::Sphere ? SphereOverlaps(b, a) : CapsuleOverlaps(b, a);
    }
    return false;
}

bool ShapeContains(const WorldShape& shape, const Vector3& point) {
    switch (shape.kind) {
        case ShapeKind::Sphere:
            return SqrMagnitude(point - shape.center) <= shape.radius * shape.radius;
        case ShapeKind::Capsule:
            return SqrDistancePointSegment(point, shape.segmentA, shape.segmentB) <= shape.radius * shape.radius;
        case ShapeKind::Box: {
            const Vector3 p = ToBoxFrame(shape, point);
            const Vector3& h = shape.halfExtents;
            return std::abs(p.x) <= h.x && std::abs(p.y) <= h.y && std::abs(p.z) <= h.z;
        }
    }
    return false;
}

bool RaycastShape(const WorldShape& shape, const Vector3& origin, const Vector3& direction, float maxDistance,
                  float& distance, Vector3& normal) {
    // Points on the surface count as contained, so a ray starting exactly there reports no hit
    // either.
    if (ShapeContains(shape, origin)) return false;
    switch (shape.kind) {
        case ShapeKind::Sphere: {
            float t = 0.0f;
            if (!RaySphereEntry(shape.center, shape.radius, origin, direction, t) || t > maxDistance) return false;
            distance = t;
            normal = Normalized(origin + direction * t - shape.center);
            return true;
        }
        case ShapeKind::Box:
            return RaycastBox(shape, origin, direction, maxDistance, distance, normal);
        case ShapeKind::Capsule:
            return RaycastCapsule(shape, origin, direction, maxDistance, distance, normal);
    }
    return false;
}

bool RayHitsBounds(const Bounds& bounds, const Vector3& origin, const Vector3& direction, float maxDistance) {
    // Starting from [0, maxDistance] instead of an infinite range rejects boxes behind the origin
    // or out of reach, and accepts an origin inside. A box from 2 to 4 along the ray with
    // maxDistance 1 gives tNear 2 > tFar 1: no hit.
    float tNear = 0.0f;
    float tFar = maxDistance;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(direction[i]) < kTiny) {
            if (origin[i] < bounds.min[i] || origin[i] > bounds.max[i]) return false;
            continue;
        }
        const float inverse = 1.0f / direction[i];
        float t1 = (bounds.min[i] - origin[i]) * inverse;
        float t2 = (bounds.max[i] - origin[i]) * inverse;
        if (t1 > t2) std::swap(t1, t2);
        tNear = std::max(tNear, t1);
        tFar = std::min(tFar, t2);
        if (tNear > tFar) return false;
    }
    return true;
}

}  // namespace ik
