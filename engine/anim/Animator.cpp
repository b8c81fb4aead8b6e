/*
 * Runs one state machine per controller layer, blends the motions of the active states onto
 * transforms, and raises the animation events passed on the way. Binding a controller fills the
 * per-layer runtimes and the trigger and float slots, and most public calls go through that
 * binding first. Evaluate then drives a frame in a fixed order: restore bones, take trigger
 * transitions, advance fades and clocks, write the pose, dispatch events, call the IK handlers.
 * Bones and pose targets each remember the transform values they started from, and every frame is
 * built from those rather than from the previous result. Handlers may rebind or disable the
 * animator in the middle of a frame, which the generation counter and a check before each call
 * detect.
 */
#include "engine/anim/Animator.h"

#include <xxhash.h>

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimatorSystem.h"
#include "engine/anim/PoseClip.h"
#include "engine/core/Log.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace ik {
namespace {

// A very long frame over a very short clip could otherwise pass thousands of events or transitions; past these
// the rest of the frame's time is dropped.
constexpr int kMaxTransitionsPerFrame = 64;
constexpr std::size_t kMaxEventsPerLayerFrame = 4096;

// Depth-first in child order: a child's whole subtree is searched before its next sibling, so with
// duplicate names the first one met wins. The root itself is not tested.
Transform* FindDescendant(Transform& root, std::string_view name) {
    for (Transform* child : root.children()) {
        if (child->gameObject().name == name) return child;
        if (Transform* found = FindDescendant(*child, name)) return found;
    }
    return nullptr;
}

}  // namespace

void Animator::BoneBinding::Declare(Declaration<BoneBinding>& d) {
    d.Field("bone", &BoneBinding::bone).Field("path", &BoneBinding::path);
}

void Animator::Declare(Declaration<Animator>& d) {
    d.Field("controller", &Animator::_controller).Field("speed", &Animator::speed).Field("bones", &Animator::_bones);
}

// The same name gives the same number on every run, so callers may compute a hash once and keep
// it. Hashes with the top bit set come out negative, so a negative value is not an error.
int Animator::StringToHash(std::string_view name) {
    return static_cast<int>(static_cast<std::int32_t>(XXH32(name.data(), name.size(), 0)));
}

// Binding here puts the layers into their default states before the first Evaluate, and records
// each bone's present rotation as the one to return to.
void Animator::Awake() {
    EnsureBound();
    BindBones();
}

void Animator::OnEnable() {
    if (Scene* s = scene()) s->System<AnimatorSystem>().Add(*this);
}

void Animator::OnDisable() {
    if (Scene* s = scene()) {
        if (auto* system = s->FindSystem<AnimatorSystem>()) system->Remove(*this);
    }
}

void Animator::SetController(AnimatorController* controller) {
    _controller = controller;
    EnsureBound();
}

// The old bones go back to their recorded rotations before the list is rebuilt. Otherwise
// BindBones could record a rotation left by an IK handler as the resting one.
void Animator::SetBones(std::vector<BoneBinding> bones) {
    _bones = std::move(bones);
    RestorePose();
    _bonesBound = false;
    BindBones();
}

// The const readers use this instead of EnsureBound, so they never bind. A controller that is
// assigned but not yet bound reads as null, which keeps callers from indexing _layers with another
// controller's layout.
AnimatorController* Animator::Bound() const {
    AnimatorController* c = _controller.Get();
    return c && c->id() == _boundController ? c : nullptr;
}

// Compares ids, so calling it again with the same controller costs nothing and keeps the running
// states. When the controller is gone, the old runtime data is cleared once and later calls fall
// straight through to null.
AnimatorController* Animator::EnsureBound() {
    AnimatorController* c = _controller.Get();
    if (!c) {
        if (!_layers.empty() || !_boundController.IsNone()) Bind(nullptr);
        return nullptr;
    }
    if (c->id() != _boundController) Bind(c);
    return c;
}

// Both _triggers and _floats get a slot for every parameter, whatever its type, so one parameter
// index is valid in either vector. Raising _generation tells an Evaluate in progress that its
// layers were replaced.
void Animator::Bind(AnimatorController* controller) {
    ++_generation;
    _layers.clear();
    _triggers.clear();
    _floats.clear();
    _boundController = controller ? controller->id() : ObjectId{};
    if (!controller) return;
    for (const auto& p : controller->parameters()) {
        _triggers.push_back(0);
        _floats.push_back(p.type == AnimatorController::ParameterType::Float ? p.defaultValue : 0.0f);
    }
    for (const auto& layer : controller->layers()) {
        LayerRuntime runtime;
        runtime.weight = layer.weight;
        Enter(runtime, layer.defaultState);
        _layers.push_back(runtime);
    }
}

