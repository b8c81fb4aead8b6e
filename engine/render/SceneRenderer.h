#pragma once
// Draws the 3D part of a frame for every camera of the scene, lowest depth first: the sun's shadow map, opaque
// meshes lit by the scene's lights, outlines, particles as camera-facing billboards, then see-through meshes
// from far to near.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Maths.h"
#include "engine/graphics/ShadowFrustum.h"
#include "engine/render/CustomShaders.h"
#include "engine/render/GlProgram.h"
#include "engine/render/GpuMeshCache.h"
#include "engine/render/GpuTextureCache.h"
#include "engine/render/ShadowMap.h"

namespace ik {

class Camera;
class Light;
class Material;
class Mesh;
class MeshRenderer;
class Scene;

/// The scene pass of the renderer.
class SceneRenderer {
public:
    /// What the last frame drew.
    struct Stats {
        int cameras = 0;
        int drawCalls = 0;
        int particles = 0;
        int shadowDraws = 0;  ///< draws into the shadow map
        long vertices = 0;    ///< vertex indices handed to OpenGL, every pass
    };

    SceneRenderer() = default;
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    /// Builds the shader and buffers; false with a reason when the driver refuses them.
    bool Init(std::string& error);
    /// Draws every camera of the scene into a picture of `size` pixels.
    void Render(Scene& scene, const Vector2& size, std::uint64_t frame, GpuMeshCache& meshes,
                GpuTextureCache& textures);
    const Stats& stats() const { return _stats; }
    /// True when the current OpenGL context draws on the processor (Mesa's llvmpipe and the like).
    static bool IsSoftwareRenderer();
    /// True when Init found a software renderer: the cheaper shadow lookups are used.
    bool software() const { return _software; }

private:
    struct Pass {
        const Camera* camera = nullptr;
        Matrix4x4 viewProjection{1.0f};
        Vector2 size{0.0f};
        std::uint64_t frame = 0;
        GpuMeshCache* meshes = nullptr;
        GpuTextureCache* textures = nullptr;
        bool depthOnly = false;  ///< drawing into the shadow map
    };
    void RenderCamera(Scene& scene, const Camera& camera, Pass& pass);
    void SetLights(Scene& scene);
    /// Draws a renderer's sub-meshes; `flatColor` replaces the materials (outlines and silhouettes), and
    /// without `cullBack` back faces are drawn too.
    void Draw(const MeshRenderer& renderer, Pass& pass, const Color* flatColor = nullptr, float outlinePixels = 0.0f,
              bool cullBack = true);
    void DrawShadowMap(const std::vector<const MeshRenderer*>& casters, Pass& pass);
    void DrawShadowCasters(const std::vector<const MeshRenderer*>& casters, Pass& pass);
    void UseDepthProgram(const Matrix4x4& viewProjection);
    void SortOpaque(std::vector<const MeshRenderer*>& opaque, const Vector3& eye);
    void DrawOutlines(Scene& scene, Pass& pass);
    void DrawParticles(Scene& scene, Pass& pass);

    GlProgram _program;
    GlProgram _depthProgram;  // positions only: shadow map and stencil marks
    bool _software = false;
    ShadowFrustum _shadowFrustum;           // the one the map was last drawn with
    const Camera* _shadowCamera = nullptr;  // the camera it was drawn for
    std::uint64_t _shadowDrawnFrame = 0;    // and the frame
    struct SortKey {
        float key;
        const MeshRenderer* renderer;
    };
    std::vector<SortKey> _sortKeys;
    std::vector<const MeshRenderer*> _casters;
    CustomShaders _custom;  // the clipped and the grey surfaces
    ShadowMap _shadowMap;
    bool _shadowsAvailable = false;
    const Light* _shadowLight = nullptr;  // the sun of this frame, set by SetLights
    unsigned _particleArray = 0;
    unsigned _particleBuffer = 0;
    std::vector<float> _particleVertices;
    std::vector<Matrix4x4> _boneMatrices;
    Stats _stats;
};

}  // namespace ik
