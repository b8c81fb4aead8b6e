/*
 * Enters the interface component types into the shared component registry, each under a fixed
 * name.
 */
#include "engine/ui/UiComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Billboard.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace ik {

void RegisterUiComponents() {
    auto& r = ComponentRegistry::Instance();
    // The string, not the C++ class name, is what scene files refer to. Renaming a class leaves
    // them working, but changing its string here breaks files that use the old one.
    r.Register<Canvas>("Canvas");
    r.Register<RectTransform>("RectTransform");
    r.Register<Image>("Image");
    r.Register<Text>("Text");
    r.Register<Button>("Button");
    r.Register<GridLayoutGroup>("GridLayoutGroup");
    r.Register<ContentSizeFitter>("ContentSizeFitter");
    r.Register<ScrollRect>("ScrollRect");
    r.Register<RectMask>("RectMask");
    r.Register<Billboard>("Billboard");
}

}  // namespace ik