// Transforms are put back to rest before the records are dropped. In the other order, the next
// binding would take the current animated pose as the rest pose.
void Animator::Rebind() {
    RestorePose();
    for (const PoseTarget& p : _poseTargets) {
        if (Transform* t = p.transform.Get()) {
            t->SetLocalPosition(p.restPosition);
            t->SetLocalRotation(p.restRotation);
            t->SetLocalScale(p.restScale);
        }
    }
    _poseTargets.clear();
    _poseTargetByName.clear();
    _channelTargets.clear();
    _bonesMarkedAgainst = static_cast<std::size_t>(-1);
    // Forgetting the bound id forces EnsureBound to bind even the same controller again, which
    // resets its states, triggers and floats.
    _boundController = {};
    _bonesBound = false;
    EnsureBound();
    BindBones();
}

// A binding with a path decides alone: if nothing is found at that path the result is null,
// without falling back to the name. Only a missing binding or an empty path leads to the search by
// bone name.
Transform* Animator::ResolveBone(HumanBone bone, bool warn) {
    auto binding = std::find_if(_bones.begin(), _bones.end(), [&](const BoneBinding& b) { return b.bone == bone; });
    if (binding == _bones.end() || binding->path.empty()) return FindDescendant(transform(), HumanBoneName(bone));
    Transform* t = transform().Find(binding->path);
    if (!t && warn) {
        Log::Warning("animator on '{}': bone {} has no transform at '{}'", gameObject().Path(), HumanBoneName(bone),
                     binding->path);
    }
    return t;
}

void Animator::BindBones() {
    if (_bonesBound) return;
    _bonesBound = true;
    _boundBones.clear();
    // No real target count equals this value, so the next RestorePose before a pose works out the
    // posed flags again.
    _bonesMarkedAgainst = static_cast<std::size_t>(-1);
    for (int i = 0; i < static_cast<int>(HumanBone::Count); ++i) {
        const auto bone = static_cast<HumanBone>(i);
        // Bones that cannot be resolved are left out rather than stored as null, so
        // GetBoneTransform can still look for them later.
        if (Transform* t = ResolveBone(bone, true)) _boundBones.push_back({bone, t, t->localRotation()});
    }
}

// Before the frame's pose is made, a bone that is also a pose target is left as it is: the pose writes it over
// whatever it holds, and nothing reads it in between.
void Animator::RestorePose(bool beforePose) {
    // Between rebinds pose targets are only appended, so their count is enough to tell whether the
    // posed flags are out of date. The search over all targets then runs only when a new one has
    // been bound.
    if (beforePose && _bonesMarkedAgainst != _poseTargets.size()) {
        _bonesMarkedAgainst = _poseTargets.size();
        for (auto& b : _boundBones) {
            Transform* t = b.transform.Get();
            b.posed = t && std::any_of(_poseTargets.begin(), _poseTargets.end(),
                                       [&](const PoseTarget& p) { return p.transform.Get() == t; });
        }
    }
    for (const auto& b : _boundBones) {
        if (beforePose && b.posed) continue;
        if (Transform* t = b.transform.Get()) t->SetLocalRotation(b.pose);
    }
}

// A bone made after the animator found its bones (a model assembled in code) is picked up when first asked
// for, with its rotation at that moment as its pose.
Transform* Animator::GetBoneTransform(HumanBone bone) {
    BindBones();
    for (const auto& b : _boundBones) {
        if (b.bone == bone) return b.transform.Get();
    }
    // No warning here: a bone that is not found is not recorded, so each further request repeats
    // this search and would repeat the message too.
    Transform* t = ResolveBone(bone, false);
    if (t) {
        _boundBones.push_back({bone, t, t->localRotation()});
        _bonesMarkedAgainst = static_cast<std::size_t>(-1);
    }
    return t;
}

// The rotation holds only until the next Evaluate restores or poses the bone, so a handler that
// wants to keep it must set it every frame.
void Animator::SetBoneLocalRotation(HumanBone bone, const Quaternion& rotation) {
    if (Transform* t = GetBoneTransform(bone)) t->SetLocalRotation(rotation);
}

