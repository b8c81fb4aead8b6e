/*
 * Turns a scene's canvases and on-screen joysticks into ImGui draw commands, which reach the
 * screen when ImGui renders its frame; Render therefore has to run after ImGui's NewFrame and
 * before its Render. Points go from an element's local units through its transform to the world,
 * through Projection to screen pixels and through Display to ImGui points. Elements enter the
 * background list in canvas order, each clipped by the masks above it, so later ones cover earlier
 * ones. Joysticks go to the foreground list, above ImGui's windows.
 */
#include "engine/render/UiRenderer.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include "engine/input/OnScreenJoystick.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace ik {
namespace {

// Channels are clamped before scaling because they are packed side by side: 1.2 would become 306
// and spill into its neighbour. 0.5 rounds to 128.
ImU32 ToImColor(const Color& c) {
    auto byte = [](float v) { return static_cast<int>(std::lround(Clamp01(v) * 255.0f)); };
    return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

// Screen pixels (bottom-left origin) to ImGui display coordinates (top-left origin, in window points).
struct Display {
    Vector2 size;
    ImVec2 scale;
    // For a picture 1080 pixels high at scale 2, pixel height 1080 maps to 0 and pixel height 0
    // maps to 540.
    ImVec2 operator()(const Vector2& px) const { return {px.x / scale.x, (size.y - px.y) / scale.y}; }
};

// World points of a canvas to screen pixels: overlays are screen space already; other canvases go through
// their camera, and points behind it cannot be drawn.
struct Projection {
    const Camera* camera = nullptr;
    std::optional<Vector2> operator()(const Vector3& world) const {
        if (!camera) return Vector2(world);
        const Vector3 s = camera->WorldToScreenPoint(world);
        // Nothing is returned at or before the near plane, and callers give up on the point's
        // owner: DrawMesh drops the whole mesh, DrawText the text or the line, ClipRect the
        // element.
        if (s.z <= camera->nearClipPlane()) return std::nullopt;
        return Vector2(s);
    }
};

void DrawMesh(ImDrawList* list, const UiMesh& mesh, const Transform& t, const Projection& project,
              const Display& display, ImU32 color, ImTextureID texture, bool useUv) {
    const auto& vertices = mesh.vertices();
    const auto& indices = mesh.indices();
    if (indices.empty()) return;
    // All points are projected before the draw list is touched, so the early return leaves no
    // half-written primitive behind.
    std::vector<ImVec2> points;
    points.reserve(vertices.size());
    for (const UiMesh::Vertex& v : vertices) {
        std::optional<Vector2> p = project(t.TransformPoint({v.position.x, v.position.y, 0.0f}));
        if (!p) return;
        points.push_back(display(*p));
    }
    // Meshes without a picture sample the font atlas's white pixel, which lets the vertex colour
    // through unchanged; the caller passes the atlas as the texture for them.
    const ImVec2 white = ImGui::GetIO().Fonts->TexUvWhitePixel;
    list->PushTextureID(texture);
    // Exactly this many indices and vertices must be written afterwards, or the list would hold
    // uninitialised entries.
    list->PrimReserve(static_cast<int>(indices.size()), static_cast<int>(vertices.size()));
    // Read after PrimReserve, which may start a new vertex range and reset the counter, and before
    // PrimWriteVtx, which advances it. With base 100, the mesh's index 2 becomes 102.
    const auto base = static_cast<ImDrawIdx>(list->_VtxCurrentIdx);
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        // Texture coordinates run up from the picture's bottom row, as the texture was uploaded.
        const ImVec2 uv = useUv ? ImVec2(vertices[i].uv.x, vertices[i].uv.y) : white;
        list->PrimWriteVtx(points[i], uv, color);
    }
    for (std::uint32_t index : indices) list->PrimWriteIdx(static_cast<ImDrawIdx>(base + index));
    list->PopTextureID();
}

void DrawText(ImDrawList* list, const Text& text, const Projection& project, const Display& display, ImFont* font) {
    if (text.text().empty() || !font) return;
    const Transform& t = text.transform();
    const auto origin = project(t.TransformPoint({0, 0, 0}));
    const auto unitUp = project(t.TransformPoint({0, 1, 0}));
    if (!origin || !unitUp) return;
    // The projected length of one local unit gives the text's scale, whichever way the element is
    // turned. Font size 20 at 1.5 pixels per unit and display scale 2 gives 15 points. The glyphs
    // themselves are still drawn upright.
    const float pixelsPerUnit = Distance(*origin, *unitUp);
    const float pixelSize = text.fontSize() * pixelsPerUnit / display.scale.y;
    if (pixelSize < 1.0f) return;
    const std::string_view all = text.text();
    const Vector2 block = Text::Measure(all, text.fontSize());
    const Vector2 lowerLeft = text.BlockOrigin(block);
    // A trailing newline counts as one more, empty line, so the lines share the block's height
    // evenly.
    const int lineCount = 1 + static_cast<int>(std::count(all.begin(), all.end(), '\n'));
    const float lineHeight = block.y / static_cast<float>(lineCount);
    // The remainder picks the horizontal alignment: 0 left, 1 centre, 2 right.
    const int column = static_cast<int>(text.alignment()) % 3;
    const ImU32 color = ToImColor(text.drawColor());
    std::size_t start = 0;
    for (int line = 0; line < lineCount; ++line) {
        std::size_t end = all.find('\n', start);
        if (end == std::string_view::npos) end = all.size();
        const std::string_view part = all.substr(start, end - start);
        const float width = Text::Measure(part, text.fontSize()).x;
        const Vector2 local{lowerLeft.x + (block.x - width) * 0.5f * static_cast<float>(column),
                            lowerLeft.y + block.y - lineHeight * static_cast<float>(line)};
        if (const auto p = project(t.TransformPoint({local.x, local.y, 0.0f}))) {
            list->AddText(font, pixelSize, display(*p), color, part.data(), part.data() + part.size());
        }
        // Steps over the newline. After the last line this lies past the end, where substr would
        // throw, but the loop has finished by then.
        start = end + 1;
    }
}

// The screen rectangle every active mask above the element leaves open.
bool ClipRect(const Graphic& g, const Projection& project, const Display& display, ImVec2& lo, ImVec2& hi) {
    lo = {0.0f, 0.0f};
    hi = {display.size.x / display.scale.x, display.size.y / display.scale.y};
    // The walk starts at the parent, so a mask does not clip a graphic on its own object.
    for (const Transform* t = g.transform().parent(); t; t = t->parent()) {
        const RectMask* mask = t->gameObject().GetComponent<RectMask>();
        const RectTransform* r = t->gameObject().GetComponent<RectTransform>();
        if (!mask || !r || !mask->isActiveAndEnabled()) continue;
        // The box starts inside out, so the first corner sets all four sides. A rotated mask clips
        // to the upright box around its corners.
        ImVec2 a{1e9f, 1e9f}, b{-1e9f, -1e9f};
        for (const Vector3& corner : r->GetWorldCorners()) {
            const auto p = project(corner);
            if (!p) return false;
            const ImVec2 d = display(*p);
            a = {std::min(a.x, d.x), std::min(a.y, d.y)};
            b = {std::max(b.x, d.x), std::max(b.y, d.y)};
        }
        // Nested masks intersect: 0 to 100 with 50 to 200 leaves 50 to 100. Masks that do not
        // overlap leave an inverted or empty range, which the final test rejects.
        lo = {std::max(lo.x, a.x), std::max(lo.y, a.y)};
        hi = {std::min(hi.x, b.x), std::min(hi.y, b.y)};
    }
    return lo.x < hi.x && lo.y < hi.y;
}

}  // namespace

