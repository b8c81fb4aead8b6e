/*
 * Loads settings, scene events and whole scenes from JSON and checks both the values and the exact
 * error texts. The small types declare their fields by name, and the loaders fill them from the
 * keys of the same name. The fixture points the static Assets root at the test data and clears
 * what was loaded, before and after each test. Tests that go through SceneManager replace the
 * active scene, so they end by unloading it and making the fixture's scene active again.
 */
#include "SceneFixture.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/scene/Asset.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneEvent.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"

namespace ik::test {
namespace {

struct Phase {
    int left = 0;
    int right = 0;
    float delay = 0.0f;
    static void Declare(Declaration<Phase>& d) {
        // The quoted names are the keys in the JSON, so changing one here means changing the data
        // files too.
        d.Field("left", &Phase::left).Field("right", &Phase::right).Field("delay", &Phase::delay);
    }
};

class TestSettings : public SettingsAsset {
public:
    float speed = 1.0f;
    std::vector<std::string> names;
    Phase phase;
    static void Declare(Declaration<TestSettings>& d) {
        d.Field("speed", &TestSettings::speed)
            .Field("names", &TestSettings::names)
            .Field("phase", &TestSettings::phase);
    }
};

class EventSource : public Component {
public:
    SceneEvent onFull;
    static void Declare(Declaration<EventSource>& d) { d.Field("onFull", &EventSource::onFull); }
};

class AssetTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // Scene files name component types as strings, so the type has to be registered before a
        // scene that uses it is loaded.
        ComponentRegistry::Instance().Register<EventSource>("EventSource");
        Assets::SetRoot(IRONKEEP_SCENE_TEST_DATA);
        Assets::Clear();
    }
    void TearDown() override {
        Assets::Clear();
        Assets::SetRoot("");
        SceneTest::TearDown();
    }
};

TEST_F(AssetTest, SettingsLoadByNameOnceWithNestedRecords) {
    auto* settings = Resources::Load<TestSettings>("TestSettings");
    ASSERT_NE(settings, nullptr);
    EXPECT_FLOAT_EQ(settings->speed, 4.5f);
    EXPECT_EQ(settings->names, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(settings->phase.left, 2);
    EXPECT_FLOAT_EQ(settings->phase.delay, 6.5f);
    // The second load gives back the same object, so callers share one instance and a change made
    // through one pointer is seen by the others.
    EXPECT_EQ(Resources::Load<TestSettings>("TestSettings"), settings);
}

TEST_F(AssetTest, BrokenOrMissingSettingsComeBackNullWithAReason) {
    LoadContext ctx;
    EXPECT_EQ(Resources::Load<TestSettings>("BrokenSettings", ctx), nullptr);
    ASSERT_EQ(ctx.errors.size(), 1u);
    EXPECT_EQ(ctx.errors[0],
              "resources/BrokenSettings.json: field 'speed': expected a number, got the string \"quick\"");
    // Without a LoadContext to collect the errors, the reason goes to the log instead.
    LogCapture log;
    EXPECT_EQ(Resources::Load<TestSettings>("Absent"), nullptr);
    EXPECT_TRUE(log.Contains("resources/Absent.json"));
}

TEST_F(AssetTest, SceneEventsCallTheirTargetsByNameAndFollowCopies) {
    ASSERT_TRUE(SceneLoader::LoadScene(std::string(IRONKEEP_SCENE_TEST_DATA) + "/events.scene.json", scene).ok());
    auto* source = scene.Find("Ring")->GetComponent<EventSource>();
    // Loading has already written callbacks to the journal; they are dropped so that only the
    // event's calls are compared.
    journal.clear();
    source->onFull.Invoke();
    EXPECT_EQ(journal, (Journal{"cart.Ping", "gun.Ping"}));
    Destroy(scene.Find("Gun"));
    // Destroy only marks the object; the step carries it out.
    Step();
    journal.clear();
    source->onFull.Invoke();  // a gone target is skipped
    EXPECT_EQ(journal, (Journal{"cart.Ping"}));
}

TEST_F(AssetTest, UnknownEventOperationIsALoadError) {
    // Ring has no Recorder, yet the single error is about the operation: the name is looked up on
    // the component type.
    Json j = Json::parse(R"({"objects": [
        {"name": "Ring", "components": [{"type": "EventSource",
            "onFull": [{"object": "Ring", "component": "Recorder", "operation": "Explode"}]}]}]})");
    LoadResult r = SceneLoader::LoadScene(j, "e.scene.json", scene);
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0],
              "e.scene.json: object 'Ring', component 'EventSource', field 'onFull': component type "
              "'Recorder' has no operation 'Explode'");
}

TEST_F(AssetTest, ReloadingTheActiveSceneStartsItAfresh) {
    ASSERT_TRUE(SceneManager::LoadScene("events.scene.json").ok());
    Scene* first = SceneManager::Active();
    SceneManager::Tick(1.0f / 60.0f);
    Destroy(first->Find("Cart"));
    SceneManager::ReloadActiveScene();
    // The reload takes effect in this tick, and the new scene runs no frame in it, hence the frame
    // count of 0 below. The pointer first must not be used from here on.
    SceneManager::Tick(1.0f / 60.0f);
    Scene* second = SceneManager::Active();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->Find("Cart"), nullptr);
    EXPECT_EQ(second->time().frameCount, 0u);
    SceneManager::Unload();
    scene.MakeActive();
}

// A component whose Update throws, as game code facing data it did not expect might.
class Thrower : public Component {
public:
    int updates = 0;
    void Update() override {
        // The count goes up before the throw, so only the second frame fails and the third and
        // fourth run normally.
        if (++updates == 2) throw std::out_of_range("a value beyond the table");
    }
};

// An exception in one frame is logged with the frame and the scene, and the game goes on with the next frame.
TEST_F(AssetTest, AnExceptionInAFrameIsLoggedAndTheNextFrameRuns) {
    ASSERT_TRUE(SceneManager::LoadScene("events.scene.json").ok());
    Scene* active = SceneManager::Active();
    Thrower& thrower = active->Find("Cart")->AddComponent<Thrower>();
    std::vector<std::string> lines;
    // The sink refers to the local vector, so the previous one is put back before the test ends.
    auto previous = Log::SetSink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
    for (int i = 0; i < 4; ++i) EXPECT_NO_THROW(SceneManager::Tick(1.0f / 60.0f));
    Log::SetSink(previous);
    EXPECT_EQ(thrower.updates, 4);
    // The frame that was cut short counts as well.
    EXPECT_EQ(active->time().frameCount, 4u);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("stopped early: a value beyond the table"), std::string::npos) << lines[0];
    SceneManager::Unload();
    scene.MakeActive();
}

}  // namespace
}  // namespace ik::test
