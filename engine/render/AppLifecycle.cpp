/*
 * Passes a change of pause state to the active scene before saving, so preferences its components
 * write on pausing are included.
 */
#include "engine/render/AppLifecycle.h"

#include "engine/platform/SdlAudioOutput.h"
#include "engine/scene/SceneManager.h"
#include "engine/storage/PlayerPrefs.h"

namespace ik {

void AppLifecycle::SetPaused(bool paused) {
    if (paused == _paused) return;
    _paused = paused;
    if (Scene* s = SceneManager::Active()) s->SendApplicationPause(paused);
    if (paused) PlayerPrefs::SaveDefault();
    if (_sound) _sound->SetPaused(paused);
}

}  // namespace ik
