#pragma once
// A mesh that pointers press into shape. Deform schedules a MeshDeformerJob on the task library and returns
// at once; the frame goes on (late update, drawing) while the workers move the vertices, and at the end of the
// frame the deformer waits for them and writes the vertices back to the mesh (normals recomputed) and the
// object's box collider (fitted to the new bounds). Rays find the surface itself through RaycastMesh. A second Deform
// in the same frame first completes the one before.
#include <memory>
#include <vector>

#include <tbb/task_group.h>

#include "engine/core/Maths.h"
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"
#include "presentation/MeshDeformerJob.h"

namespace ik {

class MeshRenderer;

/// The deformable mesh.
class MeshDeformer : public Component {
public:
    /// Above 1: the renderer's mesh is replaced at wake-up by a flat patch of this many vertices a side,
    /// `patchSize` across.
    int patchResolution = 0;
    float patchSize = 1.0f;

    MeshDeformer();
    ~MeshDeformer() override;

    /// Lifts the vertices within `radius` of the world point `point` to height `force` (in the mesh's space).
    void Deform(const Vector3& point, float radius, float force);
    /// The first point where a world ray meets the mesh's triangles (as a collider of the mesh's own shape
    /// would report it; the box collider only bounds the mesh). False when it misses.
    bool RaycastMesh(const Vector3& origin, const Vector3& direction, float maxDistance, Vector3& point) const;
    /// Waits for a scheduled job and writes its vertices back; nothing when none is pending.
    void Complete();
    /// True between Deform and the write-back.
    bool pending() const { return _pending; }
    /// How many deformations were written back.
    int completedJobs() const { return _completed; }

    void Awake() override;
    static void Declare(Declaration<MeshDeformer>& d);
    void OnDisable() override { Complete(); }
    void OnDestroy() override { Complete(); }

private:
    Routine CompleteAtEndOfFrame();

    Ref<MeshRenderer> _renderer;
    MeshDeformerJob _job;
    std::vector<Vector3> _vertices;
    std::vector<Vector3> _normals;
    // Behind a pointer: the task group's destructor may throw, which a component's may not.
    std::unique_ptr<tbb::task_group> _group;
    bool _pending = false;
    bool _completionWaiting = false;
    int _completed = 0;
};

}  // namespace ik
