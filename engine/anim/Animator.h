#pragma once
// The animator component: plays an AnimatorController on its object. Once per frame, after the tweens
// (FramePhase::Animation), each layer takes a trigger transition whose trigger is set, then its clip clock
// advances by the frame's scaled time × speed × the state's speed (× its speed parameter). The events the
// clocks pass are raised in time order by calling the operation of the event's name on the components of this
// object, on layers whose weight is above 0. Then the bones return to the animation's pose and the layers
// with an IK pass call OnAnimatorIK on the components of this object, which may turn bones for the frame.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/HumanBone.h"
#include "engine/core/Maths.h"
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"

namespace ik {

class Transform;

/// Plays a controller's state machines, poses the model from the states' motions (cross-fading on
/// transitions, layers blended over the layers below by their weights), raises animation events and runs the
/// IK pass.
class Animator : public Component {
public:
    /// Where a humanoid bone sits in the model: a transform path below the animator's object ("Hips/Spine").
    /// Bones without a binding are the descendants named like the bone ("Spine", "UpperChest").
    struct BoneBinding {
        HumanBone bone = HumanBone::Hips;
        std::string path;
        static void Declare(Declaration<BoneBinding>& d);
    };

    /// Playback rate of every layer; 0 freezes every clip and its events (transitions still happen).
    float speed = 1.0f;

    /// The stable hash game code uses for parameter and state names (the same in every run and build).
    static int StringToHash(std::string_view name);

    /// The controller played, or null.
    AnimatorController* controller() const { return _controller.Get(); }
    /// Plays another controller from its default states, with its parameters at their defaults.
    void SetController(AnimatorController* controller);
    /// Replaces the bone bindings and finds the bones again.
    void SetBones(std::vector<BoneBinding> bones);

    /// Sets a trigger; it stays set until a transition takes it.
    void SetTrigger(int hash);
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
    /// Clears a trigger that no transition has taken yet.
    void ResetTrigger(int hash);
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
    /// True while the trigger is set.
    bool GetTrigger(int hash) const;
    bool GetTrigger(std::string_view name) const { return GetTrigger(StringToHash(name)); }
    /// Sets a float parameter.
    void SetFloat(int hash, float value);
    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
    /// A float parameter's value (0 when there is none).
    float GetFloat(int hash) const;
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }

    /// Number of layers of the controller.
    int layerCount() const { return static_cast<int>(_layers.size()); }
    /// The index of a layer by name, or -1.
    int GetLayerIndex(std::string_view layerName) const;
    /// A layer's name (empty when out of range).
    std::string_view GetLayerName(int layer) const;
    /// A layer's weight (0 when out of range).
    float GetLayerWeight(int layer) const;
    /// Sets a layer's weight, clamped to 0..1; at 0 its events stop.
    void SetLayerWeight(int layer, float weight);

    /// True when the layer is in the named state.
    bool IsInState(int layer, std::string_view stateName) const;
    /// The name of the layer's current state (empty when out of range).
    std::string_view GetCurrentStateName(int layer) const;
    /// The hash of the layer's current state name (0 when out of range).
    int GetCurrentStateHash(int layer) const;
    /// Seconds into the current pass of the state's clip.
    float GetCurrentStateTime(int layer) const;
    /// Passes of the clip since the state began (2.5: half way through the third pass).
    float GetNormalizedTime(int layer) const;
    /// How many times the layer has entered a state (transitions, Play and the start count).
    std::uint64_t GetStateEntryCount(int layer) const;
    /// Enters a state of a layer at once, from its start.
    void Play(std::string_view stateName, int layer = 0);
    /// Back to the default states, parameters at their defaults, bones found again.
    void Rebind();

    /// The transform of a humanoid bone, or null when the model has none.
    Transform* GetBoneTransform(HumanBone bone);
    /// Turns a bone for this frame (from an IK callback); the next frame starts from the animation's pose.
    void SetBoneLocalRotation(HumanBone bone, const Quaternion& rotation);

