/*
 * Deforms a mesh on worker threads and keeps its box collider in step. Deform copies the vertices
 * and normals and starts a job on the copies; Complete waits for it and writes the result back. At
 * most one job is pending, finished by the next Deform or at the end of the frame. RaycastMesh
 * reads the mesh itself, so it sees a deformation only after Complete.
 */
#include "presentation/MeshDeformer.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "presentation/PatchMesh.h"

namespace ik {
namespace {
constexpr float kMinColliderThickness = 0.01f;
}  // namespace

MeshDeformer::MeshDeformer() : _group(std::make_unique<tbb::task_group>()) {}

MeshDeformer::~MeshDeformer() {
    // The workers hold pointers into this component's arrays.
    _group->wait();
}

void MeshDeformer::Declare(Declaration<MeshDeformer>& d) {
    d.Field("patchResolution", &MeshDeformer::patchResolution)
        .Range(0, 4096)
        .Field("patchSize", &MeshDeformer::patchSize)
        .Min(0.0);
}

void MeshDeformer::Awake() {
    _renderer = GetComponent<MeshRenderer>();
    // With a resolution of 0 or 1 the renderer keeps the mesh it already has.
    if (_renderer && patchResolution > 1) {
        _renderer->SetMesh(MakePatchMesh(patchResolution, patchSize));
        if (auto* box = GetComponent<BoxCollider>()) {
            box->center = Vector3(0.0f);
            box->size = Vector3(patchSize, kMinColliderThickness, patchSize);
        }
    }
}

void MeshDeformer::Deform(const Vector3& point, float radius, float force) {
    if (!_renderer) _renderer = GetComponent<MeshRenderer>();
    if (!_renderer || !_renderer->sharedMesh()) return;
    // The earlier job must end first: it uses the arrays replaced below, and its result has to be
    // in the mesh so that several deformations in one frame add up.
    Complete();
    const Mesh& mesh = _renderer->mesh();
    _vertices = mesh.vertices();
    _normals = mesh.normals();
    _job.deltaTime = Time::deltaTime();
    _job.center = transform().InverseTransformPoint(point);
    _job.radius = radius;
    _job.force = force;
    _job.vertices = &_vertices;
    _job.normals = &_normals;
    _pending = true;
    // The worker gets its own copy of the settings, but its pointers still lead to _vertices and
    // _normals, which must stay untouched until Complete.
    const MeshDeformerJob job = _job;
    _group->run([job] { job.RunParallel(); });
    // One waiting routine serves all the calls made before it runs.
    if (!_completionWaiting) {
        _completionWaiting = true;
        StartRoutine(CompleteAtEndOfFrame());
    }
}

bool MeshDeformer::RaycastMesh(const Vector3& origin, const Vector3& direction, float maxDistance,
                               Vector3& point) const {
    const MeshRenderer* renderer = _renderer.Get();
    const Mesh* mesh = renderer ? renderer->sharedMesh() : nullptr;
    if (!mesh) return false;
    const Transform& t = transform();
    const Vector3 o = t.InverseTransformPoint(origin);
    // Transforming the end point rather than the direction keeps the reach right under scaling:
    // with maxDistance 10, a hit at 0.3 along d is 3 world units away.
    const Vector3 end = t.InverseTransformPoint(origin + Normalized(direction) * maxDistance);
    const Vector3 d = end - o;
    const std::vector<Vector3>& v = mesh->vertices();
    // Accepted hits are at most 1, so 2 means none found yet.
    float best = 2.0f;  // along d, 0..1 within reach
    for (int s = 0; s < std::max(mesh->subMeshCount(), 1); ++s) {
        if (mesh->GetTopology(s) != MeshTopology::Triangles) continue;
        const std::vector<std::uint32_t>& idx = mesh->GetIndices(s);
        for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
            // Moeller and Trumbore's test, both sides.
            const Vector3 &a = v[idx[i]], &b = v[idx[i + 1]], &c = v[idx[i + 2]];
            const Vector3 e1 = b - a, e2 = c - a, p = glm::cross(d, e2);
            const float det = glm::dot(e1, p);
            // A ray parallel to the triangle, or a triangle without area, gives a determinant near
            // 0 and cannot be divided by.
            if (std::fabs(det) < 1e-12f) continue;
            const float inv = 1.0f / det;
            const Vector3 s0 = o - a;
            const float u = glm::dot(s0, p) * inv;
            if (u < 0.0f || u > 1.0f) continue;
            const Vector3 q = glm::cross(s0, e1);
            const float w = glm::dot(d, q) * inv;
            if (w < 0.0f || u + w > 1.0f) continue;
            const float along = glm::dot(e2, q) * inv;
            if (along >= 0.0f && along <= 1.0f && along < best) best = along;
        }
    }
    if (best > 1.0f) return false;
    point = t.TransformPoint(o + d * best);
    return true;
}

Routine MeshDeformer::CompleteAtEndOfFrame() {
    co_await WaitForEndOfFrame();
    // Cleared so that the next Deform starts a new routine; Complete returns at once if the job
    // was already finished.
    _completionWaiting = false;
    Complete();
}

void MeshDeformer::Complete() {
    if (!_pending) return;
    _group->wait();
    _pending = false;
    // If the renderer is gone the result is dropped, but the wait above has already released the
    // arrays.
    if (!_renderer) return;
    Mesh& mesh = _renderer->mesh();
    mesh.SetVertices(_vertices);
    mesh.RecalculateNormals();
    if (auto* box = GetComponent<BoxCollider>()) {
        const Bounds& b = mesh.bounds();
        // A flat patch keeps a thin box, so that rays from above still find it.
        box->center = b.center();
        box->size = glm::max(b.size(), Vector3(kMinColliderThickness));
    }
    ++_completed;
}

}  // namespace ik
