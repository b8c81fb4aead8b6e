// Body and shoot states with their animator triggers, and the two hand tools.
#include <gmock/gmock.h>

#include "engine/anim/Animator.h"
#include "engine/tween/Tween.h"
#include "tests/characters/CharacterTestFixture.h"

namespace ik::test {
namespace {

using States = Character::PlayerStates;
using Shoot = Character::ShootStates;

// Calls the hero's state and tool methods directly, then reads the effect from the animator's
// triggers and from each tool's scale and active flag. SetUp loads the level afresh for each test
// and keeps pointers to the hero and animator, which the helpers rely on. Body states are expected
// to be exclusive, while shoot states only add their trigger. ToolTest builds on the same setup
// and steps time forward to let the tool tweens play.
class CharacterStateTest : public CharacterTest {
protected:
    void SetUp() override {
        CharacterTest::SetUp();
        _hero = &StartWith(json::array());
        _animator = _hero->GetAnimator();
        ASSERT_NE(_animator, nullptr);
    }
    /// Which of the nine body triggers are set, in state order.
    std::vector<bool> BodyTriggers() const {
        std::vector<bool> set;
        // Relies on the states being numbered from 0 with MountedGunTerrified last. That gives
        // nine entries, the size Only() uses; a new state means changing both.
        for (int s = 0; s <= static_cast<int>(States::MountedGunTerrified); ++s) {
            set.push_back(_animator->GetTrigger(Character::TriggerName(static_cast<States>(s))));
        }
        return set;
    }
    static std::vector<bool> Only(States s) {
        std::vector<bool> set(9, false);
        set[static_cast<std::size_t>(s)] = true;
        return set;
    }
    bool ShootTrigger(Shoot s) const { return _animator->GetTrigger(Character::TriggerName(s)); }

