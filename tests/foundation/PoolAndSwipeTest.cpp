// The object pool's hand-out order and its reset; swipes measured in centimetres, four and eight directions,
// reported once per touch.
#include "engine/input/Input.h"
#include "foundation/ManagerPool.h"
#include "foundation/ManagerSwipe.h"
#include "tests/foundation/ServicesFixture.h"

namespace ik::test {
namespace {

// Builds the scene as JSON: Item0 starts active under Active, and the other items start inactive
// under Parked. Item0 counts towards `items`, so PoolScene(4) parks three.
std::string PoolScene(int items) {
    std::string parked;
    for (int i = 1; i < items; ++i) {
        parked += std::string(i > 1 ? "," : "") + R"({"name": "Item)" + std::to_string(i) +
                  R"(", "active": false, "components": [{"type": "ItemPool"}]})";
    }
    return R"([{"name": "Pool", "components": [{"type": "ManagerPool", "activePoolTransform": "#active",
                  "deActivePoolTransform": "#parked", "poolTranform": "#root"}]},
              {"name": "Root", "id": "root", "children": [
                 {"name": "Active", "id": "active", "children": [{"name": "Item0", "components": [{"type": "ItemPool"}]}]},
                 {"name": "Parked", "id": "parked", "children": [)" +
           parked + "]}]}]";
}

// A reference that leads to no item is listed as "?", so the comparison fails readably instead of
// going through a null pointer.
std::vector<std::string> Names(const std::vector<Ref<ItemPool>>& items) {
    std::vector<std::string> out;
    for (const auto& r : items) out.push_back(r.Get() ? r->name() : "?");
    return out;
}

// With four items the bound is 2. The first request takes Item3 from the end of the parked list,
// next to Item0. The second takes Item2 and pushes out Item0, which stands at the front as the
// oldest.
TEST_F(ServicesTest, ThePoolHandsOutTheLastParkedItemAndParksTheOldestAtTheBound) {
    Load(PoolScene(4));
    ManagerPool* pool = ManagerPool::Instance();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->concurrentActiveObjectCount(), 2);
    EXPECT_EQ(pool->GetNextPool()->name(), "Item3");
    EXPECT_EQ(Names(pool->activePool), (std::vector<std::string>{"Item0", "Item3"}));
    EXPECT_EQ(pool->GetNextPool()->name(), "Item2");
    EXPECT_EQ(Names(pool->activePool), (std::vector<std::string>{"Item3", "Item2"}));
    // The path checks the move as well, since Item0 began under Active.
    EXPECT_FALSE(scene->Find("Root/Parked/Item0")->activeSelf()) << "parked under the parked parent";
    pool->GetNextPool();
    EXPECT_EQ(pool->activePool.size(), 2u);

    // The reset has to restore the starting layout, although Item0 has been parked and other items
    // handed out in between.
    pool->SetDefaults();
    EXPECT_EQ(Names(pool->activePool), (std::vector<std::string>{"Item0"}));
    EXPECT_EQ(pool->deActivePool.size(), 3u);
    EXPECT_TRUE(scene->Find("Root/Active/Item0")->activeSelf());
    for (const auto& r : pool->deActivePool) EXPECT_FALSE(r->gameObject().activeSelf());
}

// With a bound of 1 each request swaps the two items: the parked one is handed out and the active
// one takes its place, so a request does not return the item in use at that moment.
TEST_F(ServicesTest, ATwoItemPoolParksTheOldestAtEveryRequest) {
    Load(PoolScene(2));
    ManagerPool* pool = ManagerPool::Instance();
    EXPECT_EQ(pool->concurrentActiveObjectCount(), 1);
    for (const char* expected : {"Item1", "Item0", "Item1"}) {
        EXPECT_EQ(pool->GetNextPool()->name(), expected);
        EXPECT_EQ(Names(pool->activePool), std::vector<std::string>{expected});
    }
}

class SwipeTest : public ServicesTest {
protected:
    // The density is set before loading, because `dpcm` is expected to match it as soon as this
    // returns. Each call loads a scene again, so tests use the returned reference only until the
    // next call.
    ManagerSwipe& Detector(float dpi, bool eight) {
        Screen::SetDpi(dpi);
        Load(R"([{"name": "Swipe", "components": [{"type": "ManagerSwipe"}]}])");
        ManagerSwipe* s = scene->Find("Swipe")->GetComponent<ManagerSwipe>();
        s->useEightDirections = eight;
        return *s;
    }
    // One finger from the origin by `move` pixels, with one detection step per frame.
    Swipe Drag(ManagerSwipe& s, Vector2 move) {
        Input::NewFrame();
        const int finger = Input::BeginTouch({100.0f, 100.0f});
        // The detector has to see the touch begin in one frame and end in a later one, hence a
        // detection step in each.
        s.DetectSwipe();
        Input::NewFrame();
        Input::EndTouch(finger, Vector2(100.0f) + move);
        s.DetectSwipe();
        return ManagerSwipe::swipeDirection;
    }
    // Touches and the last direction are global state, so they are cleared here before the next
    // test can read them.
    void TearDown() override {
        Input::Reset();
        ManagerSwipe::swipeDirection = Swipe::None;
        ServicesTest::TearDown();
    }
};

// 160 dots per inch are about 63 pixels per centimetre, so the least length lies between 25 and 40
// pixels. A density of 0 falls back to 72, about 28.3 pixels per centimetre.
TEST_F(SwipeTest, LengthCountsInCentimetresAndZeroDpiReadsAs72) {
    ManagerSwipe& s = Detector(160.0f, false);
    EXPECT_EQ(Drag(s, {25.0f, 0.0f}), Swipe::None) << "0.4 cm";
    EXPECT_EQ(Drag(s, {40.0f, 0.0f}), Swipe::Right) << "0.64 cm";
    Detector(0.0f, false);
    EXPECT_FLOAT_EQ(ManagerSwipe::dpcm, 72.0f / 2.54f);
}

TEST_F(SwipeTest, DirectionsInFourAndEightDirectionModes) {
    // Angles run from right towards up. 300 pixels are over 4 cm at 160 dots per inch, so length
    // cannot decide these cases.
    auto at = [](float degreesFromRight) {
        const float r = glm::radians(degreesFromRight);
        return Vector2(std::cos(r), std::sin(r)) * 300.0f;
    };
    struct Case {
        bool eight;
        float degrees;
        Swipe expected;
    };
    // In four directions 45 degrees lies on the border between Right and Up and counts as Up; with
    // eight it is the middle of UpRight.
    for (const Case& c :
         {Case{false, 45, Swipe::Up}, Case{false, 20, Swipe::Right}, Case{false, 200, Swipe::Left},
          Case{true, 45, Swipe::UpRight}, Case{true, 80, Swipe::Up}, Case{true, 225, Swipe::DownLeft}}) {
        ManagerSwipe& s = Detector(160.0f, c.eight);
        EXPECT_EQ(Drag(s, at(c.degrees)), c.expected) << (c.eight ? "eight " : "four ") << c.degrees;
    }
}

TEST_F(SwipeTest, ASwipeIsReportedOncePerTouch) {
    ManagerSwipe& s = Detector(160.0f, false);
    std::vector<Swipe> heard;
    Vector2 velocity(0.0f);
    // Subscribing switches the automatic detection on, and removing the only listener switches it
    // off. The lambda refers to local variables, so it must be removed before the test ends.
    const int id = ManagerSwipe::Subscribe([&](Swipe w, Vector2 v) {
        heard.push_back(w);
        velocity = v;
    });
    EXPECT_TRUE(ManagerSwipe::autoDetectSwipes);
    // Down, held still for half a second of game time, up 200 pixels higher: 400 pixels per second.
    Input::NewFrame();
    const int finger = Input::BeginTouch({100.0f, 100.0f});
    s.DetectSwipe();
    Input::NewFrame();
    Step(30);
    Input::NewFrame();
    Input::EndTouch(finger, {100.0f, 300.0f});
    s.DetectSwipe();
    EXPECT_NEAR(velocity.y, 400.0f, 1.0f) << "pixels per second";
    s.DetectSwipe();  // the same ended touch again
    s.DetectSwipe();
    EXPECT_EQ(heard, std::vector<Swipe>{Swipe::Up});
    Drag(s, {0.0f, -200.0f});
    EXPECT_EQ(heard, (std::vector<Swipe>{Swipe::Up, Swipe::Down})) << "a new touch";
    ManagerSwipe::Unsubscribe(id);
    EXPECT_FALSE(ManagerSwipe::autoDetectSwipes);
}

}  // namespace
}  // namespace ik::test
