/*
 * Probes screen points and compares the name of the element hit, or an empty string for a miss,
 * with the expected one. Elements go on the fixture's 800 x 600 overlay canvas unless a parent is
 * given, so canvas units and pixels agree. The tests cover placement, stacking within and between
 * canvases, rotation and scale, masks, and canvases seen through a camera. Their bodies never step
 * the scene, so a change has to show in the very next HitAt.
 */
#include "UiFixture.h"
#include "engine/ui/RectMask.h"

namespace ik::test {
namespace {

using HitTestTest = UiTest;

TEST_F(HitTestTest, PointsHitTheElementTheirAnchorsAndPivotsPlace) {
    // Four elements that do not overlap, each placed through different anchors and pivots.
    ImageElement("TopLeft", nullptr, {{0, 1}, {0, 1}, {0, 1}, {10, -10}, {100, 50}});         // 10..110 x 540..590
    // The five pairs are lower anchor, upper anchor, pivot, anchored position and size delta. Here
    // the lower-right corner sits at (800 - 20, 0 + 20), and the 60 x 60 box extends left and up
    // from it.
    ImageElement("BottomRight", nullptr, {{1, 0}, {1, 0}, {1, 0}, {-20, 20}, {60, 60}});      // 720..780 x 20..80
    ImageElement("Centre", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {80, 40}});  // 400..480 x 300..340
    // Between anchors that are apart, the size delta is added to the distance between them: 800 -
    // 200 gives a width of 600.
    ImageElement("Footer", nullptr, {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {-200, 50}});         // 100..700 x 0..50
    // The panel covers 100..200 x 250..350 but has no image, so the point (150, 300) inside it
    // hits nothing.
    RectTransform& panel = Element("Panel", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {-250, 0}, {100, 100}});
    ImageElement("InPanel", &panel.transform(),
                 {{0, 0}, {0, 0}, {0.5f, 0.5f}, {10, 10}, {20, 20}});  // 100..120 x 250..270
    struct Case {
        Vector2 point;
        const char* hit;
    };
    // Edges count as inside: (10, 540), (110, 590) and (700, 0) lie exactly on a border and hit,
    // while one pixel further out misses.
    const Case cases[] = {
        {{10, 540}, "TopLeft"},
        {{110, 590}, "TopLeft"},
        {{60, 565}, "TopLeft"},
        {{111, 565}, ""},
        {{9, 565}, ""},
        {{60, 591}, ""},
        {{750, 50}, "BottomRight"},
        {{719, 50}, ""},
        {{781, 50}, ""},
        {{440, 320}, "Centre"},
        {{399, 320}, ""},
        {{440, 299}, ""},
        {{100, 25}, "Footer"},
        {{700, 0}, "Footer"},
        {{99, 25}, ""},
        {{400, 51}, ""},
        {{110, 260}, "InPanel"},
        {{121, 260}, ""},
        {{150, 300}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y);
        EXPECT_EQ(HitAt(c.point), c.hit);
    }
}

TEST_F(HitTestTest, TheTopMostElementWins) {
    // Back covers 300..500 x 200..400 and Front 400..500 x 250..350, so x = 450 is on both and x =
    // 350 on Back alone.
    ImageElement("Back", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200}});
    Image& front = ImageElement("Front", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {50, 0}, {100, 100}});
    EXPECT_EQ(HitAt({450, 300}), "Front") << "later in the hierarchy is on top";
    EXPECT_EQ(HitAt({350, 300}), "Back");

    front.SetRaycastTarget(false);
    EXPECT_EQ(HitAt({450, 300}), "Back") << "an element with hits off lets them through";
    front.SetRaycastTarget(true);
    front.gameObject().SetActive(false);
    EXPECT_EQ(HitAt({450, 300}), "Back") << "inactive elements are not hit";
    front.gameObject().SetActive(true);
    front.SetEnabled(false);
    EXPECT_EQ(HitAt({450, 300}), "Back") << "nor are disabled ones";
    // Front has to be back on here, because the count at the end of the test includes it.
    front.SetEnabled(true);

    GameObject& popupObject = scene.CreateObject("Popup");
    Canvas& popup = popupObject.AddComponent<Canvas>();
    GameObject& laterObject = scene.CreateObject("Later");
    laterObject.AddComponent<Canvas>();
    ImageElement("OnPopup", &popupObject.transform(), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 300}});
    ImageElement("OnLater", &laterObject.transform(), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 300}});
    EXPECT_EQ(HitAt({400, 300}), "OnLater") << "equal sorting orders: the canvas enabled later is on top";
    popup.SetSortingOrder(5);
    EXPECT_EQ(HitAt({400, 300}), "OnPopup") << "a higher sorting order is on top";
    popup.SetPointerHits(CanvasPointerHits::Off);
    EXPECT_EQ(HitAt({400, 300}), "OnLater") << "a canvas that takes no pointers is passed through";
    // The three are OnLater, Front and Back. Front's left edge is exactly x = 400, so it counts
    // only because edges are inside; OnPopup is missing because its canvas takes no pointers.
    EXPECT_EQ(scene.System<EventSystem>().RaycastAll({400, 300}).size(), 3u);
}

