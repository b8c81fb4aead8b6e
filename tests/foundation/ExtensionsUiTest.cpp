/*
 * Checks how far a scroll view's content has to be shifted for a chosen item to snap into place. A
 * table gives the layout and the expected content position; each row builds its own scene with a
 * view, a content under it and an item under the content, makes one call and reads the content's
 * anchored position back. The rows vary the content's offset and the view's place and scale, which
 * must not alter the snapped coordinate.
 */
#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "foundation/ExtensionsScene.h"

namespace ik {
namespace {

namespace ext = Extensions;

TEST(ExtensionsUiTest, SnapToChildMovesTheContentByTheItemsPlaceAndSize) {
    struct Case {
        const char* name;
        Vector3 viewPosition;
        float viewScale;
        Vector2 contentAnchored;
        Vector2 itemLocal;  // the item's place inside the content
        Vector2 itemSize;
        // True snaps along x and false along y; the call changes that one coordinate and leaves
        // the other as it was.
        bool isX;
        // The snapped coordinate is minus the sum of the item's place and size on that axis:
        // across, -(300 + 100) = -400; down, -(-50 + 80) = -30.
        Vector2 expected;  // the content's anchored position afterwards
    };
    const Case cases[] = {
        {"across", {0, 0, 0}, 1, {0, 0}, {300, -50}, {100, 80}, true, {-400, 0}},
        {"down", {0, 0, 0}, 1, {0, 0}, {300, -50}, {100, 80}, false, {0, -30}},
        // The content's own offset cancels out; the other coordinate is kept.
        {"across, content moved", {0, 0, 0}, 1, {20, 10}, {300, -50}, {100, 80}, true, {-400, 10}},
        {"down, content moved", {0, 0, 0}, 1, {20, 10}, {300, -50}, {100, 80}, false, {20, -30}},
        // The view's own place and scale do not matter: positions are taken in its space.
        {"across, view moved and scaled", {500, 300, 0}, 2, {0, 0}, {120, 40}, {60, 60}, true, {-180, 0}},
        {"down, view moved and scaled", {500, 300, 0}, 2, {0, 0}, {120, 40}, {60, 60}, false, {0, -100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene scene;
        scene.MakeActive();
        GameObject& view = scene.CreateObject("view");
        view.transform().SetPosition(c.viewPosition);
        view.transform().SetLocalScale({c.viewScale, c.viewScale, c.viewScale});
        view.AddComponent<RectTransform>().SetSizeDelta({400, 600});
        ScrollRect& scroll = view.AddComponent<ScrollRect>();
        GameObject& contentObject = scene.CreateObject("content", &view.transform());
        RectTransform& content = contentObject.AddComponent<RectTransform>();
        content.SetSizeDelta({1000, 1000});
        content.SetAnchoredPosition(c.contentAnchored);
        scroll.SetContent(&content);
        GameObject& itemObject = scene.CreateObject("item", &contentObject.transform());
        RectTransform& item = itemObject.AddComponent<RectTransform>();
        item.SetSizeDelta(c.itemSize);
        item.SetAnchoredPosition(c.itemLocal);

        ext::SetSnapToChild(scroll, content, item, c.isX);
        EXPECT_NEAR(content.anchoredPosition().x, c.expected.x, 1e-3f);
        EXPECT_NEAR(content.anchoredPosition().y, c.expected.y, 1e-3f);
    }
}

}  // namespace
}  // namespace ik