int Animator::ParameterIndex(int hash, AnimatorController::ParameterType type, const char* operation) {
    AnimatorController* c = EnsureBound();
    if (!c) return -1;
    int index = c->FindParameter(hash);
    bool wrongType = index >= 0 && c->parameters()[static_cast<std::size_t>(index)].type != type;
    // The insert comes last in the condition, so only failing hashes are remembered. Each is
    // reported once per animator, whichever operation asked first.
    if ((index < 0 || wrongType) && _warnedParameters.insert(hash).second) {
        Log::Warning("animator on '{}': {} found no {} parameter with hash {} in '{}'", gameObject().Path(), operation,
                     type == AnimatorController::ParameterType::Trigger ? "trigger" : "float", hash, c->path);
    }
    return wrongType ? -1 : index;
}

void Animator::SetTrigger(int hash) {
    int i = ParameterIndex(hash, AnimatorController::ParameterType::Trigger, "SetTrigger");
    if (i >= 0) _triggers[static_cast<std::size_t>(i)] = 1;
}

void Animator::ResetTrigger(int hash) {
    int i = ParameterIndex(hash, AnimatorController::ParameterType::Trigger, "ResetTrigger");
    if (i >= 0) _triggers[static_cast<std::size_t>(i)] = 0;
}

// The type is not checked: SetTrigger refuses other parameters, so the trigger slot of a float
// stays 0 and reads as false.
bool Animator::GetTrigger(int hash) const {
    AnimatorController* c = Bound();
    if (!c) return false;
    int i = c->FindParameter(hash);
    return i >= 0 && _triggers[static_cast<std::size_t>(i)] != 0;
}

void Animator::SetFloat(int hash, float value) {
    int i = ParameterIndex(hash, AnimatorController::ParameterType::Float, "SetFloat");
    if (i >= 0) _floats[static_cast<std::size_t>(i)] = value;
}

float Animator::GetFloat(int hash) const {
    AnimatorController* c = Bound();
    if (!c) return 0.0f;
    int i = c->FindParameter(hash);
    return i >= 0 ? _floats[static_cast<std::size_t>(i)] : 0.0f;
}

// A non-null result also proves that Bound() is non-null and has this layer, which the getters
// below rely on when they index its layers without checking again.
const Animator::LayerRuntime* Animator::Runtime(int layer) const {
    if (!Bound() || layer < 0 || layer >= layerCount()) return nullptr;
    return &_layers[static_cast<std::size_t>(layer)];
}

int Animator::GetLayerIndex(std::string_view layerName) const {
    AnimatorController* c = Bound();
    return c ? c->FindLayer(layerName) : -1;
}

std::string_view Animator::GetLayerName(int layer) const {
    return Runtime(layer) ? std::string_view(Bound()->layers()[static_cast<std::size_t>(layer)].name)
                          : std::string_view();
}

float Animator::GetLayerWeight(int layer) const {
    const LayerRuntime* r = Runtime(layer);
    return r ? r->weight : 0.0f;
}

// Runtime only reads, so the controller has to be bound first. Otherwise a weight set before the
// first frame would be turned away as a missing layer.
void Animator::SetLayerWeight(int layer, float weight) {
    EnsureBound();
    if (!Runtime(layer)) {
        Log::Warning("animator on '{}': SetLayerWeight on layer {}, which does not exist", gameObject().Path(), layer);
        return;
    }
    _layers[static_cast<std::size_t>(layer)].weight = Clamp01(weight);
}

// A missing layer gives an empty name, so it matches no state name other than an empty one.
bool Animator::IsInState(int layer, std::string_view stateName) const {
    return GetCurrentStateName(layer) == stateName;
}

std::string_view Animator::GetCurrentStateName(int layer) const {
    const LayerRuntime* r = Runtime(layer);
    if (!r) return {};
    return Bound()->layers()[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(r->state)].name;
}

int Animator::GetCurrentStateHash(int layer) const {
    const LayerRuntime* r = Runtime(layer);
    if (!r) return 0;
    return Bound()->layers()[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(r->state)].hash;
}

