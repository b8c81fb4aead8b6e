/*
 * Tests how JSON becomes engine data, from one field up to a whole scene. The codec and record
 * tests pass parsed JSON straight to a LoadContext and compare the collected errors and the target
 * value. The LoaderTest cases go through SceneLoader and judge a load by three things: the errors
 * in its LoadResult, the objects in the scene, and the journal that Recorder components write when
 * they are called back. Error texts are mostly compared whole, so a change of wording in the
 * loader has to be made here too.
 */
#include "SceneFixture.h"

#include <filesystem>
#include <fstream>

#include "app/sandbox/SandboxComponents.h"
#include "engine/scene/SceneDump.h"
#include "engine/scene/SceneLoader.h"
#include "tests/support/ScratchFolder.h"

#ifndef IRONKEEP_SCENE_TEST_DATA
#error "IRONKEEP_SCENE_TEST_DATA must name the test data folder"
#endif

namespace ik::test {

enum class Kind { Iron, Bullet, Money };

}  // namespace ik::test

template <>
struct ik::EnumNames<ik::test::Kind> {
    // Names are matched to enumerators by position, so this order has to follow the enum: "Money"
    // at index 2 stands for Kind::Money, whose value is 2. The specialization sits outside
    // ik::test because it belongs to a template of namespace ik, and it has to come before the
    // first use of FieldCodec<Kind>.
    static constexpr std::array names{"Iron", "Bullet", "Money"};
};

