#pragma once
// A particle effect: Play emits a burst (and, while it plays, a steady rate), each particle flies from the
// object's position with a random direction, falls with gravity and dies at the end of its lifetime. The
// particles live in world space and advance in LateUpdate by the frame's scaled time; a renderer draws them
// as billboards, the headless build only keeps them and counts the plays.
#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Maths.h"
#include "engine/core/Random.h"
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"

namespace ik {

/// A simple particle emitter and its live particles.
class ParticleSystem : public Component {
public:
    /// One live particle.
    struct Particle {
        Vector3 position{0.0f};
        Vector3 velocity{0.0f};
        float age = 0.0f;       ///< seconds since it was emitted
        float lifetime = 1.0f;  ///< seconds it lives
        float size = 1.0f;
        Color color = Color::White();
    };

    /// Seconds one play emits for (the steady rate stops after it unless looping).
    float duration = 1.0f;
    /// Emits again and again until stopped.
    bool looping = false;
    /// Starts playing when the object is created or activated.
    bool playOnAwake = false;
    /// Particles emitted at once when a play starts.
    int burstCount = 10;
    /// Particles per second while a play is emitting.
    float rateOverTime = 0.0f;
    /// Lifetime of each particle in seconds (above 0).
    float startLifetime = 1.0f;
    /// Speed of each particle at birth.
    float startSpeed = 2.0f;
    /// Size of each particle.
    float startSize = 0.2f;
    /// Colour of each particle.
    Color startColor = Color::White();
    /// Multiplier of the world's gravity (9.81 down) on the particles.
    float gravityModifier = 0.0f;
    /// Particles start within this radius of the object's position.
    float shapeRadius = 0.0f;
    /// At most this many particles live at once; further births are skipped.
    int maxParticles = 200;

    /// Starts a play: emits the burst at once and the rate over `duration`; a play in progress starts over.
    void Play();
    /// Stops emitting; live particles finish their lives (or vanish at once with `clear`).
    void Stop(bool clear = false);
    /// Removes every live particle.
    void Clear();
    /// Emits `count` particles now.
    void Emit(int count);

    /// From Play until Stop, or until a play that does not loop has emitted and its last particle died.
    bool isPlaying() const { return _playing; }
    /// Playing and still inside the emission time of the play.
    bool isEmitting() const;
    /// Number of live particles.
    int particleCount() const { return static_cast<int>(_particles.size()); }
    /// The live particles (a renderer draws these).
    const std::vector<Particle>& particles() const { return _particles; }
    /// How many times Play was called (headless tests read this).
    std::uint64_t playCount() const { return _playCount; }
    /// Particles emitted since the component was made.
    std::uint64_t emittedCount() const { return _emittedCount; }

    /// Advances the particles by `deltaTime` seconds (LateUpdate does this each frame).
    void Simulate(float deltaTime);

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;

    /// Designer fields, named as above.
    static void Declare(Declaration<ParticleSystem>& d);

private:
    std::vector<Particle> _particles;
    RandomGenerator _random;
    bool _playing = false;
    double _playTime = 0.0;   // seconds since the play started
    double _rateCarry = 0.0;  // fraction of a particle owed to the steady rate
    std::uint64_t _playCount = 0;
    std::uint64_t _emittedCount = 0;
};

}  // namespace ik
