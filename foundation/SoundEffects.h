#pragma once
// The game's sound effects, one clip per kind, played once through the audio source on the same object. Game
// code calls `SoundEffects::Play(SoundEffect::Coin)` where the action happens; with no SoundEffects in the
// scene (headless tests, staging scenes) the call does nothing.
//
// The sound switch: the saved "sound" value (1 on, 0 off; on when never saved) is applied once before the
// first frame. Off disables the source and sets the global volume to 0, so interface clicks fall silent too.
#include <array>
#include <cstdint>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"

namespace ik {

/// The kinds of effect.
enum class SoundEffect : std::uint8_t {
    DigHit,
    PickUp,
    Drop,
    CartRoll,
    MachinePress,
    Coin,
    Shot,
    Punch,
    EnemyDeath,
    Upgrade,
    StairStep,
};

/// Plays the effects by kind and applies the sound switch.
class SoundEffects : public Component {
public:
    static constexpr int kEffectCount = static_cast<int>(SoundEffect::StairStep) + 1;
    /// The preference key of the sound switch.
    static constexpr const char* kSoundKey = "sound";

    /// The registered instance, or null.
    static SoundEffects* Instance();
    /// Plays `effect` once on the instance, when there is one and the switch is on.
    static void Play(SoundEffect effect);

    /// Switches sound on (1) or off (anything else) without saving it.
    void SetSoundState(int state);
    /// Turns the saved switch over and applies it.
    void ChangeSoundState();
    /// Whether sound is on.
    bool soundOn() const { return _soundOn; }
    /// The clip of an effect (null when unset).
    AudioClip* clip(SoundEffect effect) const;
    /// How many times each effect has been asked for since the start (played or not), for tests and reports.
    int requests(SoundEffect effect) const { return _requests[static_cast<std::size_t>(effect)]; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// Designer fields: "soundSource", and one clip per effect: "digHit", "pickUp", "drop", "cartRoll",
    /// "machinePress", "coin", "shot", "punch", "enemyDeath", "upgrade", "stairStep"; "volume" of each shot.
    static void Declare(Declaration<SoundEffects>& d);

private:
    void PlayEffect(SoundEffect effect);

    Ref<AudioSource> _soundSource;
    Ref<AudioClip> _digHit;
    Ref<AudioClip> _pickUp;
    Ref<AudioClip> _drop;
    Ref<AudioClip> _cartRoll;
    Ref<AudioClip> _machinePress;
    Ref<AudioClip> _coin;
    Ref<AudioClip> _shot;
    Ref<AudioClip> _punch;
    Ref<AudioClip> _enemyDeath;
    Ref<AudioClip> _upgrade;
    Ref<AudioClip> _stairStep;
    float _volume = 0.8f;
    bool _soundOn = true;
    std::array<int, kEffectCount> _requests{};
};

}  // namespace ik
