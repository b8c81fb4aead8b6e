#include "engine/ui/UiLayout.h"

#include "engine/scene/ComponentCast.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Revision.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace ik {
namespace {

// Each of the object's live components of type T, in order.
template <class T, class F>
void ForEach(GameObject& o, F&& f) {
    const auto& components = o.components();
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        if (c->IsMarkedForDestruction()) continue;
        if (T* t = ComponentCast<T>(c)) f(*t);
    }
}

void Fit(GameObject& o) {
    if (!o.activeInHierarchy()) return;
    for (Transform* child : o.transform().children()) Fit(child->gameObject());
    ForEach<ContentSizeFitter>(o, [](ContentSizeFitter& f) {
        if (f.enabled()) f.Fit();
    });
}

void Arrange(GameObject& o) {
    if (!o.activeInHierarchy()) return;
    ForEach<GridLayoutGroup>(o, [](GridLayoutGroup& g) {
        if (g.enabled()) g.Arrange();
    });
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
    // Placing or laying out never enables or disables a canvas, so the list stays as it is meanwhile.
    const std::vector<Canvas*>& canvases = Canvas::enabledCanvases();
    for (std::size_t i = 0; i < canvases.size(); ++i) {
        Canvas* c = canvases[i];
        if (c->scene() != &scene || !c->isRootCanvas()) continue;
        c->Place();
        const Canvas::LayoutKey key{Revision::structure(), RectTransform::geometryRevision(), _contentRevision};
        if (key == c->_laidOutAt) continue;
        RebuildImmediate(c->rectTransform());
        // What the pass changed is looked at again by the next one, which then finds nothing to do.
        c->_laidOutAt = key;
    }
}

}  // namespace ik
