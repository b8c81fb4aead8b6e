// The player robot on the first level: it reads the tutorial's arrow and the work places off the level, plays
// the production chain through the stick alone, and two runs with one seed play the same.
#include <gmock/gmock.h>

#include "characters/Player.h"
#include "engine/core/Random.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneDump.h"
#include "foundation/SecuredPrefs.h"
#include "game/GameManager.h"
#include "game/TutorialManager.h"
#include "game/autoplay/AutoplayView.h"
#include "game/autoplay/Autoplayer.h"
#include "tests/game/GameTestFixture.h"

namespace ik::test {
namespace {

class AutoplayerTest : public GameTest {
protected:
    /// Loads level 1 with the first `stepsDone` tutorial steps saved as done.
    void StartLevelOne(int stepsDone) {
        for (int i = 0; i < stepsDone; ++i) SecuredPrefs::SetBool(TutorialManager::StepKey(i), true);
        Random::InitState(1);
        _scene.reset();
        _scene = std::make_unique<Scene>("level1");
        LoadResult loaded = SceneLoader::LoadScene("levels/level1.scene.json", *_scene);
        ASSERT_TRUE(loaded.ok()) << (loaded.errors.empty() ? "" : loaded.errors.front());
        _robot = Autoplayer();
    }
    /// Lets the robot play for `seconds`; records each job it takes up.
    void Play(float seconds) {
        const int frames = static_cast<int>(std::lround(seconds / kFrame));
        for (int i = 0; i < frames; ++i) {
            _robot.Feed(*_scene, kFrame);
            _scene->Step(kFrame);
            if (_jobs.empty() || _jobs.back() != _robot.job()) _jobs.push_back(_robot.job());
        }
    }
    /// The jobs taken up, without the pauses between them.
    std::vector<Autoplayer::Job> Jobs() const {
        std::vector<Autoplayer::Job> jobs;
        for (Autoplayer::Job j : _jobs) {
            if (j != Autoplayer::Job::None && (jobs.empty() || jobs.back() != j)) jobs.push_back(j);
        }
        return jobs;
    }

    Autoplayer _robot;
    std::vector<Autoplayer::Job> _jobs;
};

TEST_F(AutoplayerTest, TheArrowAndTheHudAreReadOffTheLevel) {
    StartLevelOne(2);
    _scene->Step(kFrame);
    GameManager::instance->IncreaseMoney(25);           // $125 at 5 a note
    for (int i = 0; i < 60; ++i) _scene->Step(kFrame);  // the arrow turns towards the ore site
    const AutoplayView v = AutoplayView::See(*_scene);
    EXPECT_EQ(v.money, 125);
    EXPECT_EQ(v.iron, 0);
    ASSERT_TRUE(v.heroShown);
    EXPECT_EQ(v.heroTower, 0);
    ASSERT_TRUE(v.arrowShown);
    const int target = v.ArrowTarget();
    ASSERT_GE(target, 0);
    EXPECT_EQ(v.places[static_cast<std::size_t>(target)].kind, AutoplayView::Kind::OreSite);
    const AutoplayView::Place* stair = v.First(AutoplayView::Kind::Stair);
    ASSERT_NE(stair, nullptr);
    EXPECT_FALSE(stair->shown) << "hidden during the tutorial";
    EXPECT_EQ(stair->owed, 60);
}

TEST_F(AutoplayerTest, ALookWithKeptListsSeesWhatAFreshLookSeesAfterObjectsComeAndGo) {
    StartLevelOne(2);
    _scene->Step(kFrame);
    auto carts = [](const AutoplayView& v) {
        std::vector<GameObject*> out;
        for (const AutoplayView::Place& p : v.places)
            if (p.kind == AutoplayView::Kind::Cart) out.push_back(p.object.Get());
        return out;
    };
    AutoplayView::Index index;
    const std::vector<GameObject*> first = carts(AutoplayView::See(*_scene, index));
    ASSERT_FALSE(first.empty());

    GameObject& copy = Instantiate(*first.front());
    EXPECT_EQ(carts(AutoplayView::See(*_scene, index)), carts(AutoplayView::See(*_scene))) << "a copy made";
    EXPECT_EQ(carts(AutoplayView::See(*_scene, index)).size(), first.size() + 1);

    _scene->Destroy(&copy);
    EXPECT_EQ(carts(AutoplayView::See(*_scene, index)), first) << "marked for destruction";
    _scene->Step(kFrame);
    EXPECT_EQ(carts(AutoplayView::See(*_scene, index)), first) << "gone";
    first.front()->SetActive(false);
    EXPECT_EQ(carts(AutoplayView::See(*_scene, index)), carts(AutoplayView::See(*_scene))) << "switched off";
    EXPECT_EQ(carts(AutoplayView::See(*_scene, index)).size(), first.size() - 1);
}

TEST_F(AutoplayerTest, TheRobotPlaysTheProductionChainStepsThroughTheStickAlone) {
    StartLevelOne(2);
    Play(40.0f);
    TutorialManager& tutorial = *TutorialManager::instance.Get();
    EXPECT_GE(tutorial.tutorialIndex(), TutorialManager::kMountedGun);
    using J = Autoplayer::Job;
    EXPECT_THAT(Jobs(), testing::IsSupersetOf({J::Dig, J::RideCart, J::CollectPacks, J::DeliverPacks}));
    // The robot's whole output is a stick script: replayed on the same level it plays the same game.
    ASSERT_GT(_robot.played().lines().size(), 3u);
    InputScript replay;
    for (const InputScript::Line& line : _robot.played().lines()) replay.Append(line);
    const std::uint64_t robotEnd = HashScene(*_scene);
    PlayerPrefs::Default().DeleteAll();
    Input::Reset();
    StartLevelOne(2);
    for (int i = 0; i < static_cast<int>(std::lround(40.0f / kFrame)); ++i) {
        replay.Feed(*_scene, kFrame);
        _scene->Step(kFrame);
    }
    EXPECT_EQ(HashScene(*_scene), robotEnd);
}

}  // namespace
}  // namespace ik::test
