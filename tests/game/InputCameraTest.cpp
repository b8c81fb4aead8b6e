// The joystick gate and the camera's smoothing.
#include <gmock/gmock.h>

#include "characters/Player.h"
#include "engine/graphics/Camera.h"
#include "engine/input/Input.h"
#include "game/CameraManager.h"
#include "game/GameManager.h"
#include "game/InputManager.h"
#include "tests/game/GameTestFixture.h"

namespace ik::test {
namespace {

// Tests how a held key reaches the hero through the input manager, and how the camera follows him.
// A test loads a generated level and drives it frame by frame: Frame sets the W key and then steps
// the scene, while the camera tests place the hero directly and step without keys. Results are
// read back from the input manager's flag, the hero's speed and state, and the main camera's
// transform.
class InputCameraTest : public GameTest {
protected:
    /// One frame with the stick held forward by the keyboard, or released.
    void Frame(bool forward, float dt = kFrame) {
        // The input frame is opened first and the key set inside it, so that the step below
        // already sees this frame's key.
        Input::NewFrame();
        Input::SetKey(KeyCode::W, forward);
        Step(1, dt);
    }
};

TEST_F(InputCameraTest, NothingMovesTheHeroWhileInputIsGated) {
    Load(LevelJson({}));
    Frame(false);
    Frame(false);
    InputManager& input = *InputManager::instance.Get();
    Player& hero = *GameManager::instance->player();
    input.canHandleInput = false;
    // Five held frames instead of one, so that a gate which merely delayed the input would fail
    // too.
    for (int i = 0; i < 5; ++i) Frame(true);
    EXPECT_FALSE(input.isMoving);
    EXPECT_EQ(hero.currentSpeed(), 0.0f);
    EXPECT_EQ(hero.movementState(), Character::PlayerStates::Idle);

    input.canHandleInput = true;
    Frame(true);
    EXPECT_TRUE(input.isMoving);
    EXPECT_GT(hero.currentSpeed(), 0.0f);
    EXPECT_EQ(hero.movementState(), Character::PlayerStates::Walk);

    // The key is released while the gate is closed. Had the release been read, the flag would have
    // dropped to false.
    input.canHandleInput = false;
    Frame(false);
    EXPECT_TRUE(input.isMoving) << "a gated frame leaves the flag as it was";
}

TEST_F(InputCameraTest, ReleasingTheStickStopsTheHeroInTheSameFrame) {
    Load(LevelJson({}));
    Frame(false);
    for (int i = 0; i < 30; ++i) Frame(true);
    Player& hero = *GameManager::instance->player();
    ASSERT_GT(hero.currentSpeed(), 0.0f);
    Frame(false);
    EXPECT_FALSE(InputManager::instance->isMoving);
    EXPECT_EQ(hero.currentSpeed(), 0.0f);
    EXPECT_EQ(hero.movementState(), Character::PlayerStates::Idle);
}

TEST_F(InputCameraTest, TheCameraCoversItsShareOfTheGapEachFrameAndNeverOvershoots) {
    struct Case {
        float followSpeed;
        float dt;
        float share;  // of the gap covered in one frame
    };
    // The share is speed times frame time, capped at 1: 6 * 0.05 = 0.3 and 5 * 0.1 = 0.5, but 30 *
    // 0.05 = 1.5 must count as 1, or the camera would fly past the hero.
    for (Case c :
         {Case{6.0f, 0.05f, 0.3f}, Case{5.0f, 0.1f, 0.5f}, Case{100.0f, kFrame, 1.0f}, Case{30.0f, 0.05f, 1.0f}}) {
        SCOPED_TRACE(testing::Message() << "follow speed " << c.followSpeed << ", frame " << c.dt);
        LevelOptions o;
        o.followSpeed = c.followSpeed;
        Load(LevelJson(o));
        Step(1, c.dt);
        Player& hero = *GameManager::instance->player();
        Transform& view = Camera::main()->transform();
        const Vector3 offset = Get<CameraManager>("Managers").startOffset();
        hero.transform().SetPosition(hero.transform().position() + Vector3(4.0f, 0.0f, 2.0f));
        const Vector3 before = view.position();
        const Vector3 target = hero.transform().position() + offset;
        Step(1, c.dt);
        const Vector3 expected = before + (target - before) * c.share;
        EXPECT_NEAR(view.position().x, expected.x, 1e-4f);
        EXPECT_NEAR(view.position().y, expected.y, 1e-4f);
        EXPECT_NEAR(view.position().z, expected.z, 1e-4f);
        EXPECT_TRUE(Approximately(view.rotation(), Euler(50.0f, 0.0f, 0.0f))) << "the camera never turns";
    }
}

TEST_F(InputCameraTest, AfterARespawnTheCameraGlidesBackWithTheOffsetTakenAtStart) {
    Load(LevelJson({}));
    Step();
    Player& hero = *GameManager::instance->player();
    const Vector3 offset = Get<CameraManager>("Managers").startOffset();
    hero.transform().SetPosition(Vector3(10.0f, 0.0f, 10.0f));
    // Lets the camera follow the hero out to (10, 0, 10), so that the respawn leaves it a real
    // distance to glide back. With the hero at the origin again, its goal is the offset itself.
    Step(120);
    hero.Respawn();
    ASSERT_TRUE(Approximately(hero.transform().position(), Vector3(0.0f)));
    Step(1);
    EXPECT_GT(Distance(Camera::main()->transform().position(), offset), 1.0f) << "it glides, it does not jump";
    Step(240);
    EXPECT_LT(Distance(Camera::main()->transform().position(), offset), 1e-3f);
}

}  // namespace
}  // namespace ik::test