    /// One frame of `deltaTime` scaled seconds (the animator system calls this).
    void Evaluate(float deltaTime);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    /// Designer fields: "controller" (asset path), "speed", "bones".
    static void Declare(Declaration<Animator>& d);

private:
    struct LayerRuntime {
        int state = 0;
        double clock = 0.0;  // clip seconds since the state began
        bool fresh = true;   // just entered: events at 0 are still to come
        float weight = 1.0f;
        std::uint64_t entries = 0;
        int previous = -1;           // the state fading out, or -1
        double previousClock = 0.0;  // its clock, still running while it fades
        float fadeElapsed = 0.0f;    // seconds of the cross-fade so far
        float fadeDuration = 0.0f;
    };
    /// A transform that pose curves move, with the pose it had when first bound (where a clip that does not
    /// move it leaves it) and the pose being blended this frame.
    struct PoseTarget {
        Ref<Transform> transform;
        Vector3 restPosition{0.0f};
        Quaternion restRotation = QuaternionIdentity();
        Vector3 restScale{1.0f};
        Vector3 position{0.0f};
        Quaternion rotation = QuaternionIdentity();
        Vector3 scale{1.0f};
    };
    struct BoundBone {
        HumanBone bone = HumanBone::Hips;
        Ref<Transform> transform;
        Quaternion pose = QuaternionIdentity();
        bool posed = false;  // a pose target too: the frame's pose writes it anyway
    };
    /// The transforms a motion's channels drive (-1: none) and the key each channel found last.
    struct ChannelBinding {
        std::vector<int> targets;
        std::vector<std::size_t> cursors;
    };
    struct PendingEvent {
        double frameTime = 0.0;  // seconds into the frame
        int layer = 0;
        std::size_t order = 0;
        const std::string* name = nullptr;
    };

    AnimatorController* Bound() const;
    AnimatorController* EnsureBound();
    void Bind(AnimatorController* controller);
    void BindBones();
    Transform* ResolveBone(HumanBone bone, bool warn);
    void RestorePose(bool beforePose = false);
    void Enter(LayerRuntime& layer, int state, float fadeDuration = 0.0f);
    void AdvanceFade(const AnimatorController::Layer& layer, LayerRuntime& runtime, double deltaTime);
    void ApplyPose(const AnimatorController& controller);
    void BlendMotion(const AnimationClip& clip, double clock, float weight);
    ChannelBinding& ChannelTargets(const PoseClip& motion);
    void TakeTriggerTransition(const AnimatorController::Layer& layer, LayerRuntime& runtime,
                               const std::vector<char>& triggersAtFrameStart);
    void Advance(int layerIndex, const AnimatorController::Layer& layer, double deltaTime);
    void Dispatch(const std::string& eventName);
    int ParameterIndex(int hash, AnimatorController::ParameterType type, const char* operation);
    const LayerRuntime* Runtime(int layer) const;

    Ref<AnimatorController> _controller;
    std::vector<BoneBinding> _bones;

    ObjectId _boundController;
    std::vector<LayerRuntime> _layers;
    std::vector<char> _triggers;
    std::vector<float> _floats;
    std::vector<BoundBone> _boundBones;
    std::size_t _bonesMarkedAgainst = 0;  // the pose target count the bones' `posed` marks were made against
    bool _bonesBound = false;
    std::uint64_t _generation = 0;  // moves on whenever the controller is (re)bound
    std::vector<char> _triggersAtFrameStart;
    std::vector<PendingEvent> _pending;
    std::vector<Ref<Component>> _ikTargets;
    std::vector<AnimationClip::Crossing> _crossings;
    std::vector<PoseTarget> _poseTargets;
    std::unordered_map<std::string, int> _poseTargetByName;
    std::unordered_map<const PoseClip*, ChannelBinding> _channelTargets;
    std::unordered_set<int> _warnedParameters;
    std::unordered_set<std::string> _warnedEvents;
};

}  // namespace ik
