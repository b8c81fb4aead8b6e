/*
 * Plays touches and mouse presses into a canvas and checks which object hears of them and in what
 * order. The dispatch tests place elements with Target, whose recorder appends to the fixture's
 * shared events log, then feed input through Tap or Frame and compare the whole log. That log
 * grows throughout a test, so it is cleared between scenarios that are compared on their own. The
 * button and joystick tests look at click counts and held state instead.
 */
#include "UiFixture.h"
#include "engine/input/OnScreenJoystick.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"

namespace ik::test {
namespace {

using Log = std::vector<std::string>;

// A target for a designer-wired click event.
class ClickCounter : public Component {
public:
    int count = 0;
    void Count() { ++count; }
    static void Declare(Declaration<ClickCounter>& d) { d.Operation("Count", &ClickCounter::Count); }
};

class PointerEventsTest : public UiTest {
protected:
    /// An image with a recorder of the given events.
    PointerRecorder& Target(const std::string& name, const Placement& p, unsigned handled = ~0u,
                            Transform* parent = nullptr) {
        Image& image = ImageElement(name, parent, p);
        auto& r = image.gameObject().AddComponent<PointerRecorder>();
        // All bits set stands for "no mask given": the recorder then keeps its default, which
        // takes all six events.
        if (handled != ~0u) r.events = handled;
        return r;
    }
    // Anchors at the parent's lower-left corner with a central pivot make position the element's
    // centre. Directly under the canvas that is a screen pixel: At({200, 200}) covers 150 to 250
    // on both axes.
    static Placement At(Vector2 position, Vector2 size = {100, 100}) {
        return {{0, 0}, {0, 0}, {0.5f, 0.5f}, position, size};
    }
};

TEST_F(PointerEventsTest, ATapGoesDownUpAndClicks) {
    Target("A", At({200, 200}));
    Target("B", At({500, 200}));
    struct Case {
        const char* name;
        Vector2 press, release;
        Log expected;
    };
    // The tap travels about 5.4 pixels and still clicks. The release over B arrives as a 300-pixel
    // jump in the release frame, so A gets begin and drag just before up, and B gets nothing
    // because A took the press.
    const Case cases[] = {
        {"tap on A", {200, 200}, {205, 198}, {"A.down", "A.up", "A.click"}},
        {"press on A, release over B", {200, 200}, {500, 200}, {"A.down", "A.begin", "A.drag", "A.up", "A.end"}},
        {"press beside everything", {350, 500}, {200, 200}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        Tap(c.press, c.release);
        EXPECT_EQ(events, c.expected);
    }
}

TEST_F(PointerEventsTest, EventsBubbleUpToTheNearestHandler) {
    PointerRecorder& parent = Target("Parent", At({300, 300}, {300, 300}), kPointerDown | kPointerUp | kPointerClick);
    // The default placement centres the child on its parent, covering 250 to 350, so the press at
    // (300, 300) lands on the child first.
    ImageElement("Child", &parent.transform(), {});
    Tap({300, 300}, {300, 300});
    EXPECT_EQ(events, (Log{"Parent.down", "Parent.up", "Parent.click"})) << "the child has no handler, its parent does";

    events.clear();
    PointerRecorder& clickOnly = Target("ClickOnly", At({600, 300}), kPointerClick);
    Tap({600, 300}, {600, 300});
    EXPECT_EQ(events, (Log{"ClickOnly.click"})) << "an object that takes only clicks takes the press too";
    clickOnly.SetEnabled(false);
    events.clear();
    Tap({600, 300}, {600, 300});
    EXPECT_TRUE(events.empty()) << "a disabled handler gets nothing";
}

TEST_F(PointerEventsTest, DragsBeginPastTheThresholdAndCancelAPressOnAnotherObject) {
    PointerRecorder& list = Target("List", At({400, 300}, {300, 300}), kBeginDrag | kDrag | kEndDrag);
    Target("Item", At({0, 0}, {100, 40}), kPointerDown | kPointerUp | kPointerClick, &list.transform());
    // Moves Item to the centre of List, under the press at (400, 300). With the anchors from At it
    // would be centred on List's lower-left corner, (250, 150).
    list.transform().Find("Item")->gameObject().GetComponent<RectTransform>()->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});

