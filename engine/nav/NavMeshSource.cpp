/*
 * Hands one box to a surface build, placed by the transform as it stands at that moment; the
 * setters notify nobody, so later changes wait for another build.
 */
#include "engine/nav/NavMeshSource.h"

#include "engine/nav/NavInputGeometry.h"
#include "engine/scene/Transform.h"

namespace ik {

void NavMeshSource::Declare(Declaration<NavMeshSource>& d) {
    d.Field("_center", &NavMeshSource::_center)
        .Field("_size", &NavMeshSource::_size)
        .Field("_walkable", &NavMeshSource::_walkable);
}

void NavMeshSource::AppendTo(NavInputGeometry& geometry, float maxSlopeDegrees) const {
    geometry.AddBox(transform().localToWorldMatrix(), _center, _size, _walkable, maxSlopeDegrees);
}

}  // namespace ik
