/*
 * Simulates a particle effect and decides when particles are born. Play restarts the clock and
 * emits a burst; LateUpdate then feeds the scene's frame time to Simulate, which moves particles,
 * drops dead ones and emits what the steady rate owes. Births go through Emit, which enforces
 * maxParticles. Awake has to run before the first Emit for the path-based seed to shape it.
 */
#include "engine/fx/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace ik {
namespace {

constexpr float kGravity = 9.81f;

// Each effect draws from its own stream, seeded by where it sits in the scene, so that effects never shift
// the numbers the game draws from the engine generator.
std::uint64_t SeedFor(const std::string& path) {
    std::uint64_t h = 1469598103934665603ULL;
    // Unsigned, so bytes above 127 do not sign-extend into the hash's high bits.
    for (unsigned char ch : path) {
        h ^= ch;
        h *= 1099511628211ULL;
    }
    return h;
}

}  // namespace

void ParticleSystem::Declare(Declaration<ParticleSystem>& d) {
    d.Field("duration", &ParticleSystem::duration)
        .Field("looping", &ParticleSystem::looping)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("burstCount", &ParticleSystem::burstCount)
        .Field("rateOverTime", &ParticleSystem::rateOverTime)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("gravityModifier", &ParticleSystem::gravityModifier)
        .Field("shapeRadius", &ParticleSystem::shapeRadius)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Operation("Play", &ParticleSystem::Play)
        .Operation("Clear", &ParticleSystem::Clear);
}

// Objects with equal paths get equal seeds and so draw the same numbers.
void ParticleSystem::Awake() { _random.Seed(SeedFor(gameObject().Path())); }

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    _playing = true;
    _playTime = 0.0;
    _rateCarry = 0.0;
    _playCount += 1;
    Emit(burstCount);
}

void ParticleSystem::Stop(bool clear) {
    _playing = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() { _particles.clear(); }

bool ParticleSystem::isEmitting() const { return _playing && (looping || _playTime < duration); }

void ParticleSystem::Emit(int count) {
    const Vector3 origin = transform().position();
    const float lifetime = std::max(startLifetime, 1e-4f);
    // The cap is tested before each birth, so a burst can be cut short: with 195 alive and a cap
    // of 200, a count of 10 adds 5.
    for (int i = 0; i < count && static_cast<int>(_particles.size()) < maxParticles; ++i) {
        Particle p;
        p.position = origin + _random.InsideUnitSphere() * shapeRadius;
        p.velocity = _random.OnUnitSphere() * startSpeed;
        p.lifetime = lifetime;
        p.size = startSize;
        p.color = startColor;
        _particles.push_back(p);
        _emittedCount += 1;
    }
}

void ParticleSystem::LateUpdate() {
    if (Scene* s = scene()) Simulate(s->time().deltaTime);
}

void ParticleSystem::Simulate(float deltaTime) {
    // Written as a negation so that NaN is turned away along with zero and negative steps.
    if (!(deltaTime > 0.0f)) return;
    const Vector3 gravity = vec3::down * (kGravity * gravityModifier);
    for (auto& p : _particles) {
        p.age += deltaTime;
        p.velocity += gravity * deltaTime;
        p.position += p.velocity * deltaTime;
    }
    // Runs before the emission below, so the dead free room under the cap and newborns first move
    // on the next step.
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!_playing) return;

    const double before = _playTime;
    _playTime += deltaTime;
    // Clamping both ends counts only time within duration: a step from 0.75 to 1.25 with duration
    // 1 and rate 10 owes 2.5 particles, so 2 are emitted and 0.5 is carried.
    const double emitFrom = looping ? before : std::min(before, static_cast<double>(duration));
    const double emitTo = looping ? _playTime : std::min(_playTime, static_cast<double>(duration));
    _rateCarry += std::max(0.0f, rateOverTime) * (emitTo - emitFrom);
    const double whole = std::floor(_rateCarry);
    if (whole >= 1.0) {
        _rateCarry -= whole;
        // The limit keeps the cast within int range.
        Emit(static_cast<int>(std::min(whole, 1e6)));
    }
    if (!looping && _playTime >= duration && _particles.empty()) _playing = false;
}

}  // namespace ik
