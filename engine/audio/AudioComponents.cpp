/*
 * Connects the audio classes to the scene system: AudioSource by its scene-file name, and a
 * validator for files ending in .sound.json.
 */
#include "engine/audio/AudioComponents.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneLoader.h"

namespace ik {

void RegisterAudioComponents() {
    ComponentRegistry::Instance().Register<AudioSource>("AudioSource");
    RegisterAssetValidator(".sound.json", &AudioClip::Validate);
}

}  // namespace ik
