// The scene hash replays compare: the same state always gives the same value, and any change to what the dump
// holds (a pose, a name, a field of any kind, a switch, the order of children) gives another.
#include "SceneFixture.h"

#include "engine/scene/SceneDump.h"
#include "engine/scene/StateHash.h"

namespace ik::test {

enum class Dial { Low, Mid, High };

}  // namespace ik::test

template <>
struct ik::EnumNames<ik::test::Dial> {
    // Listed in the order of the enumerators, since a name's index is its value: "Mid" at 1 is
    // Dial::Mid.
    static constexpr std::array names{"Low", "Mid", "High"};
};

namespace ik::test {
namespace {

// A plain record rather than a component; Gauge holds a list of these, which brings declared
// fields nested inside a declared list into the hash.
struct Notch {
    float at = 0.0f;
    std::string label;
    static void Declare(Declaration<Notch>& d) { d.Field("at", &Notch::at).Field("label", &Notch::label); }
};

// One field of every kind the hash adds by itself, and one (a reference) that it adds by what it writes.
class Gauge : public Component {
public:
    float level = 0.5f;
    int count = 3;
    bool lit = true;
    std::string caption = "iron";
    Vector3 offset{1.0f, 2.0f, 3.0f};
    Quaternion tilt = QuaternionIdentity();
    Color tint{0.2f, 0.4f, 0.6f, 1.0f};
    Dial dial = Dial::Mid;
    std::vector<float> marks{1.0f, 2.0f};
    std::vector<Notch> notches{{0.25f, "a"}, {0.75f, "b"}};
    Ref<GameObject> target;

    static void Declare(Declaration<Gauge>& d) {
        // All the data members above are declared. A new member needs an entry here too, along
        // with a case in the change table below.
        d.Field("level", &Gauge::level)
            .Field("count", &Gauge::count)
            .Field("lit", &Gauge::lit)
            .Field("caption", &Gauge::caption)
            .Field("offset", &Gauge::offset)
            .Field("tilt", &Gauge::tilt)
            .Field("tint", &Gauge::tint)
            .Field("dial", &Gauge::dial)
            .Field("marks", &Gauge::marks)
            .Field("notches", &Gauge::notches)
            .Field("target", &Gauge::target);
    }
};

class StateHashTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // Registered after the base set-up, which does the same for Recorder and connects the
        // journal.
        ComponentRegistry::Instance().Register<Gauge>("Gauge");
    }
    // Two objects under a root, one carrying a gauge aimed at the other.
    struct Built {
        GameObject* root;
        GameObject* left;
        GameObject* right;
        Gauge* gauge;
    };
    // Static and free of outside input, so two scenes built by it hold equal state. The creation
    // order matters as well, because the order of children is part of what is hashed.
    static Built Build(Scene& s) {
        GameObject& root = s.CreateObject("root");
        GameObject& left = s.CreateObject("left", &root.transform());
        GameObject& right = s.CreateObject("right", &root.transform());
        left.transform().SetLocalPosition({1, 0, 0});
        auto& gauge = left.AddComponent<Gauge>();
        gauge.target = &right;
        return {&root, &left, &right, &gauge};
    }
};

TEST_F(StateHashTest, TheSameStateGivesTheSameHashInAnotherScene) {
    Build(scene);
    // Takes over the first scene's name, since a different name alone would change the hash, as
    // the last check shows.
    Scene other(scene.name());
    Build(other);
    const std::uint64_t first = HashScene(scene);
    EXPECT_EQ(HashScene(scene), first) << "hashing changes nothing";
    // The two scenes hold their objects at different addresses, so equal hashes mean that no
    // pointer value gets in; the gauge's reference to "right" has to count by what it names.
    EXPECT_EQ(HashScene(other), first);
    Scene renamed("renamed");
    Build(renamed);
    EXPECT_NE(HashScene(renamed), first) << "the scene's name counts";
}

