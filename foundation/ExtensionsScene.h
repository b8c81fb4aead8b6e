#pragma once
// Extension helpers on scene objects and components: layer masks, copying a component's designer-set
// fields onto another object, what is left of a navigation agent's path, and scrolling a list to an item.
#include <cstdint>
#include <type_traits>

#include "engine/nav/NavMeshPath.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace ik {
class NavMeshAgent;
class RectTransform;
class ScrollRect;
}  // namespace ik

namespace ik::Extensions {

/// True when the object's layer bit is set in `layerMask`, read as a signed 32-bit value above 0: an
/// object on layer 31 never matches.
bool IsInLayerMask(const GameObject& object, int32_t layerMask);

/// Adds a component of the type of `original` to `destination` (its Awake and OnEnable run as for any
/// added component), then copies every declared field of `original` onto it; references keep pointing
/// where the original's do. Returns the new component, or null (with an error logged) when the type was
/// never registered.
Component* CopyComponent(GameObject& destination, const Component& original);
/// CopyComponent for a known type.
template <class T>
requires std::is_base_of_v<Component, T> T* CopyComponent(GameObject& destination, const T& original) {
    return dynamic_cast<T*>(CopyComponent(destination, static_cast<const Component&>(original)));
}

/// The length of the agent's path: the straight distances between its corners added up (0 for a single
/// corner); -1 while the path is pending, when it is invalid or when it has no corners.
float GetPathRemainingDistance(NavMeshAgent& navMeshAgent);
/// The same for a path and its pending flag.
float GetPathRemainingDistance(const NavMeshPath& path, bool pathPending);

/// Scrolls a list so that `item` comes into view: with both positions taken in the scroll view's local
/// space, the content's anchored x becomes content.x - item.x - the item's width (size delta x), its y
/// kept (`isX`); otherwise its anchored y becomes content.y - item.y - the item's height, its x kept.
void SetSnapToChild(ScrollRect& scrollRect, RectTransform& contentPanel, const RectTransform& item, bool isX);

}  // namespace ik::Extensions