void UiRenderer::Render(Scene& scene, const Vector2& size, std::uint64_t frame, GpuTextureCache& textures,
                        ImFont* font) {
    _elements = 0;
    ImGuiIO& io = ImGui::GetIO();
    // The floor on the scale prevents a division by zero when ImGui reports a scale of 0.
    const Display display{
        size, {std::max(io.DisplayFramebufferScale.x, 1e-3f), std::max(io.DisplayFramebufferScale.y, 1e-3f)}};
    ImDrawList* list = ImGui::GetBackgroundDrawList();
    for (Canvas* canvas : Canvas::RootCanvasesInDrawOrder(scene)) {
        const Projection project{canvas->eventCamera()};
        for (Graphic* g : canvas->Graphics()) {
            ImVec2 lo, hi;
            if (!ClipRect(*g, project, display, lo, hi)) continue;
            // Pairs with PopClipRect below; an exit between the two would leave the clip on later
            // elements.
            list->PushClipRect(lo, hi, true);
            if (const auto* text = dynamic_cast<const Text*>(g)) {
                DrawText(list, *text, project, display, font);
            } else {
                UiMesh mesh;
                g->PopulateMesh(mesh);
                const auto* image = dynamic_cast<const Image*>(g);
                const Sprite* sprite = image ? image->sprite() : nullptr;
                ImTextureID texture = io.Fonts->TexID;
                bool useUv = false;
                // Graphics without a textured sprite, including images of other shapes, keep the
                // font atlas and plain colour set above.
                if (sprite && sprite->shape() == SpriteShape::Texture && sprite->texture()) {
                    // ImGui's OpenGL backend takes the texture's name itself, widened to the id
                    // type, not a pointer to something.
                    texture = reinterpret_cast<ImTextureID>(
                        static_cast<std::uintptr_t>(textures.Get(*sprite->texture(), frame)));
                    useUv = true;
                }
                DrawMesh(list, mesh, g->transform(), project, display, ToImColor(g->drawColor()), texture, useUv);
            }
            list->PopClipRect();
            // Counts elements that passed clipping, even if their mesh or text then drew nothing.
            ++_elements;
        }
    }
    ImDrawList* top = ImGui::GetForegroundDrawList();
    for (OnScreenJoystick* stick : OnScreenJoystick::enabledJoysticks()) {
        // The list of enabled joysticks is not limited to this scene, hence the check.
        if (stick->scene() != &scene || !stick->visible()) continue;
        const ImVec2 centre = display(stick->center());
        const float radius = stick->radiusPixels() / display.scale.y;
        top->AddCircleFilled(centre, radius, IM_COL32(255, 255, 255, 40), 48);
        top->AddCircle(centre, radius, IM_COL32(255, 255, 255, 120), 48, 3.0f);
        // The handle scales with the ring: a radius of 100 points gives a handle of 42.
        top->AddCircleFilled(display(stick->handlePosition()), radius * 0.42f, IM_COL32(255, 255, 255, 160), 32);
    }
}

}  // namespace ik