namespace ik::test {
namespace {

TEST(FieldCodecTest, NamedEnumsTakeTheirNamesOrTheirNumbersOnly) {
    struct Case {
        const char* json;
        bool ok;
        Kind kind;
    };
    // Refused inputs expect Kind::Iron because that is the value the target starts with, so the
    // column shows that a bad value leaves it alone. "0" also ends as Iron, and only the ok column
    // tells it from a refusal.
    const Case cases[] = {
        {R"("Bullet")", true, Kind::Bullet},
        {"2", true, Kind::Money},
        {"0", true, Kind::Iron},
        {"3", false, Kind::Iron},
        {"-1", false, Kind::Iron},
        {R"("Gold")", false, Kind::Iron},
        {"1.5", false, Kind::Iron},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        LoadContext ctx("k.json");
        Kind kind = Kind::Iron;
        FieldCodec<Kind>::Read(Json::parse(c.json), kind, ctx);
        // The message is built when the check fails, which includes the case where a bad value was
        // wrongly accepted and the error list is empty; the condition keeps errors[0] from being
        // read then.
        EXPECT_EQ(ctx.ok(), c.ok) << (ctx.ok() ? "" : ctx.errors[0]);
        EXPECT_EQ(kind, c.kind);
    }
    LoadContext ctx("k.json");
    Kind kind = Kind::Iron;
    FieldCodec<Kind>::Read(Json::parse("3"), kind, ctx);
    ASSERT_EQ(ctx.errors.size(), 1u);
    // The upper bound follows from the three names: the highest index is 2. Reading takes a name
    // or a number, while writing gives the name.
    EXPECT_EQ(ctx.errors[0], "k.json: expected a value number 0..2, got the number 3");
    EXPECT_EQ(FieldCodec<Kind>::Write(Kind::Money), Json("Money"));
}

TEST(FieldCodecTest, WholeNumbersMustFitTheirTypeInsteadOfWrapping) {
    struct Case {
        const char* json;
        bool ok;
        int32_t value;
    };
    // Both ends of the int32_t range are taken and the first number beyond each is refused. "3.0"
    // passes because its value is whole, whereas "1e10" is whole but too large. The smallest value
    // is written as -2147483647 - 1 because 2147483648 alone does not fit an int. The last entry
    // is 2^64 - 1, which would turn into -1 if it were simply cut to 32 bits.
    const Case cases[] = {{"2147483647", true, 2147483647},
                          {"-2147483648", true, -2147483647 - 1},
                          {"3.0", true, 3},
                          {"2147483648", false, 7},
                          {"-2147483649", false, 7},
                          {"99999999999", false, 7},
                          {"1e10", false, 7},
                          {"18446744073709551615", false, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        LoadContext ctx("n.json");
        // 7 is none of the accepted values, so a field that was written by mistake cannot pass for
        // an untouched one.
        int32_t value = 7;
        FieldCodec<int32_t>::Read(Json::parse(c.json), value, ctx);
        EXPECT_EQ(ctx.ok(), c.ok);
        EXPECT_EQ(value, c.value) << "a refused number leaves the field as it was";
    }
    LoadContext ctx("n.json");
    int32_t value = 0;
    FieldCodec<int32_t>::Read(Json::parse("99999999999"), value, ctx);
    ASSERT_EQ(ctx.errors.size(), 1u);
    EXPECT_EQ(ctx.errors[0],
              "n.json: expected a whole number from -2147483648 to 2147483647, got the number 99999999999");
}

// A record whose declaration carries ranges and a rule, as components and settings do.
struct Ranged {
    // The defaults satisfy the declared ranges and the rule (one capacity, one price), so JSON
    // that names just one field is judged on that field alone.
    float speed = 1.0f;
    float angle = 0.0f;
    std::vector<int32_t> capacities{4};
    std::vector<int32_t> prices{0};
    static void Declare(Declaration<Ranged>& d) {
        // Min and Range apply to the field declared just before them. On a list they hold for the
        // entries, and the error then carries the index, as in 'capacities[1]'. Check names the
        // field its error is reported under; an empty string from the rule means the record is
        // accepted.
        d.Field("speed", &Ranged::speed)
            .Min(0)
            .Field("angle", &Ranged::angle)
            .Range(0, 180)
            .Field("capacities", &Ranged::capacities)
            .Min(1)
            .Field("prices", &Ranged::prices)
            .Check("capacities", [](const Ranged& r) {
                // Spare capacities are fine; only too few break the rule. With {"prices": [0, 10]}
                // the capacities keep their default single entry, so 1 < 2 and the error appears
                // under 'capacities', although the JSON named only 'prices'.
                return r.capacities.size() < r.prices.size() ? std::string("expected a capacity for every price")
                                                             : std::string();
            });
    }
};

TEST(DeclarationTest, NumbersOutsideTheirDeclaredRangeAndBrokenRulesAreReportedByField) {
    struct Case {
        const char* json;
        const char* error;  // empty: accepted
    };
    // The first case sits on the limits themselves, speed 0, angle 180 and capacity 1, and so
    // shows that the bounds are inclusive.
    const Case cases[] = {
        {R"({"speed": 0, "angle": 180, "capacities": [1, 2], "prices": [0, 5]})", ""},
        {R"({"speed": -3.5})", "r.json: field 'speed': expected a number of at least 0, got the number -3.5"},
        {R"({"angle": 181})", "r.json: field 'angle': expected a number from 0 to 180, got the number 181"},
        {R"({"capacities": [4, 0]})",
         "r.json: field 'capacities[1]': expected a number of at least 1, got the number 0"},
        {R"({"prices": [0, 10]})", "r.json: field 'capacities': expected a capacity for every price"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        LoadContext ctx("r.json");
        // A new record for each case, because fields absent from the JSON keep what the record
        // already holds.
        Ranged r;
        RecordInfo<Ranged>().ReadFields(&r, Json::parse(c.json), ctx);
        if (*c.error == '\0') {
            EXPECT_TRUE(ctx.ok()) << ctx.errors.front();
            continue;
        }
        ASSERT_EQ(ctx.errors.size(), 1u);
        EXPECT_EQ(ctx.errors[0], c.error);
    }
    LoadContext ctx("r.json");
    Ranged r;
    RecordInfo<Ranged>().ReadFields(&r, Json::parse(R"({"speed": -1})"), ctx);
    EXPECT_EQ(r.speed, 1.0f) << "a value out of range is not taken";
}

class LoaderTest : public SceneTest {
protected:
    // The base set-up comes first: it registers Recorder and connects the journal. The sandbox
    // components are needed as well, since the orb in good.scene.json carries a sandbox::Spinner.
    void SetUp() override {
        SceneTest::SetUp();
        sandbox::RegisterSandboxComponents();
    }
    static std::string Data(const std::string& name) { return std::string(IRONKEEP_SCENE_TEST_DATA) + "/" + name; }
};

TEST_F(LoaderTest, BrokenFilesGiveOneExactMessageAndLeaveNothing) {
    struct Case {
        const char* file;
        std::string message;
    };
    // One case for each stage at which a load can fail: a field of the wrong type, a component
    // type nobody registered, and a reference to a path with no object. Objects are named by their
    // full path from the root.
    const Case cases[] = {
        {"wrong_type.scene.json",
         "object 'Root/Child', component 'Recorder', field 'label': expected a string, got the number 5"},
        {"unknown_component.scene.json", "object 'Root', component 'Bogus': unknown component type"},
        {"missing_reference.scene.json",
         "object 'Root', component 'Recorder', field 'buddy': no object at 'Nowhere/Else'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // A new scene per case, so the count of 0 below speaks for this load alone and nothing is
        // carried over from the case before.
        Scene s("broken");
        std::string path = Data(c.file);
        LoadResult r = SceneLoader::LoadScene(path, s);
        ASSERT_EQ(r.errors.size(), 1u);
        // The message starts with the path exactly as it was passed in, folder included.
        EXPECT_EQ(r.errors[0], path + ": " + c.message);
        EXPECT_EQ(s.objectCount(), 0u);
        EXPECT_TRUE(journal.empty()) << "no component of a failed load may be called back";
    }
}

TEST_F(LoaderTest, JsonSyntaxErrorsNameTheFile) {
    Scene s("broken");
    // This text parses; it is refused for its shape, a number where the array of objects belongs.
    // The name given as second argument is used only to label the error here, as the JSON is
    // handed over directly.
    LoadResult r = SceneLoader::LoadScene(Json::parse(R"({"objects": 3})"), "inline.scene.json", s);
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0], "inline.scene.json: expected an array of objects, got the number 3");
    // A file that cannot be opened is reported through the same error list, so callers have one
    // place to look.
    LoadResult missing = SceneLoader::LoadScene(Data("absent.scene.json"), s);
    ASSERT_EQ(missing.errors.size(), 1u);
    EXPECT_NE(missing.errors[0].find("cannot open file"), std::string::npos);
}

TEST_F(LoaderTest, EveryFaultOfAFileIsReported) {
    Scene s("broken");
    // Three independent faults in one object: an unknown key, a layer above 31, and an unknown
    // field inside a component. The load has to go on after the first to find the others.
    Json j = Json::parse(R"({"objects": [
        {"name": "A", "layer": 40, "colour": 1, "components": [{"type": "Recorder", "nope": 1}]}]})");
    LoadResult r = SceneLoader::LoadScene(j, "many.scene.json", s);
    ASSERT_EQ(r.errors.size(), 3u);
    // The expected order is the unknown key, then the layer, then the component, although the text
    // has the layer before 'colour'. Errors follow the order of the loader's checks, not that of
    // the text.
    EXPECT_NE(r.errors[0].find("field 'colour': unknown object key"), std::string::npos);
    EXPECT_NE(r.errors[1].find("field 'layer': expected a layer 0..31, got 40"), std::string::npos);
    EXPECT_NE(r.errors[2].find("component 'Recorder', field 'nope': unknown field"), std::string::npos);
}

TEST_F(LoaderTest, LoadsObjectsFieldsReferencesAndTemplatesInFileOrder) {
    LoadResult r = SceneLoader::LoadScene(Data("good.scene.json"), scene);
    ASSERT_TRUE(r.ok()) << r.errors.front();
    // Awake/OnEnable ran in file order once everything existed; the inactive object was left asleep.
    EXPECT_EQ(journal, (Journal{"manager.Awake", "manager.OnEnable", "tower.Awake", "tower.OnEnable"}));
    GameObject* tower = scene.Find("Level/Tower");
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(tower->tag, "Tower");
    EXPECT_EQ(tower->layer(), 8);
    EXPECT_NEAR(tower->transform().position().z, 3.0f, 1e-6f);
    EXPECT_NEAR(tower->transform().eulerAngles().y, 90.0f, 1e-3f);
    // Manager and tower point at each other, so whichever is created first refers to something
    // that does not exist yet. Both references can only be filled in once all the objects are
    // there.
    auto* manager = scene.Find("Manager")->GetComponent<Recorder>();
    EXPECT_EQ(manager->buddy.Get(), tower);
    EXPECT_EQ(tower->GetComponent<Recorder>()->buddyRecorder.Get(), manager);
    // The inactive object left no journal entry, yet its fields and references are filled in like
    // the others.
    auto* hidden = scene.Find("Level/Hidden")->GetComponent<Recorder>();
    EXPECT_EQ(hidden->buddy.Get(), tower);
    GameObject* orb = scene.Find("Level/Orb");
    ASSERT_NE(orb, nullptr);
    EXPECT_EQ(orb->tag, "Orb");  // from the template
    EXPECT_NE(orb->GetComponent<sandbox::Spinner>(), nullptr);
    EXPECT_NEAR(orb->transform().localScale().x, 0.5f, 1e-6f);
}

TEST_F(LoaderTest, DumpWritesTheDeclaredFieldsAndHashIsStable) {
    ASSERT_TRUE(SceneLoader::LoadScene(Data("good.scene.json"), scene).ok());
    Json dump = DumpScene(scene);
    const Json& manager = dump["objects"][0];
    EXPECT_EQ(manager["name"], "Manager");
    EXPECT_EQ(manager["components"][0]["type"], "Recorder");
    // A reference is dumped as the path of its target, the same form in which a scene file names
    // it.
    EXPECT_EQ(manager["components"][0]["buddy"], "Level/Tower");
    std::uint64_t before = HashScene(scene);
    // Two hashes with nothing changed between them must agree; otherwise the inequality after the
    // move below would prove nothing.
    EXPECT_EQ(HashScene(scene), before);
    scene.Find("Level/Tower")->transform().SetPosition({9, 9, 9});
    EXPECT_NE(HashScene(scene), before);
}

TEST_F(LoaderTest, ValidateChecksWithoutRunningGameCode) {
    EXPECT_TRUE(SceneLoader::Validate(Data("good.scene.json")).ok());
    // The journal pointer is static, so a Recorder woken in whatever scene would have left an
    // entry here.
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(SceneLoader::Validate(Data("wrong_type.scene.json")).errors.size(), 1u);
}

TEST_F(LoaderTest, ListedComponentsOverrideATemplatesOnesOfTheirKindInOrderAndTheRestAreAdded) {
    ScratchFolder folder("loader");
    const std::filesystem::path copied = folder.Path() / "pair.template.json";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the loader opens it.
    std::ofstream(copied) << R"({"name": "Pair", "components": [{"type": "Recorder", "label": "inherited"}]})";
    Assets::TrustFolder(folder.String());
    // In this notation a list made up of pairs that start with a string becomes a JSON object, and
    // other lists become arrays. The braces therefore decide the structure, and one level more or
    // less changes it.
    Json j = {
        {"name", "kinds"},
        {"objects",
         {{{"name", "Plain"},
           {"components", {{{"type", "Recorder"}, {"label", "a"}}, {{"type", "Recorder"}, {"label", "b"}}}}},
          {{"name", "Override"},
           {"template", copied.string()},
           {"components", {{{"type", "Recorder"}, {"label", "over"}}}}},
          {{"name", "Grow"},
           {"template", copied.string()},
           {"components", {{{"type", "Recorder"}, {"label", "over"}}, {{"type", "Recorder"}, {"label", "extra"}}}}}}}};
    LoadResult r = SceneLoader::LoadScene(j, "kinds.scene.json", scene);
    ASSERT_TRUE(r.ok()) << r.errors.front();
    // Collects the labels in component order, so the comparisons below check position as well as
    // content.
    auto labels = [&](const char* name) {
        std::vector<std::string> out;
        for (Recorder* recorder : scene.Find(name)->GetComponents<Recorder>()) out.push_back(recorder->label);
        return out;
    };
    EXPECT_EQ(labels("Plain"), (std::vector<std::string>{"a", "b"})) << "a plain object keeps both";
    // The template has one Recorder, and the first listed one takes its place, so "inherited" is
    // gone and no second component appears. In "Grow" the second listed Recorder has no
    // counterpart left in the template and is added after the first.
    EXPECT_EQ(labels("Override"), (std::vector<std::string>{"over"}));
    EXPECT_EQ(labels("Grow"), (std::vector<std::string>{"over", "extra"}));
}

}  // namespace
}  // namespace ik::test
