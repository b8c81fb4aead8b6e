#include "engine/graphics/RenderSettings.h"

#include "engine/scene/Scene.h"

namespace ik {

const RenderSettings& RenderSettings::Current() {
    static const RenderSettings kDefaults;
    if (Scene* s = Scene::Active()) {
        if (const RenderSettings* r = s->FindObjectOfType<RenderSettings>()) return *r;
    }
    return kDefaults;
}

void RenderSettings::Declare(Declaration<RenderSettings>& d) {
    d.Field("ambientLight", &RenderSettings::ambientLight);
}

}  // namespace ik
