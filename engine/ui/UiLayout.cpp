#include "engine/ui/UiLayout.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace ik {
namespace {

void Fit(GameObject& o) {
    if (!o.activeInHierarchy()) return;
    for (Transform* child : o.transform().children()) Fit(child->gameObject());
    for (ContentSizeFitter* f : o.GetComponents<ContentSizeFitter>())
        if (f->enabled()) f->Fit();
}

void Arrange(GameObject& o) {
    if (!o.activeInHierarchy()) return;
    for (GridLayoutGroup* g : o.GetComponents<GridLayoutGroup>())
        if (g->enabled()) g->Arrange();
    for (Transform* child : o.transform().children()) Arrange(child->gameObject());
}

}  // namespace

void UiLayout::RebuildImmediate(RectTransform& root) {
    root.Refresh();
    Fit(root.gameObject());
    Arrange(root.gameObject());
    root.Refresh();
}

void UiLayout::Run(Scene& scene) {
    std::vector<Canvas*> canvases;
    for (Canvas* c : Canvas::enabledCanvases())
        if (c->scene() == &scene && c->isRootCanvas()) canvases.push_back(c);
    for (Canvas* c : canvases) {
        c->Place();
        RebuildImmediate(c->rectTransform());
    }
}

}  // namespace ik
