// The scene visual helpers: the self-drawing line, the bending grid, the blur's passes, the mask values, the
// fading pair, the fitter nudge, the mesh deformer and its pointer, the arc preview and the designer's clock.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/ShaderGlobals.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Time.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Text.h"
#include "presentation/AnimateLineRendererPoints.h"
#include "presentation/CSFSolver.h"
#include "presentation/GaussianBlur.h"
#include "presentation/GridMeshUpdate.h"
#include "presentation/LineRenderer.h"
#include "presentation/MeshDeformer.h"
#include "presentation/PatchMesh.h"
#include "presentation/Pointer.h"
#include "presentation/SphericalMaskController.h"
#include "presentation/TimedEvent.h"
#include "presentation/TrajectoryPreview.h"
#include "presentation/TransparentOnClose.h"
#include "tests/presentation/PresentationFixture.h"

namespace ik::test {
namespace {

using SceneEffectsTest = PresentationTest;

// ---- the self-drawing line -------------------------------------------------------------------------------

struct LineCase {
    const char* name;
    int points;
};

class LineAnimationTest : public PresentationTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineAnimationTest, EachSegmentTakesTheDuration) {
    const int n = GetParam().points;
    GameObject& o = scene.CreateObject("Line");
    auto& line = o.AddComponent<LineRenderer>();
    // The y values alternate 0, 1, 0, so the line zigzags and no two points coincide. A point left
    // on the wrong vertex therefore shows up in the comparisons.
    for (int i = 0; i < n; ++i) line.positions.emplace_back(static_cast<float>(i), static_cast<float>(i % 2), 0.0f);
    // This has to be a copy, because the animation rewrites line.positions in place while it runs.
    const std::vector<Vector3> authored = line.positions;
    auto& animation = o.AddComponent<AnimateLineRendererPoints>();
    animation.animationDuration = 0.5f;
    // The first frame starts the component, which takes the authored points and collapses the
    // line. The duration has to be set before it.
    Frame();
    if (n >= 2) {
        // The line starts collapsed on its first point and grows from it.
        for (int i = 1; i < n; ++i) EXPECT_EQ(line.positions[static_cast<std::size_t>(i)], authored[0]);
    }
    const float total = static_cast<float>(std::max(n - 1, 0)) * 0.5f;
    if (n >= 2) {
        // Stopping 0.1 s early leaves the last segment unfinished: 24 frames for two points, 114
        // for five.
        Run(total - 0.1f);
        EXPECT_FALSE(animation.finished());
        EXPECT_NE(line.positions.back(), authored.back());
    }
    // Nine more frames carry the clock 0.05 s past the end. For one point this is the whole run
    // after the starting frame.
    Run(0.15f);
    EXPECT_TRUE(animation.finished());
    EXPECT_EQ(line.positions, authored);
}

INSTANTIATE_TEST_SUITE_P(Cases, LineAnimationTest,
                         ::testing::Values(LineCase{"OnePoint", 1}, LineCase{"TwoPoints", 2},
                                           LineCase{"FivePoints", 5}),
                         [](const auto& info) { return std::string(info.param.name); });

// The points beyond the segment being drawn travel with its tip. If they stayed at their authored
// places, the line would already show a stretch that has not been reached.
TEST_F(SceneEffectsTest, HalfWayThroughASegmentTheRestOfTheLineSitsOnItsTip) {
    GameObject& o = scene.CreateObject("Line");
    auto& line = o.AddComponent<LineRenderer>();
    // The third point lies off the first segment in z, so it cannot match the moving tip by
    // chance.
    line.positions = {{0, 0, 0}, {2, 0, 0}, {2, 0, 2}};
    o.AddComponent<AnimateLineRendererPoints>().animationDuration = 1.0f;
    Frame();
    Run(0.5f);
    // Thirty frames at 2/60 a frame bring the tip to x = 1. One frame more or less would shift it
    // by 0.033, beyond the tolerance, so the starting frame must not count as drawing time.
    EXPECT_NEAR(line.positions[1].x, 1.0f, 0.02f);
    EXPECT_EQ(line.positions[2], line.positions[1]);
    // The test adds no MeshRenderer, so the lookup relies on the line bringing its own.
    EXPECT_FALSE(o.GetComponent<MeshRenderer>()->sharedMesh()->vertices().empty()) << "the ribbon is drawn";
}

// ---- the grid --------------------------------------------------------------------------------------------

TEST_F(SceneEffectsTest, UnbentGridIsFlatAtHeightZero) {
    GameObject& o = scene.CreateObject("Grid");
    auto& renderer = o.AddComponent<MeshRenderer>();
    auto& grid = o.AddComponent<GridMeshUpdate>();
    // The grid puts its mesh into the renderer named here; without this reference there would be
    // nothing to read back.
    grid.filter = &renderer;
    grid.bendX = grid.bendY = 0.0f;
    Frame();
    const Mesh* mesh = renderer.sharedMesh();
    ASSERT_NE(mesh, nullptr);
    // A grid of n cells a side has n + 1 lines each way, cut into n pieces, which makes 2 * n * (n
    // + 1) pieces with two ends each. For n = 10 that is 220 pieces and 440 vertices.
    EXPECT_EQ(mesh->vertices().size(), 440u);
    EXPECT_EQ(mesh->GetTopology(0), MeshTopology::Lines);
    // There are as many indices as vertices, since neighbouring pieces do not share their ends.
    // The last index is therefore 439.
    EXPECT_EQ(mesh->GetIndices(0).size(), 440u);
    EXPECT_EQ(mesh->GetIndices(0).back(), 439u);
    for (const Vector3& v : mesh->vertices()) {
        EXPECT_EQ(v.z, 0.0f);
        EXPECT_GE(v.x, -0.5f);
        // The slack covers rounding in the division of the unit square, which may put the far edge
        // a hair above 0.5.
        EXPECT_LE(v.x, 0.5f + 1e-6f);
    }
    EXPECT_EQ(renderer.material().shader, "Unlit");
}

// The heights are checked at the centre and a corner, then one bend is changed between two frames
// to show that the mesh follows the fields without any further call.
TEST_F(SceneEffectsTest, BentGridRisesAtTheCentreAndDropsAtTheCornersEveryFrame) {
    GameObject& o = scene.CreateObject("Grid");
    auto& renderer = o.AddComponent<MeshRenderer>();
    auto& grid = o.AddComponent<GridMeshUpdate>();
    grid.filter = &renderer;
    // An even cell count puts a vertex exactly at the centre: with 4 cells the coordinates are
    // -0.5, -0.25, 0, 0.25 and 0.5.
    grid.gridSize = 4;
    grid.bendX = 1.0f;
    grid.bendY = 1.0f;
    Frame();
    // Finds a vertex by its x and y and returns its height. It asks the renderer for the mesh at
    // each call, so it also works after a rebuild. A miss is recorded as a failure and yields 0,
    // which lets the test go on.
    const auto heightAt = [&](float x, float y) {
        for (const Vector3& v : renderer.sharedMesh()->vertices())
            if (std::fabs(v.x - x) < 1e-5f && std::fabs(v.y - y) < 1e-5f) return v.z;
        ADD_FAILURE() << "no vertex at " << x << ", " << y;
        return 0.0f;
    };
    EXPECT_NEAR(heightAt(0.0f, 0.0f), 0.5f, 1e-5f);
    EXPECT_NEAR(heightAt(-0.5f, -0.5f), -0.5f, 1e-5f);
    // Two directions of 5 lines with 4 pieces each make 40 pieces, hence 80 vertices.
    EXPECT_EQ(renderer.sharedMesh()->vertices().size(), static_cast<std::size_t>(4 * (4 + 16)));
    grid.bendY = 0.0f;  // rebuilt next frame
    Frame();
    // With a bend of 1 each axis lifts the centre by 0.25. Both together gave 0.5; with Y flat,
    // X's share remains.
    EXPECT_NEAR(heightAt(0.0f, 0.0f), 0.25f, 1e-5f);
}

// ---- the blur's passes -----------------------------------------------------------------------------------

/// Records what an effect asks of the pictures.
class RecordingBlitter : public ImageBlitter {
public:
    // One entry per call in the order they arrive, so a single comparison checks the sequence, the
    // pass numbers and the release of the temporary picture.
    std::vector<std::string> calls;
    // The size is read from the material at the moment of the blit, because a later change to the
    // same material would hide what that pass used.
    std::vector<float> blurSizes;
    // Width and height differ, so swapping them in the request for the temporary picture would
    // change the recorded text.
    int Width(RenderImage) const override { return 64; }
    int Height(RenderImage) const override { return 32; }
    RenderImage GetTemporary(int w, int h, int) override {
        calls.push_back("get " + std::to_string(w) + "x" + std::to_string(h));
        // Id 9 differs from the source 1 and the destination 2 used below, which makes each end of
        // a blit recognisable in the record.
        return RenderImage{9};
    }
    void ReleaseTemporary(RenderImage image) override { calls.push_back("release " + std::to_string(image.id)); }
    void Blit(RenderImage s, RenderImage d, const Material* m, int pass) override {
        // The pass is written down when a material is given, so a plain copy reads "1>2" and a
        // blur step reads "1>9 pass 0".
        calls.push_back(std::to_string(s.id) + ">" + std::to_string(d.id) + (m ? " pass " + std::to_string(pass) : ""));
        if (m) blurSizes.push_back(m->GetFloat("_BlurSize"));
    }
};

// Each round goes from the source to the temporary picture with pass 0 and back with pass 1. The
// blurred result thus ends up in the source itself, which is why the final copy reads from 1 and
// not from 9.
TEST_F(SceneEffectsTest, BlurRunsItsTwoPassesBlurTimesThenCopiesToTheDestination) {
    GameObject& o = scene.CreateObject("Camera");
    auto& blur = o.AddComponent<GaussianBlur>();
    blur.blurTimes = 2;
    blur.blurSize = 3.0f;
    // One frame runs the component's start-up before the effect is called by hand.
    Frame();
    RecordingBlitter b;
    blur.OnRenderImage(b, RenderImage{1}, RenderImage{2});
    EXPECT_EQ(b.calls, (std::vector<std::string>{"get 64x32", "1>9 pass 0", "9>1 pass 1", "1>9 pass 0", "9>1 pass 1",
                                                 "1>2", "release 9"}));
    // Two rounds of two passes make four blits with a material, each carrying the size 3.
    EXPECT_EQ(b.blurSizes, std::vector<float>(4, 3.0f));
    EXPECT_EQ(blur.material()->shader, GaussianBlur::kShader);

    // With zero rounds the picture is copied through unchanged, and the temporary picture is still
    // taken and given back in a pair.
    blur.blurTimes = 0;
    RecordingBlitter plain;
    blur.OnRenderImage(plain, RenderImage{1}, RenderImage{2});
    EXPECT_EQ(plain.calls, (std::vector<std::string>{"get 64x32", "1>2", "release 9"}));
}

// ---- the mask --------------------------------------------------------------------------------------------

TEST_F(SceneEffectsTest, MaskControllerPublishesItsSphereEveryFrame) {
    // The globals do not belong to the scene, so values left by an earlier test could satisfy the
    // checks below.
    ShaderGlobals::Clear();
    GameObject& o = scene.CreateObject("Mask");
    o.transform().SetPosition({1.0f, 2.0f, 3.0f});
    auto& mask = o.AddComponent<SphericalMaskController>();
    mask.radius = 4.0f;
    mask.softness = 0.25f;
    Frame();
    // The position travels as a four-part vector whose last part is 0.
    EXPECT_EQ(ShaderGlobals::GetVector("_GLOBALMaskPosition"), Vector4(1.0f, 2.0f, 3.0f, 0.0f));
    EXPECT_EQ(ShaderGlobals::GetFloat("_GLOBALMaskRadius"), 4.0f);
    EXPECT_EQ(ShaderGlobals::GetFloat("_GLOBALMaskSoftness"), 0.25f);
    // The object moves while the component's fields stay untouched, so the new value can come from
    // the per-frame publishing alone.
    o.transform().SetPosition({-1.0f, 0.0f, 0.0f});
    Frame();
    EXPECT_EQ(ShaderGlobals::GetVector("_GLOBALMaskPosition"), Vector4(-1.0f, 0.0f, 0.0f, 0.0f));
}

// ---- the fading pair -------------------------------------------------------------------------------------

TEST_F(SceneEffectsTest, WallFadesToAFifthWhileTheTriggerOverlapsItAndComesBackAfter) {
    // The wall has the collider and the lists of what to fade; the other object has the trigger.
    // The label sits on the canvas and takes no part in the overlap, yet it fades with the wall
    // because it is listed.
    GameObject& wall = scene.CreateObject("Wall");
    auto& renderer = wall.AddComponent<MeshRenderer>();
    renderer.SetPrimitive(PrimitiveType::Cube);
    renderer.material().SetColor(Color(0.5f, 0.6f, 0.7f, 1.0f));
    wall.AddComponent<BoxCollider>();
    auto& fade = wall.AddComponent<TransparentOnClose>();
    fade.RenderersToMakeTransparent = {Ref<MeshRenderer>(&renderer)};
    RectTransform& label = Element("Label", nullptr, {0.0f, 0.0f}, {10.0f, 10.0f});
    auto& image = label.gameObject().AddComponent<Image>();
    fade.ImagesToMakeTransparent = {Ref<Image>(&image)};

    GameObject& seer = scene.CreateObject("Seer");
    // Ten units away the two colliders are clear of each other, which gives the opaque starting
    // state to compare with.
    seer.transform().SetPosition({10.0f, 0.0f, 0.0f});
    seer.AddComponent<SphereCollider>().isTrigger = true;
    // A kinematic body stays where the test puts it instead of being moved by forces.
    seer.AddComponent<Rigidbody>().isKinematic = true;
    seer.AddComponent<TransperentTrigger>();
    Run(0.2f);
    EXPECT_EQ(renderer.material().color().a, 1.0f);

    seer.transform().SetPosition({0.0f, 0.0f, 0.0f});
    // Eighteen frames are enough for the overlap to be noticed and for the fade to reach its end
    // value.
    Run(0.3f);
    EXPECT_NEAR(renderer.material().color().a, 0.2f, 1e-5f);
    EXPECT_EQ(renderer.material().color().r, 0.5f) << "only the alpha changes";
    EXPECT_NEAR(image.color().a, 0.2f, 1e-5f);

    // Leaving the overlap must bring both alphas back to 1.
    seer.transform().SetPosition({10.0f, 0.0f, 0.0f});
    Run(0.3f);
    EXPECT_NEAR(renderer.material().color().a, 1.0f, 1e-5f);
    EXPECT_NEAR(image.color().a, 1.0f, 1e-5f);
}

// ---- the fitter nudge ------------------------------------------------------------------------------------

TEST_F(SceneEffectsTest, FitterNudgeSizesTheContentAtOnce) {
    RectTransform& box = Element("Box", nullptr, {0.0f, 0.0f}, {100.0f, 20.0f});
    auto& fitter = box.gameObject().AddComponent<ContentSizeFitter>();
    fitter.SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    RectTransform& text = Element("Text", &box.transform(), {0.0f, 0.0f}, {100.0f, 40.0f});
    // Four lines of text make the content's preferred height differ from the box's 20.
    text.gameObject().AddComponent<Text>().SetText("one\ntwo\nthree\nfour");
    auto& solver = scene.CreateObject("Solver").AddComponent<CSFSolver>();
    solver.csf = &fitter;
    // The size is set again after the components were added, so the box starts from 20 whatever
    // they did to it.
    box.SetSizeDelta({100.0f, 20.0f});
    const float preferred = fitter.ContentPreferredSize().y;
    // If the preferred height happened to be 20, the later equality would hold without any work
    // being done.
    ASSERT_NE(preferred, 20.0f);
    // No frame is run in this test, so the new height can come from this call alone.
    solver.SolveCSF();
    EXPECT_EQ(box.sizeDelta().y, preferred) << "sized without waiting for the frame's layout pass";
    EXPECT_TRUE(fitter.enabled());
}

// ---- the mesh deformer -----------------------------------------------------------------------------------

TEST_F(SceneEffectsTest, ParallelDeformationMatchesTheSerialOneVertexForVertex) {
    // The patch has 100 x 100 vertices over 10 units, all at height 0. Both runs start from equal
    // copies of them.
    const auto patch = MakePatchMesh(100, 10.0f);
    std::vector<Vector3> serial = patch->vertices(), parallel = patch->vertices();
    MeshDeformerJob job;
    job.center = {1.2f, 0.0f, -0.7f};
    job.radius = 2.0f;
    job.force = 0.75f;
    job.vertices = &serial;
    job.RunSerial();
    // The same job runs twice with just the target array swapped, so centre, radius and force
    // cannot differ between the runs.
    job.vertices = &parallel;
    // The division rounds up: 10000 vertices in batches of 64 make 156 full batches and a last one
    // of 16, so 157 in all.
    EXPECT_EQ(job.BatchCount(), (100u * 100u + 63u) / 64u);
    job.RunParallel();
    EXPECT_EQ(serial, parallel);
    int lifted = 0;
    for (std::size_t i = 0; i < serial.size(); ++i) {
        // The limit is the squared radius, 2 * 2 = 4. Inside it a vertex gets the full force as
        // its height, with no falloff towards the rim.
        const bool inside = SqrMagnitude(patch->vertices()[i] - job.center) < 4.0f;
        EXPECT_EQ(serial[i].y, inside ? 0.75f : 0.0f);
        lifted += inside ? 1 : 0;
    }
    // Vertices about 0.1 apart put roughly 1200 of them inside the radius. This guards against a
    // job that moves nothing and so passes the equality above.
    EXPECT_GT(lifted, 100);
}

TEST_F(SceneEffectsTest, PointerPressesThePatchAndTheVerticesReachMeshAndColliderAfterTheFrame) {
    GameObject& patch = scene.CreateObject("Patch");
    // The patch is raised by 1 while its vertices stay in local space. A press point left in world
    // coordinates would be 1 above the surface, out of reach of the radius 0.25, and lift nothing.
    patch.transform().SetPosition({0.0f, 1.0f, 0.0f});
    patch.AddComponent<MeshRenderer>();
    auto& box = patch.AddComponent<BoxCollider>();
    auto& deformer = patch.AddComponent<MeshDeformer>();
    deformer.patchResolution = 21;  // vertices 0.2 apart
    deformer.patchSize = 4.0f;
    // Awake is called by hand so that the mesh exists before the first frame. The resolution and
    // size have to be set before it.
    deformer.Awake();
    const Mesh& mesh = *patch.GetComponent<MeshRenderer>()->sharedMesh();
    ASSERT_EQ(mesh.vertices().size(), 441u);

    GameObject& tip = scene.CreateObject("Tip");
    // x = 0.4 falls exactly on a vertex, and the tip hangs well above the surface.
    tip.transform().SetPosition({0.4f, 3.0f, 0.0f});
    auto& pointer = tip.AddComponent<Pointer>();
    // The radius lies between the spacing 0.2 and the diagonal 0.283, so it takes in the four
    // direct neighbours but not the diagonal ones.
    pointer.radius = 0.25f;
    pointer.force = 0.5f;
    Frame();
    EXPECT_EQ(deformer.completedJobs(), 0) << "without its meshDeformer set the pointer does nothing";

    pointer.meshDeformer = &deformer;
    Frame();
    EXPECT_EQ(deformer.completedJobs(), 1);
    EXPECT_FALSE(deformer.pending()) << "written back at the end of the frame";
    int lifted = 0;
    for (const Vector3& v : mesh.vertices()) {
        if (v.y == 0.5f) {
            ++lifted;
            // The height is left out of the distance because the vertex has already been lifted;
            // 0.0625 is 0.25 squared.
            EXPECT_LT(SqrMagnitude(Vector3(v.x, 0.0f, v.z) - Vector3(0.4f, 0.0f, 0.0f)), 0.0625f);
        } else {
            EXPECT_EQ(v.y, 0.0f);
        }
    }
    EXPECT_EQ(lifted, 5) << "the vertex under the tip and its four neighbours 0.2 away";
    // The collider follows the bounds of the mesh: heights from 0 to 0.5 give a size of 0.5
    // centred at 0.25, while the width stays 4.
    EXPECT_NEAR(box.size.y, 0.5f, 1e-5f);
    EXPECT_NEAR(box.center.y, 0.25f, 1e-5f);
    EXPECT_NEAR(box.size.x, 4.0f, 1e-5f);

    // The next press lands on the flat surface beside the bump, not on the collider's top.
    tip.transform().SetPosition({-1.0f, 3.0f, 0.0f});
    Frame();
    EXPECT_EQ(deformer.completedJobs(), 2);
    lifted = 0;
    for (const Vector3& v : mesh.vertices()) lifted += v.y == 0.5f ? 1 : 0;
    // Five new vertices join the five from the first press, which keep their height. A press
    // placed at the collider's top, 0.5 up, would have been out of reach of the surface and left
    // the count at 5.
    EXPECT_EQ(lifted, 10);
}

// Both jobs write to the same vertices, so the second call has to finish the first and keep its
// result before it starts its own.
TEST_F(SceneEffectsTest, SecondDeformInAFrameCompletesTheFirstBeforeStarting) {
    GameObject& patch = scene.CreateObject("Patch");
    patch.AddComponent<MeshRenderer>();
    auto& deformer = patch.AddComponent<MeshDeformer>();
    deformer.patchResolution = 11;
    deformer.patchSize = 2.0f;
    deformer.Awake();
    // The two presses sit on opposite corners, the first and last vertices. A radius of 0.1 is
    // less than the spacing 0.2, so each lifts a single vertex.
    deformer.Deform({-1.0f, 0.0f, -1.0f}, 0.1f, 1.0f);
    deformer.Deform({1.0f, 0.0f, 1.0f}, 0.1f, 1.0f);
    // The count is 1 after two calls: the first job was finished by the second call, and the
    // second is still pending.
    EXPECT_EQ(deformer.completedJobs(), 1);
    // No frame runs here to write the vertices back, so the pending job is completed by hand.
    deformer.Complete();
    const auto& v = patch.GetComponent<MeshRenderer>()->sharedMesh()->vertices();
    EXPECT_EQ(v.front().y, 1.0f);
    EXPECT_EQ(v.back().y, 1.0f);
}

// ---- the arc and the clock -------------------------------------------------------------------------------

TEST_F(SceneEffectsTest, ArcPreviewStepsVelocityThenPosition) {
    GameObject& o = scene.CreateObject("Launcher");
    o.transform().SetPosition({1.0f, 2.0f, 3.0f});
    auto& arc = o.AddComponent<TrajectoryPreview>();
    arc.PointsNum = 3;
    arc.initialVelocity = {1.0f, 2.0f, 0.0f};
    arc.acceleration = {0.0f, -10.0f, 0.0f};
    arc.dt = 0.1f;
    const std::vector<Vector3> points = arc.Points();
    ASSERT_EQ(points.size(), 3u);
    // The velocity is stepped first: 2 - 10 * 0.1 = 1, so y goes from 2 to 2.1. Then the velocity
    // is 0 and y stays at 2.1, then -1 and y falls to 2.0. Stepping the position first would give
    // 2.2 here. The launch position itself is not in the list.
    EXPECT_NEAR(Distance(points[0], Vector3(1.1f, 2.1f, 3.0f)), 0.0f, 1e-5f);
    EXPECT_NEAR(Distance(points[1], Vector3(1.2f, 2.1f, 3.0f)), 0.0f, 1e-5f);
    EXPECT_NEAR(Distance(points[2], Vector3(1.3f, 2.0f, 3.0f)), 0.0f, 1e-5f);
    Gizmos gizmos;
    // Drawing marks the same points that Points() returns, one sphere for each.
    arc.OnDrawGizmos(gizmos);
    ASSERT_EQ(gizmos.spheres().size(), 3u);
    EXPECT_EQ(gizmos.spheres()[2].center, points[2]);
    EXPECT_EQ(gizmos.spheres()[2].radius, TrajectoryPreview::kSphereRadius);
}

TEST_F(SceneEffectsTest, ClockFiresAfterItsDelayAndThenEveryInterval) {
    GameObject& o = scene.CreateObject("Clock");
    auto& clock = o.AddComponent<TimedEvent>();
    clock.delay = 0.5f;
    clock.interval = 1.0f;
    // The starting frame comes first, and the clock's times are counted from there.
    Frame();
    Run(0.4f);
    EXPECT_EQ(clock.fired(), 0);
    // The clock now stands at about 0.6 s, past the delay of 0.5 but well short of the next firing
    // at 1.5.
    Run(0.2f);
    EXPECT_EQ(clock.fired(), 1);
    Run(2.0f);
    // At about 2.6 s it has fired at 0.5, 1.5 and 2.5.
    EXPECT_EQ(clock.fired(), 3);
}

}  // namespace
}  // namespace ik::test
