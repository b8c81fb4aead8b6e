/*
 * Connects Device to SDL for as long as the object lives: facts are copied once at construction,
 * services are installed as callbacks. The destructor takes the callbacks away again but leaves
 * the memory and language values.
 */
#include "engine/platform/SdlDevice.h"

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/DeviceFacts.h"
#include "engine/platform/SdlHaptics.h"

namespace ik {
namespace {
// SDL calls event watches from the thread that pumps the events: the game thread.
int WatchLowMemory(void*, SDL_Event* event) {
    if (event->type == SDL_APP_LOWMEMORY) Device::RaiseLowMemory();
    return 0;
}
}  // namespace

SdlDevice::SdlDevice() : _haptics(SdlHaptics::Open()) {
    Device::SetSystemMemoryMB(DeviceFacts::SystemMemoryMB());
    Device::SetSystemLanguage(DeviceFacts::Language());
    if (SdlHaptics* haptics = _haptics.get()) {
        // The lambda holds a plain pointer; `_haptics` keeps the ownership.
        Device::SetVibrator([haptics](int milliseconds) { haptics->Vibrate(milliseconds); });
    } else {
        Device::SetVibrator({});
    }
    Device::SetUrlOpener([](const std::string& url) {
        if (SDL_OpenURL(url.c_str()) != 0) Log::Warning("the address {} could not be opened: {}", url, SDL_GetError());
    });
    SDL_AddEventWatch(&WatchLowMemory, nullptr);
}

SdlDevice::~SdlDevice() {
    SDL_DelEventWatch(&WatchLowMemory, nullptr);
    // Runs before the members are destroyed, so Device never keeps a callback to haptics that are
    // gone.
    Device::SetVibrator({});
    Device::SetUrlOpener({});
}

}  // namespace ik