// Time within the current pass: a looping 2 s clip whose clock reads 5 gives 1.
float Animator::GetCurrentStateTime(int layer) const {
    const LayerRuntime* r = Runtime(layer);
    if (!r) return 0.0f;
    const auto& clip =
        Bound()->layers()[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(r->state)].clip;
    return static_cast<float>(clip.TimeInPass(r->clock));
}

// A looping clip keeps counting its passes, so a 2 s clip at clock 5 gives 2.5. One that does not
// loop is capped at 1.
float Animator::GetNormalizedTime(int layer) const {
    const LayerRuntime* r = Runtime(layer);
    if (!r) return 0.0f;
    const auto& clip =
        Bound()->layers()[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(r->state)].clip;
    double clock = clip.loop ? r->clock : std::min(r->clock, static_cast<double>(clip.length));
    return static_cast<float>(clock / clip.length);
}

std::uint64_t Animator::GetStateEntryCount(int layer) const {
    const LayerRuntime* r = Runtime(layer);
    return r ? r->entries : 0;
}

void Animator::Play(std::string_view stateName, int layer) {
    AnimatorController* c = EnsureBound();
    if (!c || !Runtime(layer)) {
        Log::Warning("animator on '{}': Play('{}') on layer {}, which does not exist", gameObject().Path(), stateName,
                     layer);
        return;
    }
    int state = c->layers()[static_cast<std::size_t>(layer)].FindState(stateName);
    if (state < 0) {
        Log::Warning("animator on '{}': Play found no state '{}' on layer {}", gameObject().Path(), stateName, layer);
        return;
    }
    // Entered without a fade, so a running cross-fade is cut off. Playing the state that is
    // already current restarts it from 0.
    Enter(_layers[static_cast<std::size_t>(layer)], state);
}

// The outgoing state and clock are copied before they are overwritten. Only one outgoing state is
// kept, so a fade that begins during another drops the older one from the blend.
void Animator::Enter(LayerRuntime& layer, int state, float fadeDuration) {
    if (fadeDuration > 0.0f) {
        layer.previous = layer.state;
        layer.previousClock = layer.clock;
        layer.fadeElapsed = 0.0f;
        layer.fadeDuration = fadeDuration;
    } else {
        layer.previous = -1;
    }
    layer.state = state;
    layer.clock = 0.0;
    // Lets the first interval include its start, so events at time 0 are raised. Without it the
    // half-open interval would skip them.
    layer.fresh = true;
    // Counts re-entries of the same state too, so a caller can notice a restart that the state
    // name alone would not show.
    layer.entries += 1;
}

// The state fading out keeps its clock running at its own rate while its weight goes to 0 over the
// transition's duration (in animator time: `speed` 0 holds a fade where it is).
void Animator::AdvanceFade(const AnimatorController::Layer& layer, LayerRuntime& runtime, double deltaTime) {
    if (runtime.previous < 0) return;
    const auto& state = layer.states[static_cast<std::size_t>(runtime.previous)];
    // The state's own speed and speed parameter move only its clock; the fade itself runs at the
    // animator's speed. With speed 2 and a 0.2 s fade, two frames of 0.05 s complete it. No events
    // are collected for the outgoing state.
    double rate = static_cast<double>(speed) * state.speed;
    if (state.speedParameter >= 0) rate *= _floats[static_cast<std::size_t>(state.speedParameter)];
    if (rate > 0.0 && std::isfinite(rate)) runtime.previousClock += deltaTime * rate;
    if (speed > 0.0f && std::isfinite(speed)) runtime.fadeElapsed += static_cast<float>(deltaTime) * speed;
    if (runtime.fadeElapsed >= runtime.fadeDuration) runtime.previous = -1;
}

// Resolved once per motion and then reused. The targets list runs parallel to the motion's
// channels, with -1 where no transform has the name. Names are shared across motions, so two clips
// that move the same transform blend into one target. A missing name is remembered as well and is
// not searched for again until Rebind.
Animator::ChannelBinding& Animator::ChannelTargets(const PoseClip& motion) {
    auto [it, added] = _channelTargets.try_emplace(&motion);
    if (!added) return it->second;
    for (const PoseClip::Channel& channel : motion.channels) {
        auto known = _poseTargetByName.find(channel.target);
        if (known == _poseTargetByName.end()) {
            int index = -1;
            if (Transform* t = FindDescendant(transform(), channel.target)) {
                index = static_cast<int>(_poseTargets.size());
                // A target bound in the middle of a frame's blend starts that blend from its rest pose too.
                _poseTargets.push_back({t, t->localPosition(), t->localRotation(), t->localScale(), t->localPosition(),
                                        t->localRotation(), t->localScale()});
            }
            known = _poseTargetByName.emplace(channel.target, index).first;
        }
        it->second.targets.push_back(known->second);
    }
    // Each channel keeps its own cursor between frames, which the sampler receives by reference.
    it->second.cursors.assign(motion.channels.size(), 1);
    return it->second;
}

