/*
 * Finds the drawing settings in force and names their fields for the declaration. Current searches
 * the active scene on each call and keeps no result between calls.
 */
#include "engine/graphics/RenderSettings.h"

#include "engine/scene/Scene.h"

namespace ik {

const RenderSettings& RenderSettings::Current() {
    static const RenderSettings kDefaults;
    if (Scene* s = Scene::Active()) {
        // The reference points into the component itself, so it must not be kept longer than that
        // component lives.
        if (const RenderSettings* r = s->FindObjectOfType<RenderSettings>()) return *r;
    }
    return kDefaults;
}

void RenderSettings::Declare(Declaration<RenderSettings>& d) {
    d.Field("ambientLight", &RenderSettings::ambientLight)
        .Field("ambientGroundLight", &RenderSettings::ambientGroundLight)
        .Field("fogColor", &RenderSettings::fogColor)
        .Field("fogStartDistance", &RenderSettings::fogStartDistance)
        .Field("fogEndDistance", &RenderSettings::fogEndDistance)
        .Field("shadowDistance", &RenderSettings::shadowDistance)
        .Field("shadowStrength", &RenderSettings::shadowStrength);
}

}  // namespace ik
