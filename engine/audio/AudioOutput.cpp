/*
 * Holds the one output that sounds go through and starts it as a recorder, so Current needs no
 * setup.
 */
#include "engine/audio/AudioOutput.h"

#include "engine/audio/RecordingAudioOutput.h"

namespace ik {
namespace {
std::unique_ptr<AudioOutput>& Installed() {
    static std::unique_ptr<AudioOutput> output = std::make_unique<RecordingAudioOutput>();
    return output;
}
}  // namespace

AudioOutput& AudioOutput::Current() { return *Installed(); }

std::unique_ptr<AudioOutput> AudioOutput::Install(std::unique_ptr<AudioOutput> output) {
    // Null is replaced before the swap, which lets Current dereference the slot unchecked.
    if (!output) output = std::make_unique<RecordingAudioOutput>();
    std::unique_ptr<AudioOutput> previous = std::move(Installed());
    Installed() = std::move(output);
    return previous;
}

}  // namespace ik
