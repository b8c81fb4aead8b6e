#pragma once
// Mesh and renderer extents use the engine's one axis-aligned box, the one colliders are sorted by.
#include "engine/physics/Bounds.h"