TEST_F(StateHashTest, EveryChangeToWhatTheDumpHoldsChangesTheHash) {
    struct Case {
        const char* what;
        std::function<void(Built&)> change;
    };
    // Several changes are chosen to be easy to miss. 0.5000001f lies just two float steps above
    // 0.5, "iro" is the beginning of "iron", and the entry appended to the list is 0.0f, so a hash
    // that left out the length or skipped zeros would not notice it. "child order" moves no object
    // and only swaps left and right under the root.
    const Case cases[] = {
        {"position",
         [](Built& b) {
             // The z value goes from 0 to one millionth, far below the tolerance of a usual
             // comparison; the hash has to work on exact values.
             b.left->transform().SetLocalPosition({1, 0, 1e-6f});
         }},
        {"rotation", [](Built& b) { b.right->transform().SetLocalRotation(Euler(0, 0.01f, 0)); }},
        {"scale",
         [](Built& b) {
             b.root->transform().SetLocalScale({1, 1, 2});
         }},
        {"name", [](Built& b) { b.right->name = "Right"; }},
        {"tag", [](Built& b) { b.right->tag = "Tower"; }},
        {"layer", [](Built& b) { b.right->SetLayer(3); }},
        {"active", [](Built& b) { b.right->SetActive(false); }},
        {"enabled", [](Built& b) { b.gauge->SetEnabled(false); }},
        {"child order", [](Built& b) { b.right->transform().SetAsFirstSibling(); }},
        {"float", [](Built& b) { b.gauge->level = 0.5000001f; }},
        {"int", [](Built& b) { b.gauge->count = 4; }},
        {"bool", [](Built& b) { b.gauge->lit = false; }},
        {"string", [](Built& b) { b.gauge->caption = "iro"; }},
        {"vector", [](Built& b) { b.gauge->offset.z = -3.0f; }},
        {"quaternion", [](Built& b) { b.gauge->tilt = Euler(1, 0, 0); }},
        {"colour", [](Built& b) { b.gauge->tint.a = 0.5f; }},
        {"enum", [](Built& b) { b.gauge->dial = Dial::High; }},
        {"list entry", [](Built& b) { b.gauge->marks[1] = 3.0f; }},
        {"list length", [](Built& b) { b.gauge->marks.push_back(0.0f); }},
        {"record in a list", [](Built& b) { b.gauge->notches[0].label = "c"; }},
        {"reference", [](Built& b) { b.gauge->target = b.root; }},
        {"new component", [](Built& b) { b.right->AddComponent<Gauge>(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case changes a newly built scene, so no change can hide behind, or be undone by, an
        // earlier one.
        Scene s("s");
        Built b = Build(s);
        const std::uint64_t before = HashScene(s);
        c.change(b);
        EXPECT_NE(HashScene(s), before);
    }
}

TEST(StateHashBytesTest, TextsAndJsonValuesDoNotRunTogether) {
    // Each call feeds a new StateHash, so a digest depends on nothing but what this one feed adds.
    auto digest = [](const std::function<void(StateHash&)>& feed) {
        StateHash h;
        feed(h);
        return h.Digest();
    };
    // Both sequences add the same characters, "abc" in total. They must still differ, so the
    // boundary between two texts has to count.
    EXPECT_NE(digest([](StateHash& h) {
                  h.AddText("ab");
                  h.AddText("c");
              }),
              digest([](StateHash& h) {
                  h.AddText("a");
                  h.AddText("bc");
              }));
    // Neighbours in this list differ in one respect only: 0 is an integer and 0.0 a floating-point
    // number, -0.0 equals 0.0 in a comparison but has another sign bit, 1 and "1" differ in type,
    // [1] and [[1]] in nesting, and the last two in order.
    const char* distinct[] = {"null", "0",     "0.0",       "-0.0",      "1",         "true",  "\"1\"",
                              "[1]",  "[[1]]", "{\"a\":1}", "{\"a\":2}", "{\"b\":1}", "[1,2]", "[2,1]"};
    std::vector<std::uint64_t> seen;
    for (const char* text : distinct) {
        SCOPED_TRACE(text);
        const std::uint64_t d = digest([&](StateHash& h) { h.AddJson(Json::parse(text)); });
        // Compared with all earlier digests, so the 14 texts give 91 pairs, not just neighbouring
        // ones.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), d), 0);
        seen.push_back(d);
        // The text is parsed again, which shows that the digest depends on the value and not on a
        // particular Json object.
        EXPECT_EQ(digest([&](StateHash& h) { h.AddJson(Json::parse(text)); }), d) << "the same value, the same digest";
    }
}

}  // namespace
}  // namespace ik::test