TEST_F(HitTestTest, TurnedAndScaledElementsAreHitWhereTheyAreDrawn) {
    Image& diamond = ImageElement("Diamond", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}});
    // Half the diagonal of a 100 px square is about 70.7. The point 65 px straight up is within
    // that, while (45, 45) from the centre is not, since 45 + 45 exceeds 70.7.
    diamond.transform().SetLocalRotation(Euler(0, 0, 45));
    EXPECT_EQ(HitAt({400, 365}), "Diamond") << "a corner turned up to 70 px above the centre";
    EXPECT_EQ(HitAt({445, 345}), "") << "inside the unturned square's corner, outside the diamond";

    diamond.transform().SetLocalRotation(QuaternionIdentity());
    RectTransform& holder = Element("Holder", nullptr, {});
    holder.transform().SetLocalScale({2, 2, 1});
    // Passing false keeps the local scale of 1, so the holder's scale of 2 takes effect. Keeping
    // the world pose instead would cancel it and leave the diamond 100 px across.
    diamond.transform().SetParent(&holder.transform(), false);
    diamond.rectTransform().SetAnchoredPosition({0, 0});
    EXPECT_EQ(HitAt({495, 300}), "Diamond") << "a parent scaled twice makes it 200 px across";
    EXPECT_EQ(HitAt({505, 300}), "");
}

TEST_F(HitTestTest, MasksClipHits) {
    RectTransform& viewport =
        Element("Viewport", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}});
    viewport.gameObject().AddComponent<RectMask>();
    // Long reaches from y = 100 to 500 and the viewport only from 250 to 350, so y = 400 is on the
    // image but outside the mask.
    ImageElement("Long", &viewport.transform(), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 400}});
    EXPECT_EQ(HitAt({400, 340}), "Long");
    EXPECT_EQ(HitAt({400, 400}), "") << "the part outside the mask is not hit";
    viewport.gameObject().GetComponent<RectMask>()->SetEnabled(false);
    EXPECT_EQ(HitAt({400, 400}), "Long");
}

TEST_F(HitTestTest, CameraAndWorldCanvasesAreHitThroughTheCamera) {
    GameObject& camObject = scene.CreateObject("Camera");
    camObject.tag = "MainCamera";
    camObject.transform().SetPosition({0, 0, -10});
    Camera& cam = camObject.AddComponent<Camera>();

    GameObject& worldObject = scene.CreateObject("World");
    worldObject.transform().SetPosition({2, 1, 0});
    // At a scale of 0.01 the 100 x 100 canvas is one world unit across, running from x = 1.5 to
    // 2.5. The point at 2.55 used below is therefore just off its edge.
    worldObject.transform().SetLocalScale(Vector3(0.01f));
    Canvas& world = worldObject.AddComponent<Canvas>();
    world.SetRenderMode(CanvasRenderMode::WorldSpace);
    world.rectTransform().SetSizeDelta({100, 100});
    // Anchors at opposite corners with a zero size delta stretch the label over the whole canvas.
    ImageElement("Label", &worldObject.transform(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    canvas->SetPointerHits(CanvasPointerHits::Off);  // the overlay is empty; keep it out of the way

    const Vector3 centre = cam.WorldToScreenPoint({2, 1, 0});
    EXPECT_EQ(HitAt(Vector2(centre)), "") << "world canvases let pointers through unless told";
    world.SetPointerHits(CanvasPointerHits::On);
    EXPECT_EQ(HitAt(Vector2(centre)), "Label");
    const Vector3 justOutside = cam.WorldToScreenPoint({2.55f, 1, 0});
    EXPECT_EQ(HitAt(Vector2(justOutside)), "") << "the label is one unit wide";
    camObject.transform().SetPosition({0, 0, 10});
    camObject.transform().SetRotation(Euler(0, 180, 0));
    // The point is projected again because the camera has moved; the old pixel belongs to the
    // first view.
    EXPECT_EQ(HitAt(Vector2(cam.WorldToScreenPoint({2, 1, 0}))), "Label") << "hit from behind too";
    camObject.transform().SetPosition({0, 0, -10});
    camObject.transform().SetRotation(Euler(0, 180, 0));
    EXPECT_EQ(HitAt(Vector2(centre)), "") << "nothing is hit behind the camera";
}

}  // namespace
}  // namespace ik::test
