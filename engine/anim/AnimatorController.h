#pragma once
// An animator controller: the parameters, layers, states and transitions an Animator plays. Loaded from
// JSON files (*.controller.json under assets/):
//
//   {"parameters": [{"name": "Walk", "type": "Trigger"}, {"name": "Speed", "type": "Float", "default": 1}],
//    "layers": [
//      {"name": "Base", "weight": 1, "ikPass": true, "defaultState": "Idle",
//       "states": [
//         {"name": "Idle", "clip": {"length": 1.0, "loop": true}},
//         {"name": "Shoot", "speedParameter": "Speed", "speed": 1,
//          "clip": {"length": 0.5, "loop": true, "events": [{"time": 0.25, "name": "GunShootNormal"}]}}],
//       "transitions": [
//         {"from": "Idle", "to": "Shoot", "trigger": "Shoot"},
//         {"from": "*", "to": "Idle", "trigger": "Idle", "toSelf": false},
//         {"from": "Shoot", "to": "Idle", "onClipEnd": true}]}]}
//
// "from": "*" is any state. A trigger transition consumes its trigger; "toSelf": false keeps an any-state
// transition from restarting the state it would enter (its trigger then stays set). A state has at most one
// clip-end transition, taken when its clip reaches its end (for a looping clip, the end of its first pass).
// "weight" is the layer's starting weight (default 1), "speed" the state's own rate (default 1), and
// "speedParameter" a float parameter that multiplies it. A clip's "motion" ("models/hero.glb#Walk") names the
// pose curves it plays; a transition's "duration" is the seconds its pose cross-fades over (default 0.15; 0 cuts).
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/scene/Asset.h"

namespace ik {

/// The state machines an Animator plays.
class AnimatorController : public Asset {
public:
    /// The kind of a parameter.
    enum class ParameterType { Trigger, Float };

    /// A named parameter game code sets by hash.
    struct Parameter {
        std::string name;
        int hash = 0;
        ParameterType type = ParameterType::Trigger;
        float defaultValue = 0.0f;
    };

    /// The `from` of a transition that leaves any state.
    static constexpr int kAnyState = -1;

    /// A move from one state (or any state) to another, on a trigger or at the end of the clip.
    struct Transition {
        int from = kAnyState;
        int to = 0;
        int trigger = -1;  ///< parameter index, or -1 for a clip-end transition
        bool onClipEnd = false;
        bool toSelf = true;      ///< an any-state transition may restart the state it enters
        float duration = 0.15f;  ///< seconds over which the old state's pose fades into the new one
    };

    /// A state: a clip played at a rate.
    struct State {
        std::string name;
        int hash = 0;
        AnimationClip clip;
        float speed = 1.0f;
        int speedParameter = -1;              ///< float parameter index multiplying the speed, or -1
        std::vector<int> triggerTransitions;  ///< indices into the layer's transitions, in file order
        int clipEndTransition = -1;           ///< index into the layer's transitions, or -1
    };

    /// A layer: one state machine with its weight and IK pass.
    struct Layer {
        std::string name;
        float weight = 1.0f;
        bool ikPass = false;
        int defaultState = 0;
        std::vector<State> states;
        std::vector<Transition> transitions;
        std::vector<int> anyStateTransitions;  ///< indices into transitions, in file order

        /// The index of the state with this name, or -1.
        int FindState(std::string_view stateName) const;
        /// The index of the state with this hashed name, or -1.
        int FindStateByHash(int stateHash) const;
    };

    /// The parameters in file order.
    const std::vector<Parameter>& parameters() const { return _parameters; }
    /// The layers in file order (index 0 is the base layer).
    const std::vector<Layer>& layers() const { return _layers; }
    /// The index of the parameter with this hash, or -1.
    int FindParameter(int hash) const;
    /// The index of the layer with this name, or -1.
    int FindLayer(std::string_view layerName) const;

    /// Builds a controller from its JSON; null, with every fault in ctx, when the file is broken.
    static std::unique_ptr<AnimatorController> LoadAsset(const Json& j, LoadContext& ctx);
    /// Checks a controller file for `ironkeep validate`: one message per fault.
    static void Validate(const Json& j, LoadContext& ctx);

private:
    friend class AnimatorControllerReader;
    std::vector<Parameter> _parameters;
    std::vector<Layer> _layers;
    std::unordered_map<int, int> _parameterByHash;
};

}  // namespace ik