    Player* _hero = nullptr;
    Animator* _animator = nullptr;
};

TEST_F(CharacterStateTest, EachBodyStateLeavesExactlyItsOwnTriggerSet) {
    // Each state differs from the one before it, because a request for the current state is
    // ignored and would prove nothing.
    const States order[] = {States::Walk,       States::Run,         States::Dig,       States::RideCart,
                            States::MountedGun, States::ClimbStairs, States::Terrified, States::MountedGunTerrified,
                            States::Idle};
    for (States s : order) {
        SCOPED_TRACE(Character::TriggerName(s));
        _hero->SetState(s);
        EXPECT_EQ(_hero->movementState(), s);
        EXPECT_EQ(BodyTriggers(), Only(s));
    }
    // These two trigger names differ from their state names, so their exact text is pinned here.
    EXPECT_EQ(Character::TriggerName(States::MountedGun), "CharacterTaret");
    EXPECT_EQ(Character::TriggerName(States::ClimbStairs), "StairsClimb");
}

TEST_F(CharacterStateTest, RequestingTheCurrentBodyStateTouchesNoTrigger) {
    _hero->SetState(States::Run);
    // The triggers are altered behind the character's back: Dig set, Run cleared. Had the repeated
    // request been acted on, Run would be set again and Dig reset.
    _animator->SetTrigger("Dig");
    _animator->ResetTrigger("Run");
    _hero->SetState(States::Run);
    std::vector<bool> expected(9, false);
    expected[static_cast<std::size_t>(States::Dig)] = true;
    EXPECT_EQ(BodyTriggers(), expected);
}

TEST_F(CharacterStateTest, ShootStatesSetTheirTriggerOnceAndNeverResetOthers) {
    _hero->SetShootState(Shoot::normal);
    EXPECT_TRUE(ShootTrigger(Shoot::normal));
    // Clearing the trigger by hand makes a second setting visible; otherwise it would still be set
    // from the first call.
    _animator->ResetTrigger("GunShootNormal");
    _hero->SetShootState(Shoot::normal);
    EXPECT_FALSE(ShootTrigger(Shoot::normal)) << "the recorded state again does nothing";

    _animator->SetTrigger("GunShootNormal");
    _hero->SetShootState(Shoot::down);
    EXPECT_TRUE(ShootTrigger(Shoot::down));
    EXPECT_TRUE(ShootTrigger(Shoot::normal)) << "other triggers are not reset";

    _hero->SetShootState(Shoot::idle);
    EXPECT_EQ(_hero->shootState(), Shoot::idle) << "idle is recorded";
    // Clears what the earlier steps left set, so any trigger found afterwards must come from the
    // second idle request.
    for (Shoot s : {Shoot::normal, Shoot::downIdle, Shoot::WalkWithProduct, Shoot::WalkWithProductIdle, Shoot::down}) {
        _animator->ResetTrigger(Character::TriggerName(s));
    }
    _hero->SetShootState(Shoot::idle);
    for (Shoot s : {Shoot::normal, Shoot::downIdle, Shoot::WalkWithProduct, Shoot::WalkWithProductIdle, Shoot::down}) {
        EXPECT_FALSE(ShootTrigger(s)) << Character::TriggerName(s);
    }
}

TEST_F(CharacterStateTest, AfterResettingNormalShootingOnlyAnotherStateInBetweenSetsItAgain) {
    _hero->SetShootState(Shoot::normal);
    // The reset clears the trigger but keeps normal as the recorded state, so the next request for
    // normal still counts as a repeat.
    _hero->ResetShootState(Shoot::normal);
    EXPECT_FALSE(ShootTrigger(Shoot::normal));
    EXPECT_EQ(_hero->shootState(), Shoot::normal);
    _hero->SetShootState(Shoot::normal);
    EXPECT_FALSE(ShootTrigger(Shoot::normal));

    _hero->SetShootState(Shoot::downIdle);
    _hero->ResetShootState(Shoot::downIdle);
    EXPECT_TRUE(ShootTrigger(Shoot::downIdle)) << "only normal shooting is ever reset";
    // downIdle is now the recorded state, so normal counts as a change and sets its trigger again.
    _hero->SetShootState(Shoot::normal);
    EXPECT_TRUE(ShootTrigger(Shoot::normal));
}

class ToolTest : public CharacterStateTest {
protected:
    Transform& Gun() { return *_hero->GetGun(); }
    Transform& Pickaxe() { return *_hero->GetPickaxe(); }
    // 0.25 seconds become five steps of 0.05. Rounding keeps a quotient just below a whole number
    // from losing a step.
    void Seconds(float s) { Step(static_cast<int>(std::lround(s / 0.05f)), 0.05f); }
};

TEST_F(ToolTest, TheHeroStartsWithBothToolsPutAway) {
    Seconds(0.25f);
    for (Transform* tool : {&Gun(), &Pickaxe()}) {
        EXPECT_FALSE(tool->gameObject().activeSelf()) << tool->gameObject().name;
        EXPECT_TRUE(Approximately(tool->localScale(), vec3::zero)) << tool->gameObject().name;
    }
}

TEST_F(ToolTest, ShowingPopsTheToolToFullSizeAndShowingAgainDoesNothing) {
    _hero->OpenGun();
    EXPECT_TRUE(Gun().gameObject().activeSelf());
    Seconds(0.25f);
    EXPECT_TRUE(Approximately(Gun().lossyScale(), vec3::one));

    // Switched off by hand while its scale stays full, so a second OpenGun that did any work would
    // switch it on again.
    Gun().gameObject().SetActive(false);
    _hero->OpenGun();
    EXPECT_FALSE(Gun().gameObject().activeSelf()) << "a tool at full size is left as it is";
    EXPECT_EQ(Tween::KillAll(Gun()), 0) << "and no tween is started";
}

TEST_F(ToolTest, HidingShrinksLinearlyThenPutsTheToolAway) {
    _hero->OpenPickaxe();
    Seconds(0.25f);
    _hero->ClosePickaxe(false);
    // Two steps of 0.05 bring the scale to about half, which puts the full shrink at about 0.2
    // seconds. The further 0.15 seconds below carry it past the end.
    Seconds(0.1f);
    EXPECT_TRUE(Pickaxe().gameObject().activeSelf());
    EXPECT_NEAR(Pickaxe().localScale().x, 0.5f, 0.03f) << "half way through a linear shrink";
    Seconds(0.15f);
    EXPECT_FALSE(Pickaxe().gameObject().activeSelf());
    EXPECT_TRUE(Approximately(Pickaxe().localScale(), vec3::zero));
}

TEST_F(ToolTest, HidingAtOnceDeactivatesFirstAndShrinksAfterwards) {
    _hero->OpenGun();
    Seconds(0.25f);
    // With true the gun is inactive at once but still at full scale; the shrink then has to run on
    // an inactive object.
    _hero->CloseGun(true);
    EXPECT_FALSE(Gun().gameObject().activeSelf());
    EXPECT_TRUE(Approximately(Gun().localScale(), vec3::one));
    Seconds(0.25f);
    EXPECT_TRUE(Approximately(Gun().localScale(), vec3::zero));

    // The scale is already zero, so even the gradual way of closing must start no tween.
    _hero->CloseGun(false);
    EXPECT_EQ(Tween::KillAll(Gun()), 0) << "a tool at zero size is not shrunk again";
}

}  // namespace
}  // namespace ik::test