// A clip's motion is stretched over the clip's length, so events stay at the times the designers set
// whatever the length of the curves.
void Animator::BlendMotion(const AnimationClip& clip, double clock, float weight) {
    // Written as a negated comparison so that a NaN weight is turned away along with zero and
    // negative ones.
    if (!clip.motion || !(weight > 0.0f)) return;
    const PoseClip& motion = *clip.motion;
    // For example, a 2 s clip with a 1 s motion at clock 1.5 is three quarters through, so the
    // curves are sampled at 0.75 s.
    const float time =
        motion.duration > 0.0f ? static_cast<float>(clip.TimeInPass(clock) / clip.length) * motion.duration : 0.0f;
    // Must come before any reference into _poseTargets is taken: binding a new motion can append
    // to that vector and move its elements.
    ChannelBinding& binding = ChannelTargets(motion);
    const std::vector<int>& targets = binding.targets;
    // At full weight the sampled pose replaces what is there (a turn all the way to the sample).
    const bool full = weight >= 1.0f;
    const float w = std::min(weight, 1.0f);
    for (std::size_t k = 0; k < motion.channels.size(); ++k) {
        if (targets[k] < 0) continue;
        PoseTarget& p = _poseTargets[static_cast<std::size_t>(targets[k])];
        const PoseClip::Channel& channel = motion.channels[k];
        std::size_t& cursor = binding.cursors[k];
        switch (channel.property) {
            case PoseClip::Property::Position: {
                // Position curves are offsets added to the rest position, while rotation and scale
                // samples stand for the whole local value.
                const Vector3 sample = p.restPosition + Vector3(PoseClip::Sample(channel, time, cursor));
                p.position = full ? sample : glm::mix(p.position, sample, w);
                break;
            }
            case PoseClip::Property::Rotation: {
                const Quaternion sample = PoseClip::SampleRotation(channel, time, cursor);
                if (full) {
                    // Keeps the sign a turn from the pose below would end on.
                    p.rotation = glm::dot(p.rotation, sample) < 0.0f ? -sample : sample;
                } else {
                    p.rotation = Interpolate(p.rotation, sample, w);
                }
                break;
            }
            case PoseClip::Property::Scale: {
                const Vector3 sample(PoseClip::Sample(channel, time, cursor));
                p.scale = full ? sample : glm::mix(p.scale, sample, w);
                break;
            }
        }
    }
}

// Every transform a motion has moved starts from its rest pose; each layer in order blends its state's motion
// over what the layers below made, by the layer's weight, moving only what its curves name. While a layer
// cross-fades, the old state's motion weighs (1 - f) and the new one's f, f going 0 to 1 over the fade, so
// a part only one of them moves eases between that state and the rest pose instead of jumping.
void Animator::ApplyPose(const AnimatorController& controller) {
    // Once any target exists the pass always runs, even when no current state has a motion. That
    // is how parts moved by an earlier state return to rest.
    bool anyMotion = !_poseTargets.empty();
    for (std::size_t i = 0; i < controller.layers().size() && !anyMotion; ++i) {
        const auto& layer = controller.layers()[i];
        const LayerRuntime& r = _layers[i];
        anyMotion = layer.states[static_cast<std::size_t>(r.state)].clip.motion ||
                    (r.previous >= 0 && layer.states[static_cast<std::size_t>(r.previous)].clip.motion);
    }
    if (!anyMotion) return;
    for (PoseTarget& p : _poseTargets) {
        p.position = p.restPosition;
        p.rotation = p.restRotation;
        p.scale = p.restScale;
    }
    for (std::size_t i = 0; i < controller.layers().size(); ++i) {
        const auto& layer = controller.layers()[i];
        const LayerRuntime& r = _layers[i];
        // A layer without weight adds nothing to the pose, though its clock and transitions have
        // already advanced.
        if (!(r.weight > 0.0f)) continue;
        const auto& current = layer.states[static_cast<std::size_t>(r.state)].clip;
        if (r.previous >= 0 && r.fadeDuration > 0.0f) {
            // With 0.05 s elapsed of a 0.2 s fade, f is 0.25: the old motion is blended at 0.75 of
            // the layer's weight, then the new one at 0.25.
            const float f = Clamp01(r.fadeElapsed / r.fadeDuration);
            BlendMotion(layer.states[static_cast<std::size_t>(r.previous)].clip, r.previousClock,
                        r.weight * (1.0f - f));
            BlendMotion(current, r.clock, r.weight * f);
        } else {
            BlendMotion(current, r.clock, r.weight);
        }
    }
    // Transforms are written once, after all layers have blended into the target records, so
    // intermediate results never reach the scene.
    for (const PoseTarget& p : _poseTargets) {
        if (Transform* t = p.transform.Get()) {
            t->SetLocalPosition(p.position);
            t->SetLocalRotation(p.rotation);
            t->SetLocalScale(p.scale);
        }
    }
}

