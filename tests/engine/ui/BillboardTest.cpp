/*
 * Takes one label through a series of mode, upright and camera changes and checks its rotation
 * after each, so later checks build on the poses and settings left by earlier ones.
 */
#include "UiFixture.h"
#include "engine/ui/Billboard.h"

namespace ik::test {
namespace {

using BillboardTest = UiTest;

TEST_F(BillboardTest, LabelsTurnTheirFrontToTheCameraAfterTheUpdates) {
    GameObject& camObject = scene.CreateObject("Camera");
    // The billboard is given no camera at first, so it has to find this one by its tag.
    camObject.tag = "MainCamera";
    camObject.transform().SetPosition({0, 10, -10});
    camObject.transform().SetRotation(Euler(45, 0, 0));
    camObject.AddComponent<Camera>();

    GameObject& label = scene.CreateObject("Label");
    label.transform().SetPosition({6, 0, 4});
    Billboard& b = label.AddComponent<Billboard>();

    scene.Step(1.0f / 60.0f);
    EXPECT_TRUE(Approximately(label.transform().rotation(), camObject.transform().rotation()))
        << "parallel to the view";

    // The line from the camera to the label is (6, -10, 14), so in this mode the label tilts by
    // its own position instead of copying the camera's 45 degrees.
    b.SetMode(Billboard::Mode::LookFromCamera);
    scene.Step(1.0f / 60.0f);
    const Vector3 fromCamera = Normalized(label.transform().position() - camObject.transform().position());
    EXPECT_GT(Dot(label.transform().forward(), fromCamera), 0.9999f);

    // With the height dropped, (6, -10, 14) becomes (6, 0, 14) before normalizing.
    b.SetKeepUpright(true);
    scene.Step(1.0f / 60.0f);
    EXPECT_NEAR(label.transform().forward().y, 0.0f, 1e-5f);
    EXPECT_TRUE(Approximately(label.transform().up(), vec3::up)) << "upright labels only turn about the vertical";

    GameObject& other = scene.CreateObject("Other");
    other.transform().SetPosition({0, 0, -20});
    Camera& second = other.AddComponent<Camera>();
    b.SetCamera(&second);
    b.SetKeepUpright(false);
    // Face turns the label at once, so no frame is stepped after the camera changes.
    b.Face();
    EXPECT_GT(Dot(label.transform().forward(), Normalized(label.transform().position() - other.transform().position())),
              0.9999f);
}

}  // namespace
}  // namespace ik::test
