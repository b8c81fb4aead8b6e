/*
 * Checks how animator controllers are read from JSON, from small inline texts up to the shipped
 * files and a scene that refers to one. Inline texts go straight to the controller loader, either
 * through the fixture's Controller or through Errors, which returns the messages collected in a
 * LoadContext. Files go through SceneLoader or Assets. Messages are mostly compared in full, so a
 * change of wording in the loader has to be matched here. The hash test stands apart: it holds
 * StringToHash to XXH32 with seed 0, the hash by which the other tests look up parameters and
 * states.
 */
#include <xxhash.h>

#include <set>

#include "AnimFixture.h"
#include "engine/core/Log.h"
#include "engine/scene/Asset.h"
#include "engine/scene/SceneLoader.h"

#ifndef IRONKEEP_ANIM_TEST_DATA
#error "IRONKEEP_ANIM_TEST_DATA must name the test data folder"
#endif

namespace ik::test {
namespace {

class ControllerTest : public AnimTest {
protected:
    static std::string Data(const std::string& name) { return std::string(IRONKEEP_ANIM_TEST_DATA) + "/" + name; }
    // Parses the text and hands it to the loader without touching the disk. The name given to the
    // context becomes the prefix of each message, which is why the callers expect
    // "inline.controller.json: " in front. The text must be valid JSON, since only the
    // controller's content is examined here.
    static std::vector<std::string> Errors(std::string_view json) {
        LoadContext ctx("inline.controller.json");
        auto c = AnimatorController::LoadAsset(Json::parse(json), ctx);
        EXPECT_EQ(c == nullptr, !ctx.ok()) << "a controller comes back exactly when there are no errors";
        return ctx.errors;
    }
};

TEST_F(ControllerTest, NamesHashTheSameWayInEveryRun) {
    // The published XXH32 check value of the empty input with seed 0: a hash that moved would break saved
    // hashes in game code and replays.
    EXPECT_EQ(Animator::StringToHash(""), static_cast<int>(static_cast<std::int32_t>(0x02CC5D05u)));
    // The first fourteen names are the triggers that the hero controller test below requires; a
    // trigger added there belongs here too, so that it is checked for collisions.
    const char* names[] = {"Idle",
                           "Walk",
                           "Run",
                           "Dig",
                           "RideCart",
                           "CharacterTaret",
                           "StairsClimb",
                           "Terrified",
                           "MountedGunTerrified",
                           "GunShootNormal",
                           "GunShootDown",
                           "GunShootDownIdle",
                           "WalkWithProduct",
                           "WalkWithProductIdle",
                           "Climb",
                           "StandUp",
                           "FistAttack",
                           "Die",
                           "Fall",
                           "Shoot",
                           "Push",
                           "Speed"};
    std::set<int> seen;
    for (const char* n : names) {
        SCOPED_TRACE(n);
        // XXH32 gives an unsigned value, and values above 0x7FFFFFFF turn negative in the cast to
        // 32 signed bits. Both sides must go through the same conversion to compare equal. The
        // length leaves out the terminating zero.
        EXPECT_EQ(Animator::StringToHash(n), static_cast<int>(static_cast<std::int32_t>(XXH32(n, std::strlen(n), 0))));
        // The overloads for a C string and a std::string have to agree, or a hash would depend on
        // how the caller holds the name.
        EXPECT_EQ(Animator::StringToHash(std::string(n)), Animator::StringToHash(n));
        seen.insert(Animator::StringToHash(n));
    }
    // A set keeps equal values once, so two names with the same hash would leave it smaller than
    // the list of 22.
    EXPECT_EQ(seen.size(), std::size(names)) << "the game's trigger names must not collide";
}

TEST_F(ControllerTest, LoadsLayersStatesTransitionsAndEventsInOrder) {
    // The input is written so that order matters: the default state is the second one, the events
    // are not sorted by time and two of them share a time, and the three transitions each belong
    // to a different kind of list.
    auto& c = Controller(R"({
        "parameters": [{"name": "Go", "type": "Trigger"}, {"name": "Speed", "type": "Float", "default": 2.5}],
        "layers": [
          {"name": "Base", "defaultState": "B", "states": [
             {"name": "A", "clip": {"length": 1, "events": [{"time": 0.75, "name": "late"}, {"time": 0.25, "name": "early"},
                                                            {"time": 0.25, "name": "second"}]}},
             {"name": "B", "speed": 2, "speedParameter": "Speed", "clip": {"length": 0.5, "loop": false}}],
           "transitions": [{"from": "A", "to": "B", "trigger": "Go"}, {"from": "*", "to": "A", "trigger": "Go", "toSelf": false},
                           {"from": "B", "to": "A", "onClipEnd": true}]},
          {"name": "Top", "weight": 0.5, "ikPass": true, "states": [{"name": "Only", "clip": {"length": 2}}]}]})");
    // The size is asserted, not just expected, because the lines after it index into the vector.
    ASSERT_EQ(c.parameters().size(), 2u);
    EXPECT_EQ(c.parameters()[0].type, AnimatorController::ParameterType::Trigger);
    EXPECT_FLOAT_EQ(c.parameters()[1].defaultValue, 2.5f);
    // Lookups give a position in parameters(), with -1 for a hash that no parameter has; callers
    // must test for it before indexing.
    EXPECT_EQ(c.FindParameter(Animator::StringToHash("Speed")), 1);
    EXPECT_EQ(c.FindParameter(Animator::StringToHash("Absent")), -1);
    ASSERT_EQ(c.layers().size(), 2u);
    const auto& base = c.layers()[0];
    // The name "B" has been resolved to its index among the layer's states.
    EXPECT_EQ(base.defaultState, 1);
    // Base gives neither a weight nor an IK pass, so these are the defaults: full weight and no
    // pass.
    EXPECT_FLOAT_EQ(base.weight, 1.0f);
    EXPECT_FALSE(base.ikPass);
    const auto& a = base.states[0];
    // Events are sorted by time when loaded. The written order 0.75, 0.25, 0.25 becomes 0.25,
    // 0.25, 0.75, and the sort must be stable for "early" to stay ahead of "second".
    ASSERT_EQ(a.clip.events.size(), 3u);
    EXPECT_EQ(a.clip.events[0].name, "early");
    EXPECT_EQ(a.clip.events[1].name, "second") << "events at one time keep their written order";
    EXPECT_EQ(a.clip.events[2].name, "late");
    // State A does not mention "loop", so a clip loops unless told otherwise.
    EXPECT_TRUE(a.clip.loop);
    // States hold indices into the layer's transitions, not copies. Transition 0 leaves A on a
    // trigger, 1 leaves any state and is listed on the layer alone, and 2 leaves B when its clip
    // ends.
    EXPECT_EQ(a.triggerTransitions, std::vector<int>{0});
    EXPECT_EQ(base.anyStateTransitions, std::vector<int>{1});
    EXPECT_FALSE(base.transitions[1].toSelf);
    const auto& b = base.states[1];
    // A single index and not a list, because a state may have just one clip-end transition; a
    // second one is an error, as the cases below show.
    EXPECT_EQ(b.clipEndTransition, 2);
    // Like a transition, the parameter is held by index: "Speed" is the second one. The state's
    // fixed speed of 2 is kept beside it as a separate value.
    EXPECT_EQ(b.speedParameter, 1);
    EXPECT_FLOAT_EQ(b.speed, 2.0f);
    EXPECT_FALSE(b.clip.loop);
    EXPECT_EQ(c.FindLayer("Top"), 1);
    EXPECT_FLOAT_EQ(c.layers()[1].weight, 0.5f);
    EXPECT_TRUE(c.layers()[1].ikPass);
    EXPECT_EQ(c.layers()[1].FindStateByHash(Animator::StringToHash("Only")), 0);
}

TEST_F(ControllerTest, BrokenControllersSayWhereAndWhatWasExpected) {
    // The start of a layer with states A and B, left open after a comma. Each case that uses it
    // must add a "transitions" entry and close the layer's brace itself.
    const std::string one =
        R"({"name": "Base", "states": [{"name": "A", "clip": {"length": 1}}, {"name": "B", "clip": {"length": 1}}], )";
    // The message is given without the file prefix, which the loop adds.
    struct Case {
        std::string json;
        std::string message;
    };
    // Each text holds one mistake and is otherwise valid, so exactly one message is due. The
    // lengths 1e-50 and 1e40 are fine as doubles but would become 0 and infinity as floats, hence
    // a message of their own. The case with the key 'lenght' spells out the keys a state accepts,
    // in order, so giving states a new key means editing that text. Transitions have no name and
    // are reported by index.
    const Case cases[] = {
        {"[]", "expected a controller object, got an array of 0"},
        {"{}", "missing 'layers': a controller needs at least one layer"},
        {R"({"layers": []})", "'layers': expected a non-empty array, got an array of 0"},
        {R"({"layers": [{"name": "Base", "states": [{"name": "A"}]}]})", "layer 'Base', state 'A': missing 'clip'"},
        {R"({"layers": [{"name": "Base", "states": [{"name": "A", "clip": {"length": 0}}]}]})",
         "layer 'Base', state 'A', clip: 'length': expected a number of seconds above 0, got the number 0"},
        {R"({"layers": [{"name": "Base", "states": [{"name": "A", "clip": {"length": 1e-50}}]}]})",
         "layer 'Base', state 'A', clip: 'length': expected a number of seconds a float can hold, got the number "
         "1e-50"},
        {R"({"layers": [{"name": "Base", "states": [{"name": "A", "clip": {"length": 1e40}}]}]})",
         "layer 'Base', state 'A', clip: 'length': expected a number of seconds a float can hold, got the number "
         "1e+40"},
        {R"({"layers": [{"name": "Base", "states": [{"name": "A", "clip": {"length": 1, "events": [{"time": 2, "name": "X"}]}}]}]})",
         "layer 'Base', state 'A', clip, events[0]: 'time': expected seconds from 0 to the clip's length 1, got the "
         "number 2"},
        {R"({"layers": [{"name": "Base", "states": [{"name": "A", "lenght": 1, "clip": {"length": 1}}]}]})",
         "layer 'Base', state 'A': unknown key 'lenght'; expected one of: name, clip, speed, speedParameter"},
        {R"({"layers": [{"name": "Base", "states": [{"name": "A", "clip": {"length": 1}}, {"name": "A", "clip": {"length": 1}}]}]})",
         "layer 'Base', state 'A': a state of this name already exists in this layer"},
        {R"({"layers": [{"name": "Base", "states": [{"name": "*", "clip": {"length": 1}}]}]})",
         "layer 'Base', state '*': '*' stands for any state in transitions and cannot name a state"},
        {R"({"layers": [{"name": "Base", "weight": 2, "states": [{"name": "A", "clip": {"length": 1}}]}]})",
         "layer 'Base': 'weight': expected a number from 0 to 1, got the number 2"},
        {R"({"layers": [{"name": "Base", "defaultState": "Z", "states": [{"name": "A", "clip": {"length": 1}}]}]})",
         "layer 'Base': 'defaultState': no state named 'Z' in this layer"},
        {R"({"parameters": [{"name": "X", "type": "Bool"}], "layers": [)" + one + R"("transitions": []}]})",
         "parameter 'X': 'type': expected \"Trigger\" or \"Float\", got the string \"Bool\""},
        {R"({"parameters": [{"name": "X", "type": "Trigger"}, {"name": "X", "type": "Float"}], "layers": [)" + one +
             R"("transitions": []}]})",
         "parameter 'X': a parameter of this name already exists"},
        {R"({"parameters": [{"name": "X", "type": "Trigger", "default": 1}], "layers": [)" + one +
             R"("transitions": []}]})",
         "parameter 'X': 'default' is only for Float parameters"},
        {R"({"parameters": [{"name": "X", "type": "Trigger"}], "layers": [{"name": "Base", "states": [{"name": "A", "speedParameter": "X", "clip": {"length": 1}}]}]})",
         "layer 'Base', state 'A': 'speedParameter': 'X' is a Trigger; expected a Float parameter"},
        {R"({"layers": [)" + one + R"("transitions": [{"from": "A", "to": "Nowhere", "onClipEnd": true}]}]})",
         "layer 'Base', transitions[0]: 'to': no state named 'Nowhere' in this layer"},
        {R"({"layers": [)" + one + R"("transitions": [{"from": "A", "to": "B", "trigger": "Jump"}]}]})",
         "layer 'Base', transitions[0]: 'trigger': no parameter named 'Jump'"},
        {R"({"parameters": [{"name": "Speed", "type": "Float"}], "layers": [)" + one +
             R"("transitions": [{"from": "A", "to": "B", "trigger": "Speed"}]}]})",
         "layer 'Base', transitions[0]: 'trigger': 'Speed' is a Float; expected a Trigger parameter"},
        {R"({"layers": [)" + one + R"("transitions": [{"from": "A", "to": "B"}]}]})",
         "layer 'Base', transitions[0]: needs a condition: 'trigger' (a Trigger parameter) or 'onClipEnd': true"},
        {R"({"parameters": [{"name": "T", "type": "Trigger"}], "layers": [)" + one +
             R"("transitions": [{"from": "A", "to": "B", "trigger": "T", "onClipEnd": true}]}]})",
         "layer 'Base', transitions[0]: give either 'trigger' or 'onClipEnd', not both"},
        {R"({"layers": [)" + one + R"("transitions": [{"from": "*", "to": "B", "onClipEnd": true}]}]})",
         "layer 'Base', transitions[0]: 'onClipEnd' needs a 'from' state: any state has no clip of its own"},
        {R"({"layers": [)" + one +
             R"("transitions": [{"from": "A", "to": "B", "onClipEnd": true}, {"from": "A", "to": "A", "onClipEnd": true}]}]})",
         "layer 'Base', transitions[1]: state 'A' already has a clip-end transition"},
        {R"({"parameters": [{"name": "T", "type": "Trigger"}], "layers": [)" + one +
             R"("transitions": [{"from": "A", "to": "B", "trigger": "T", "toSelf": false}]}]})",
         "layer 'Base', transitions[0]: 'toSelf' applies only to transitions from \"*\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        auto errors = Errors(c.json);
        // A count of one also shows that a mistake sets off no follow-up errors. The check for an
        // empty list keeps the failure text from reading errors[0] when nothing was reported.
        ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors[0]);
        EXPECT_EQ(errors[0], "inline.controller.json: " + c.message);
    }
}

TEST_F(ControllerTest, ValidateListsEveryFaultOfAFile) {
    RegisterAnimComponents();
    const std::string path = Data("broken.controller.json");
    LoadResult r = SceneLoader::Validate(path);
    // The loader goes on after a fault, so one run reports them all. ElementsAre also fixes the
    // order: parameters first, then states, then transitions. The parameter without a name can
    // only be identified by its index.
    EXPECT_THAT(r.errors,
                ::testing::ElementsAre(
                    path + ": parameters[1]: missing 'name'",
                    path + ": layer 'Base', state 'Fire', clip: 'loop': expected true or false, got the number 1",
                    path + ": layer 'Base', transitions[0]: 'from': no state named 'Idel' in this layer"));
}

TEST_F(ControllerTest, TheShippedControllersValidate) {
    for (const char* file : {"controllers/hero.controller.json", "controllers/enemy.controller.json",
                             "controllers/mounted_gun.controller.json"}) {
        SCOPED_TRACE(file);
        // Resolve turns the asset path into one that Validate can open, so this reads the same
        // files the game loads.
        LoadResult r = SceneLoader::Validate(Assets::Resolve(file));
        EXPECT_TRUE(r.ok()) << (r.errors.empty() ? "" : r.errors[0]);
    }
}

// The hero's code addresses layer 1 as shooting and 2 as carrying, drives "Speed" and listens for these
// events; the shipped controller must offer them.
TEST_F(ControllerTest, TheHeroControllerOffersWhatTheCharacterCodeUses) {
    LoadContext ctx;
    // A failed load gives null and leaves the reasons in the context, from which the assertion
    // takes its text.
    auto* hero = Assets::Load<AnimatorController>("controllers/hero.controller.json", ctx);
    ASSERT_NE(hero, nullptr) << (ctx.errors.empty() ? "" : ctx.errors[0]);
    for (const char* trigger :
         {"Idle", "Walk", "Run", "Dig", "RideCart", "CharacterTaret", "StairsClimb", "Terrified", "MountedGunTerrified",
          "GunShootNormal", "GunShootDown", "GunShootDownIdle", "WalkWithProduct", "WalkWithProductIdle"}) {
        int p = hero->FindParameter(Animator::StringToHash(trigger));
        // This must stop the test: -1 cast to std::size_t would index far outside the parameters.
        ASSERT_GE(p, 0) << trigger;
        EXPECT_EQ(hero->parameters()[static_cast<std::size_t>(p)].type, AnimatorController::ParameterType::Trigger);
    }
    int speed = hero->FindParameter(Animator::StringToHash("Speed"));
    ASSERT_GE(speed, 0);
    EXPECT_EQ(hero->parameters()[static_cast<std::size_t>(speed)].type, AnimatorController::ParameterType::Float);
    // Three layers are needed because the character code addresses layer 2, though only layers 0
    // and 1 are read below.
    ASSERT_GE(hero->layers().size(), 3u);
    // Sets are used because an event may occur in several clips, and neither the state it sits in
    // nor its order matters here.
    std::set<std::string> shootingEvents, baseEvents;
    for (const auto& s : hero->layers()[1].states)
        for (const auto& e : s.clip.events) shootingEvents.insert(e.name);
    for (const auto& s : hero->layers()[0].states)
        for (const auto& e : s.clip.events) baseEvents.insert(e.name);
    // The comparison is exact in both directions. An event added to a clip in one of these two
    // layers fails the test just as a removed one does, until the list is updated.
    EXPECT_EQ(shootingEvents, (std::set<std::string>{"GunShootDown", "GunShootNormal"}));
    EXPECT_EQ(baseEvents, (std::set<std::string>{"CartRideStarted", "MountedGunStarted"}));
}

TEST_F(ControllerTest, ScenesReferToControllersByPathAndReportBrokenOnes) {
    Scene s("loaded");
    LoadResult r = SceneLoader::LoadScene(Data("animated.scene.json"), s);
    ASSERT_TRUE(r.ok()) << r.errors[0];
    auto* animator = s.Find("Hero/Model")->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    ASSERT_NE(animator->controller(), nullptr);
    EXPECT_EQ(animator->controller()->path, "controllers/hero.controller.json");
    EXPECT_FLOAT_EQ(animator->speed, 1.5f);
    // No frame has been stepped yet, so the animator must already be in its default state once the
    // scene is loaded.
    EXPECT_EQ(animator->GetCurrentStateName(0), "Idle");
    // The object is called Torso, so a search by the bone's name would not find it; only the path
    // given in the scene leads here.
    EXPECT_EQ(animator->GetBoneTransform(HumanBone::Spine), &s.Find("Hero/Model/Hips/Torso")->transform())
        << "an explicit path wins over the name";
    EXPECT_EQ(animator->GetBoneTransform(HumanBone::UpperChest),
              &s.Find("Hero/Model/Hips/Torso/UpperChest")->transform())
        << "a bone without a path is the descendant of its name";
    EXPECT_EQ(animator->GetBoneTransform(HumanBone::Head), nullptr);

    Scene broken("broken");
    const std::string path = Data("broken_reference.scene.json");
    LoadResult bad = SceneLoader::LoadScene(path, broken);
    ASSERT_EQ(bad.errors.size(), 1u);
    // The message grows from the outside in: scene file, object, component, field, and then the
    // controller's own error with its path. Only the start is compared, so whatever follows
    // "cannot open file" may vary.
    EXPECT_THAT(bad.errors[0],
                ::testing::StartsWith(path + ": object 'Enemy', component 'Animator', field 'controller': "
                                             "controllers/absent.controller.json: cannot open file"));
    // A scene that fails to load adds nothing, not even the objects that had no error of their
    // own.
    EXPECT_EQ(broken.objectCount(), 0u);
}

}  // namespace
}  // namespace ik::test
