/*
 * Stateless helpers that work on the engine objects passed in. The agent overload of the path
 * distance first rules out a pending path and then hands over to the path overload, which does the
 * summing. Failure shows in the result: null for a component that could not be copied, -1 for a
 * path without a usable length.
 */
#include "foundation/ExtensionsScene.h"

#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace ik::Extensions {

bool IsInLayerMask(const GameObject& object, int32_t layerMask) {
    // Masking with 31 keeps the shift below 32 bits, as a longer one would be undefined. Layer 3
    // gives the bit 8.
    const uint32_t bit = 1u << (static_cast<uint32_t>(object.layer()) & 31u);
    return static_cast<int32_t>(static_cast<uint32_t>(layerMask) & bit) > 0;
}

Component* CopyComponent(GameObject& destination, const Component& original) {
    const ComponentType* type = original.type();
    if (!type || !type->create) {
        Log::Error("CopyComponent: the component on '{}' is of a type that was never registered",
                   original.gameObject().Path());
        return nullptr;
    }
    Component& made = destination.Attach(type->create());
    // The fields are copied after Attach, so an Awake run by it sees the type's defaults. The
    // empty CloneMap redirects no references.
    type->CopyFields(type->toTyped(&made), type->toTyped(const_cast<Component*>(&original)), CloneMap{});
    return &made;
}

float GetPathRemainingDistance(NavMeshAgent& navMeshAgent) {
    if (navMeshAgent.pathPending()) return -1.0f;
    return GetPathRemainingDistance(navMeshAgent.path(), false);
}

float GetPathRemainingDistance(const NavMeshPath& path, bool pathPending) {
    if (pathPending || path.status == NavMeshPathStatus::PathInvalid || path.corners.empty()) return -1.0f;
    float distance = 0.0f;
    for (std::size_t i = 1; i < path.corners.size(); ++i) distance += Distance(path.corners[i - 1], path.corners[i]);
    return distance;
}

void SetSnapToChild(ScrollRect& scrollRect, RectTransform& contentPanel, const RectTransform& item, bool isX) {
    const Transform& view = scrollRect.transform();
    const Vector3 content = view.InverseTransformPoint(contentPanel.transform().position());
    const Vector3 target = view.InverseTransformPoint(item.transform().position());
    Vector2 anchored = contentPanel.anchoredPosition();
    if (isX) {
        // With content.x 100, target.x 300 and a width of 50, the anchored x becomes -250.
        anchored.x = content.x - target.x - item.sizeDelta().x;
    } else {
        anchored.y = content.y - target.y - item.sizeDelta().y;
    }
    contentPanel.SetAnchoredPosition(anchored);
}

}  // namespace ik::Extensions