// Triggers are read as they stood when the frame's evaluation began, so a trigger that two layers both
// listen to moves both of them; a trigger set again by an event handler later in the frame waits for the next.
void Animator::TakeTriggerTransition(const AnimatorController::Layer& layer, LayerRuntime& runtime,
                                     const std::vector<char>& triggersAtFrameStart) {
    // Tries one transition and tells whether it was taken. A layer takes at most one per frame,
    // with any-state transitions tried before those of the current state, each in listed order.
    auto take = [&](int index) {
        const auto& t = layer.transitions[static_cast<std::size_t>(index)];
        auto trigger = static_cast<std::size_t>(t.trigger);
        if (!triggersAtFrameStart[trigger]) return false;
        // An any-state transition into the state already playing is refused unless it allows
        // itself. The trigger is not consumed by the refusal, so another transition or a later
        // frame can still use it.
        if (t.from == AnimatorController::kAnyState && !t.toSelf && t.to == runtime.state) return false;
        // Clears the live trigger only. The snapshot keeps it, so layers evaluated after this one
        // still see it.
        _triggers[trigger] = 0;
        Enter(runtime, t.to, t.duration);
        return true;
    };
    for (int index : layer.anyStateTransitions) {
        if (take(index)) return;
    }
    for (int index : layer.states[static_cast<std::size_t>(runtime.state)].triggerTransitions) {
        if (take(index)) return;
    }
}

// The clock moves in clip seconds at the state's rate. When it reaches the end of a clip that ends (one that
// does not loop, or one with a clip-end transition), the rest of the frame's time carries into the next state,
// so chains of short clips keep time whatever the frame length.
void Animator::Advance(int layerIndex, const AnimatorController::Layer& layer, double deltaTime) {
    LayerRuntime& runtime = _layers[static_cast<std::size_t>(layerIndex)];
    double remaining = deltaTime;
    double frameTime = 0.0;
    // A frame of zero length never enters the loop, so a state just entered keeps its events at 0
    // for the next frame that has time in it.
    for (int hop = 0; hop <= kMaxTransitionsPerFrame && remaining > 0.0; ++hop) {
        const auto& state = layer.states[static_cast<std::size_t>(runtime.state)];
        double rate = static_cast<double>(speed) * state.speed;
        if (state.speedParameter >= 0) rate *= _floats[static_cast<std::size_t>(state.speedParameter)];
        // Zero, negative, NaN and infinite rates all stop the clock here, which also keeps the
        // divisions by rate below meaningful.
        if (!(rate > 0.0) || !std::isfinite(rate)) return;
        const double from = runtime.clock;
        double to = from + remaining * rate;
        const double end = state.clip.length;
        const bool ends = state.clipEndTransition >= 0 || !state.clip.loop;
        const bool reachesEnd = ends && to >= end;
        // Stops at the clip's end, but never moves the clock backwards if it already stands beyond
        // it.
        if (reachesEnd) to = std::max(end, from);

        _crossings.clear();
        state.clip.CollectCrossings(from, to, runtime.fresh, _crossings, kMaxEventsPerLayerFrame);
        for (const auto& crossing : _crossings) {
            // Converts the event's clip time to seconds into the frame, so events from layers at
            // different rates can be ordered together. With the clock leaving 1.0 at rate 2, an
            // event at 1.1 falls 0.05 s into the frame. The name is a pointer into the
            // controller's clip, not a copy.
            _pending.push_back({frameTime + (crossing.clipTime - from) / rate, layerIndex, _pending.size(),
                                &state.clip.events[crossing.event].name});
        }
        runtime.fresh = false;
        runtime.clock = to;
        if (!reachesEnd || state.clipEndTransition < 0) return;
        // Turns clip seconds back into frame seconds. With 0.2 s of clip left at rate 2, a 0.25 s
        // frame spends 0.1 s here and carries 0.15 s into the next state.
        const double used = (to - from) / rate;
        frameTime += used;
        remaining -= used;
        const auto& transition = layer.transitions[static_cast<std::size_t>(state.clipEndTransition)];
        Enter(runtime, transition.to, transition.duration);
    }
}

