/*
 * Collects shapes from the scene's GizmoDrawer components, projects them through the main camera
 * and adds them to ImGui's foreground list. The store is emptied before the visibility test, so a
 * hidden layer holds no shapes; without a main camera they are collected but not drawn.
 */
#include "engine/render/DebugDrawLayer.h"

#include <imgui.h>

#include <algorithm>

#include "engine/graphics/Camera.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace ik {
namespace {
ImU32 ToImColor(const Color& c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }
}  // namespace

void DebugDrawLayer::ReadKeys() {
    if (Input::GetKeyDown(KeyCode::F4)) visible = !visible;
}

void DebugDrawLayer::Draw(Scene& scene, const Vector2& size) {
    _gizmos.Clear();
    if (!visible) return;
    for (GizmoDrawer* drawer : scene.FindObjectsOfType<GizmoDrawer>()) drawer->OnDrawGizmos(_gizmos);
    const Camera* camera = Camera::main();
    if (!camera) return;
    ImDrawList* list = ImGui::GetForegroundDrawList();
    // Screen points run from the bottom-left; the interface library's from the top-left.
    const auto toScreen = [&](const Vector3& world, bool& inFront) {
        const Vector3 s = camera->WorldToScreenPoint(world);
        inFront = s.z > 0.0f;
        // On a picture 960 high, a point 100 above the bottom lands at y 860.
        return ImVec2(s.x, size.y - s.y);
    };
    for (const Gizmos::Line& l : _gizmos.lines()) {
        bool a = false, b = false;
        const ImVec2 from = toScreen(l.from, a), to = toScreen(l.to, b);
        // A point behind the camera has no useful screen position, so a line with either end there
        // is dropped whole and not shortened.
        if (a && b) list->AddLine(from, to, ToImColor(l.color), 2.0f);
    }
    const Vector3 right = camera->transform().right();
    for (const Gizmos::Sphere& s : _gizmos.spheres()) {
        bool inFront = false, edgeInFront = false;
        const ImVec2 centre = toScreen(s.center, inFront);
        // Stepping along the camera's right axis keeps the offset parallel to the picture, so its
        // length on screen serves as the circle's radius.
        const ImVec2 edge = toScreen(s.center + right * s.radius, edgeInFront);
        if (!inFront) continue;
        // The lower limit keeps tiny or distant spheres visible.
        const float radius = std::max(1.5f, std::hypot(edge.x - centre.x, edge.y - centre.y));
        list->AddCircleFilled(centre, radius, ToImColor(s.color.WithAlpha(s.color.a * 0.35f)));
        list->AddCircle(centre, radius, ToImColor(s.color), 0, 1.5f);
    }
}

}  // namespace ik
