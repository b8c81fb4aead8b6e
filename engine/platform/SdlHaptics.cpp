/*
 * Probes SDL's haptic devices in index order and hands the first one that can rumble to an
 * SdlHaptics, which closes it on destruction.
 */
#include "engine/platform/SdlHaptics.h"

#include <SDL.h>

namespace ik {

std::unique_ptr<SdlHaptics> SdlHaptics::Open() {
    if (SDL_WasInit(SDL_INIT_HAPTIC) == 0 && SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return nullptr;
    for (int i = 0; i < SDL_NumHaptics(); ++i) {
        SDL_Haptic* haptic = SDL_HapticOpen(i);
        if (!haptic) continue;
        // SDL needs the rumble effect initialised before it can play, so a device that refuses is
        // closed and the next index tried.
        if (SDL_HapticRumbleSupported(haptic) == SDL_TRUE && SDL_HapticRumbleInit(haptic) == 0) {
            return std::unique_ptr<SdlHaptics>(new SdlHaptics(haptic));
        }
        SDL_HapticClose(haptic);
    }
    return nullptr;
}

SdlHaptics::~SdlHaptics() { SDL_HapticClose(static_cast<SDL_Haptic*>(_haptic)); }

void SdlHaptics::Vibrate(int milliseconds) {
    SDL_HapticRumblePlay(static_cast<SDL_Haptic*>(_haptic), 1.0f, static_cast<Uint32>(milliseconds));
}

}  // namespace ik