// An operation count of 0 means nothing on this object took the event; each such name is reported
// once per animator.
void Animator::Dispatch(const std::string& eventName) {
    if (InvokeOperation(gameObject(), eventName) == 0 && _warnedEvents.insert(eventName).second) {
        Log::Warning("animator on '{}': animation event '{}' has no receiver on this object", gameObject().Path(),
                     eventName);
    }
}

void Animator::Evaluate(float deltaTime) {
    AnimatorController* c = EnsureBound();
    if (!c) return;
    BindBones();
    // Removes the previous frame's bone rotations, so handlers that turn a bone relative to its
    // present rotation do not add up from frame to frame.
    RestorePose(true);

    const Ref<Animator> self(this);
    // Comparing the controller alone would miss a Rebind to the same one, which also replaces the
    // layers; the generation changes on every bind.
    const std::uint64_t generation = _generation;
    _triggersAtFrameStart = _triggers;
    _pending.clear();
    const double dt = std::max(0.0f, deltaTime);
    for (std::size_t i = 0; i < c->layers().size(); ++i) {
        const auto& layer = c->layers()[i];
        TakeTriggerTransition(layer, _layers[i], _triggersAtFrameStart);
        // Runs after trigger transitions, so a fade begun by a trigger already moves by this
        // frame's time. One begun at a clip's end inside Advance starts moving on the next
        // evaluation.
        AdvanceFade(layer, _layers[i], dt);
        Advance(static_cast<int>(i), layer, dt);
    }
    // The pose is written before any event is dispatched, so handlers see the transforms of this
    // frame.
    ApplyPose(*c);

    // Handlers may change anything, this animator included: it is checked before every call.
    auto stillHere = [&] { return self.Get() && isActiveAndEnabled() && _generation == generation && Bound() == c; };
    std::vector<PendingEvent> pending;
    // The events move to a local list, so an Evaluate called from a handler, which clears
    // _pending, cannot disturb the loop below.
    pending.swap(_pending);
    // Orders by time within the frame, then by layer, then by order of collection, so simultaneous
    // events arrive in the same sequence every run.
    std::stable_sort(pending.begin(), pending.end(), [](const PendingEvent& a, const PendingEvent& b) {
        if (a.frameTime != b.frameTime) return a.frameTime < b.frameTime;
        if (a.layer != b.layer) return a.layer < b.layer;
        return a.order < b.order;
    });
    for (const auto& e : pending) {
        if (!stillHere()) return;
        // The weight is read at dispatch, so a handler that sets a layer's weight to 0 also
        // silences that layer's remaining events in this frame.
        if (_layers[static_cast<std::size_t>(e.layer)].weight <= 0.0f) continue;
        Dispatch(*e.name);
    }
    if (!stillHere()) return;
    // Hands the buffer back so its capacity is reused next frame; its old contents are cleared
    // when the next evaluation begins.
    pending.swap(_pending);

    for (std::size_t i = 0; i < c->layers().size(); ++i) {
        if (!c->layers()[i].ikPass) continue;
        std::vector<Ref<Component>>& components = _ikTargets;
        components.clear();
        // Collected as references first, because a handler may add or remove components while the
        // loop runs. Only components on this object are called, not those on its children.
        for (const auto& comp : gameObject().components()) components.emplace_back(comp.get());
        for (const auto& ref : components) {
            if (!stillHere()) return;
            Component* comp = ref.Get();
            if (comp && comp->isActiveAndEnabled() && !comp->IsMarkedForDestruction()) {
                comp->OnAnimatorIK(static_cast<int>(i));
            }
        }
    }
}

}  // namespace ik