    int finger = -1;
    Frame([&] { finger = Input::BeginTouch({400, 300}); });
    Frame([&] { Input::MoveTouch(finger, {400, 305}); });
    EXPECT_EQ(events, (Log{"Item.down"})) << "five pixels is not yet a drag";
    Frame([&] { Input::MoveTouch(finger, {400, 330}); });
    EXPECT_EQ(events, (Log{"Item.down", "List.begin", "Item.up", "List.drag"}));
    // The delta counts from the previous frame's position, 305 to 330, not from the press at 300.
    EXPECT_EQ(list.lastDelta, Vector2(0, 25));
    // The finger ends over Item again, so only the cancelled press keeps a click from firing. The
    // way back is itself one more drag before the end.
    Frame([&] { Input::EndTouch(finger, {400, 300}); });
    EXPECT_EQ(events, (Log{"Item.down", "List.begin", "Item.up", "List.drag", "List.drag", "List.end"}))
        << "no click once the press was taken over by the drag, though the finger came back";
}

TEST_F(PointerEventsTest, TheMouseIsItsOwnPointerWhenItIsNotATouch) {
    Target("A", At({200, 200}));
    Input::SetMouseActsAsTouch(false);
    Frame([] {
        Input::SetMousePosition({200, 200});
        Input::SetMouseButton(0, true);
    });
    // The mouse pointer can be found only while the button is held; after the release frame it is
    // gone again.
    EXPECT_NE(scene.System<EventSystem>().FindPointer(EventSystem::kMousePointerId), nullptr);
    Frame([] { Input::SetMouseButton(0, false); });
    EXPECT_EQ(events, (Log{"A.down", "A.up", "A.click"}));
    EXPECT_EQ(scene.System<EventSystem>().FindPointer(EventSystem::kMousePointerId), nullptr);
}

TEST_F(PointerEventsTest, ButtonsClickOnlyWhileInteractable) {
    Image& face = ImageElement("Buy", nullptr, At({200, 200}));
    Button& button = face.gameObject().AddComponent<Button>();
    ComponentRegistry::Instance().Register<ClickCounter>("ClickCounter");
    auto& wired = scene.CreateObject("Wired").AddComponent<ClickCounter>();
    // The event is wired by the operation's name, so this string has to match the one
    // ClickCounter::Declare gives.
    button.onClick.Add(wired, "Count");
    int clicks = 0;
    const int id = button.AddListener([&] { ++clicks; });

    Tap({200, 200}, {200, 200});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(wired.count, 1) << "the designer's event runs with the code listeners";
    Tap({200, 200}, {400, 400});
    EXPECT_EQ(clicks, 1) << "released elsewhere: no click";
    button.SetInteractable(false);
    Tap({200, 200}, {200, 200});
    EXPECT_EQ(clicks, 1);
    // Half a second passes (10 steps of 0.05) before the tint is read.
    for (int i = 0; i < 10; ++i) scene.Step(0.05f);
    EXPECT_EQ(face.tint(), Color(0.78f, 0.78f, 0.78f, 0.5f)) << "a switched-off button shows the disabled tint";
    button.SetInteractable(true);
    button.Click();
    EXPECT_EQ(clicks, 2) << "clicks can come from code";
    button.RemoveListener(id);
    button.Click();
    EXPECT_EQ(clicks, 2);
}

TEST_F(PointerEventsTest, APressOnAnElementIsNotTakenByTheJoystick) {
    ImageElement("Hud", nullptr, At({100, 100}));
    auto& stick = scene.CreateObject("Joystick").AddComponent<OnScreenJoystick>();
    Frame([] { Input::BeginTouch({100, 100}); });
    EXPECT_FALSE(stick.held());
    // The first finger is never lifted, so this press becomes finger 1, the id expected below.
    Frame([] { Input::BeginTouch({500, 400}); });
    EXPECT_TRUE(stick.held()) << "a press on empty screen starts it";
    EXPECT_EQ(stick.fingerId(), 1);
}

}  // namespace
}  // namespace ik::test
