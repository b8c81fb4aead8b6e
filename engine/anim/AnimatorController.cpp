/*
 * Builds an AnimatorController from its JSON form, and answers the controller's lookups of states,
 * layers and parameters. LoadAsset and Validate both run the same reader over the JSON; Validate
 * drops the result and keeps only the errors left in the LoadContext. Reading goes from parameters
 * to layers and, within a layer, from states to the default state and transitions, because each
 * later part names things from an earlier one and stores their indices. A faulty item adds an
 * error and reading goes on, so a partly filled controller can exist during a read, but it is
 * handed out only when the read added no error.
 */
#include "engine/anim/AnimatorController.h"

#include <fmt/format.h>

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <map>

#include "engine/anim/Animator.h"

namespace ik {

// Compares names exactly, in file order. The reader also calls this on a layer it is still
// filling, so the result covers just the states added so far.
int AnimatorController::Layer::FindState(std::string_view stateName) const {
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == stateName) return static_cast<int>(i);
    }
    return -1;
}

// Searches by the hash that ReadState stored with each state. If two states shared a hash, the
// earlier one in the list would be returned.
int AnimatorController::Layer::FindStateByHash(int stateHash) const {
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].hash == stateHash) return static_cast<int>(i);
    }
    return -1;
}

// The map is filled by ReadParameters, and its values are positions in _parameters. The two must
// stay in step: reordering or removing a parameter without updating the map would make hashes lead
// to the wrong entry.
int AnimatorController::FindParameter(int hash) const {
    auto it = _parameterByHash.find(hash);
    return it == _parameterByHash.end() ? -1 : it->second;
}

// Besides serving lookups, this is how ReadLayer notices a repeated layer name. It works there
// because a layer is appended only once it has been read to its end.
int AnimatorController::FindLayer(std::string_view layerName) const {
    for (std::size_t i = 0; i < _layers.size(); ++i) {
        if (_layers[i].name == layerName) return static_cast<int>(i);
    }
    return -1;
}

// Reads a controller file, collecting every fault with where it sits ("layer 'Base', state 'Idle', clip")
// rather than stopping at the first, so that one validate run lists everything a designer has to fix.
class AnimatorControllerReader {
public:
    explicit AnimatorControllerReader(LoadContext& ctx) : _ctx(ctx) {}

    // Returns null when the root is not an object or when any part below it reported a fault. The
    // helpers reach the controller through _out, which is therefore set before any of them runs.
    std::unique_ptr<AnimatorController> Read(const Json& j) {
        auto controller = std::make_unique<AnimatorController>();
        _out = controller.get();
        // The context may already hold errors from elsewhere, so success is judged by whether the
        // count grew. With 3 errors on entry, a clean read ends at 3 and returns the controller;
        // one fault makes it 4 and returns null.
        std::size_t errorsBefore = _ctx.errors.size();
        if (!j.is_object()) {
            Fail("", fmt::format("expected a controller object, got {}", DescribeJson(j)));
            return nullptr;
        }
        CheckKeys(j, "", {"parameters", "layers"});
        // Parameters must come before layers: speedParameter and trigger are resolved by name
        // against the list filled here, whatever order the keys have in the file.
        if (j.contains("parameters")) ReadParameters(j["parameters"]);
        if (!j.contains("layers")) {
            Fail("", "missing 'layers': a controller needs at least one layer");
        } else if (!j["layers"].is_array() || j["layers"].empty()) {
            Fail("", fmt::format("'layers': expected a non-empty array, got {}", DescribeJson(j["layers"])));
        } else {
            const Json& layers = j["layers"];
            for (std::size_t i = 0; i < layers.size(); ++i) ReadLayer(layers[i], i);
        }
        if (_ctx.errors.size() != errorsBefore) return nullptr;
        return controller;
    }

private:
    using Where = std::string;

    // An empty place means the root of the file, and the message then goes out without a prefix.
    void Fail(const Where& where, std::string_view what) {
        _ctx.Fail(where.empty() ? std::string(what) : fmt::format("{}: {}", where, what));
    }
    void Expected(const Where& where, std::string_view key, std::string_view expected, const Json& got) {
        Fail(where, fmt::format("'{}': expected {}, got {}", key, expected, DescribeJson(got)));
    }
    static Where Join(const Where& a, const std::string& b) { return a.empty() ? b : a + ", " + b; }

    // Makes a misspelt key an error instead of letting its default apply silently. Each unknown
    // key gets its own message with the allowed list, and the caller carries on with the keys it
    // knows.
    void CheckKeys(const Json& object, const Where& where, std::initializer_list<std::string_view> allowed) {
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (std::find(allowed.begin(), allowed.end(), it.key()) != allowed.end()) continue;
            std::string list;
            for (auto a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
            Fail(where, fmt::format("unknown key '{}'; expected one of: {}", it.key(), list));
        }
    }

    // Leaves out untouched when it returns false. Callers use the result twice: to replace an
    // index such as "states[2]" by the name in later messages, and to decide whether the item can
    // be kept.
    bool ReadName(const Json& object, const Where& where, std::string& out) {
        if (!object.contains("name")) {
            Fail(where, "missing 'name'");
            return false;
        }
        const Json& v = object["name"];
        if (!v.is_string() || v.get<std::string>().empty()) {
            Expected(where, "name", "a non-empty string", v);
            return false;
        }
        out = v.get<std::string>();
        return true;
    }

    // The key is optional: when it is absent, or its value is refused, out keeps the value it came
    // with, normally the default of the struct being filled. Both bounds are allowed values.
    void ReadNumber(const Json& object, const char* key, const Where& where, float& out, float min, float max,
                    std::string_view expected) {
        if (!object.contains(key)) return;
        const Json& v = object[key];
        // The range is tested on the double, before narrowing to float. For a layer weight with
        // bounds 0 and 1, the value 1 passes and 1.01 is reported.
        if (!v.is_number() || v.get<double>() < min || v.get<double>() > max) return Expected(where, key, expected, v);
        out = v.get<float>();
    }

    // Strict about the type: 0, 1 or the string "true" are reported, not converted. An absent key
    // leaves out as it was.
    void ReadBool(const Json& object, const char* key, const Where& where, bool& out) {
        if (!object.contains(key)) return;
        const Json& v = object[key];
        if (!v.is_boolean()) return Expected(where, key, "true or false", v);
        out = v.get<bool>();
    }

    // Adds each well-formed parameter to both _parameters and _parameterByHash. A faulty entry is
    // skipped after its error, so the entries behind it are still checked.
    void ReadParameters(const Json& list) {
        if (!list.is_array()) return Expected("", "parameters", "an array", list);
        // Maps each accepted hash to its name, which lets the clash message tell a repeated name
        // from two different names with one hash.
        std::map<int, std::string> hashes;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Json& p = list[i];
            Where where = fmt::format("parameters[{}]", i);
            if (!p.is_object()) {
                Fail(where, fmt::format("expected a parameter object, got {}", DescribeJson(p)));
                continue;
            }
            AnimatorController::Parameter param;
            bool named = ReadName(p, where, param.name);
            if (named) where = fmt::format("parameter '{}'", param.name);
            CheckKeys(p, where, {"name", "type", "default"});
            if (!p.contains("type")) {
                Fail(where, "missing 'type' (\"Trigger\" or \"Float\")");
                continue;
            }
            const Json& type = p["type"];
            const std::string typeName = type.is_string() ? type.get<std::string>() : std::string();
            if (typeName == "Trigger") {
                param.type = AnimatorController::ParameterType::Trigger;
                if (p.contains("default")) Fail(where, "'default' is only for Float parameters");
            } else if (typeName == "Float") {
                param.type = AnimatorController::ParameterType::Float;
                // The limits lie well inside the range of a float, so an accepted default cannot
                // turn infinite when it is narrowed.
                ReadNumber(p, "default", where, param.defaultValue, -1e30f, 1e30f, "a number");
            } else {
                Expected(where, "type", "\"Trigger\" or \"Float\"", type);
                continue;
            }
            // Tested only now, so that an unnamed parameter still has its keys, type and default
            // checked in the same run.
            if (!named) continue;
            param.hash = Animator::StringToHash(param.name);
            // Game code addresses parameters by hash alone, so two parameters with one hash could
            // not be told apart at run time. Such a clash has to be refused here.
            if (auto it = hashes.find(param.hash); it != hashes.end()) {
                Fail(where, it->second == param.name
                                ? std::string("a parameter of this name already exists")
                                : fmt::format("its hash equals that of parameter '{}'; rename one", it->second));
                continue;
            }
            hashes[param.hash] = param.name;
            // The size before the push is the index the parameter is about to get: with two
            // parameters stored, the third is mapped to 2. Swapping this line with the push would
            // make each entry one too high.
            _out->_parameterByHash[param.hash] = static_cast<int>(_out->_parameters.size());
            _out->_parameters.push_back(std::move(param));
        }
    }

    // Looks up by name because the file refers to parameters by name. It does not look at the
    // type, so each caller checks for Float or Trigger itself.
    int FindParameter(const std::string& name) const {
        for (std::size_t i = 0; i < _out->_parameters.size(); ++i) {
            if (_out->_parameters[i].name == name) return static_cast<int>(i);
        }
        return -1;
    }

    // Fills a local layer and moves it into the controller at the end, even when parts of it were
    // faulty. That keeps its name known for the duplicate check on later layers, and the errors
    // already counted stop the controller from being returned.
    void ReadLayer(const Json& l, std::size_t index) {
        Where where = fmt::format("layers[{}]", index);
        if (!l.is_object()) return Fail(where, fmt::format("expected a layer object, got {}", DescribeJson(l)));
        AnimatorController::Layer layer;
        if (ReadName(l, where, layer.name)) {
            where = fmt::format("layer '{}'", layer.name);
            if (_out->FindLayer(layer.name) >= 0) Fail(where, "a layer of this name already exists");
        }
        CheckKeys(l, where, {"name", "weight", "ikPass", "defaultState", "states", "transitions"});
        ReadNumber(l, "weight", where, layer.weight, 0.0f, 1.0f, "a number from 0 to 1");
        ReadBool(l, "ikPass", where, layer.ikPass);
        if (!l.contains("states") || !l["states"].is_array() || l["states"].empty()) {
            Fail(where, l.contains("states")
                            ? fmt::format("'states': expected a non-empty array, got {}", DescribeJson(l["states"]))
                            : std::string("missing 'states': a layer needs at least one state"));
        } else {
            const Json& states = l["states"];
            // All states are read before defaultState and the transitions below, so those may name
            // any state of the layer, including one listed last.
            for (std::size_t i = 0; i < states.size(); ++i) ReadState(states[i], i, where, layer);
        }
        if (l.contains("defaultState")) {
            const Json& d = l["defaultState"];
            if (!d.is_string()) {
                Expected(where, "defaultState", "a state name", d);
            } else if (int s = layer.FindState(d.get<std::string>()); s >= 0) {
                layer.defaultState = s;
            } else if (!layer.states.empty()) {
                // Reported only when the layer has states. With none, an error about the states
                // themselves has already been added, and this one would just be a consequence of
                // it.
                Fail(where, fmt::format("'defaultState': no state named '{}' in this layer", d.get<std::string>()));
            }
        }
        if (l.contains("transitions")) {
            const Json& transitions = l["transitions"];
            if (!transitions.is_array()) {
                Expected(where, "transitions", "an array", transitions);
            } else {
                for (std::size_t i = 0; i < transitions.size(); ++i) ReadTransition(transitions[i], i, where, layer);
            }
        }
        _out->_layers.push_back(std::move(layer));
    }

    // Adds the state only if it has a usable name. Faults in speed, speedParameter or clip do not
    // keep it out, so transitions that name it still resolve and do not add misleading follow-on
    // errors.
    void ReadState(const Json& s, std::size_t index, const Where& layerWhere, AnimatorController::Layer& layer) {
        Where where = Join(layerWhere, fmt::format("states[{}]", index));
        if (!s.is_object()) return Fail(where, fmt::format("expected a state object, got {}", DescribeJson(s)));
        AnimatorController::State state;
        bool named = ReadName(s, where, state.name);
        if (named) {
            where = Join(layerWhere, fmt::format("state '{}'", state.name));
            if (state.name == "*") {
                // A state called "*" could not be named as the source of a transition, since
                // ReadTransition takes that string as any state before it searches the names.
                Fail(where, "'*' stands for any state in transitions and cannot name a state");
                named = false;
            } else if (layer.FindState(state.name) >= 0) {
                Fail(where, "a state of this name already exists in this layer");
                named = false;
            }
        }
        CheckKeys(s, where, {"name", "clip", "speed", "speedParameter"});
        // Zero is allowed and holds the state's clip clock still, as the speed is a factor of the
        // clock's advance. Negative speeds are refused, so a state cannot ask for reverse play.
        ReadNumber(s, "speed", where, state.speed, 0.0f, 1e6f, "a number of 0 or more");
        if (s.contains("speedParameter")) {
            const Json& p = s["speedParameter"];
            // The index is -1 both for a value that is not a string and for an unknown name. The
            // type test therefore comes first below, to give each case its own message.
            int index = p.is_string() ? FindParameter(p.get<std::string>()) : -1;
            if (!p.is_string()) {
                Expected(where, "speedParameter", "the name of a Float parameter", p);
            } else if (index < 0) {
                Fail(where, fmt::format("'speedParameter': no parameter named '{}'", p.get<std::string>()));
            } else if (_out->_parameters[static_cast<std::size_t>(index)].type !=
                       AnimatorController::ParameterType::Float) {
                Fail(where, fmt::format("'speedParameter': '{}' is a Trigger; expected a Float parameter",
                                        p.get<std::string>()));
            } else {
                // Stores the parameter's index, not its name or hash, so it is valid only for this
                // controller's own parameter list.
                state.speedParameter = index;
            }
        }
        if (!s.contains("clip")) {
            Fail(where, "missing 'clip'");
        } else {
            ReadClip(s["clip"], Join(where, "clip"), state.clip);
        }
        if (!named) return;
        // Must be the same function game code uses for state names, or FindStateByHash would not
        // find the state from a hash made with Animator::StringToHash.
        state.hash = Animator::StringToHash(state.name);
        layer.states.push_back(std::move(state));
    }

    // The lookup goes through a function supplied from outside, so a model loader must be
    // registered before a controller with motions is loaded, or even validated.
    void ReadMotion(const Json& m, const Where& where, AnimationClip& clip) {
        if (!m.is_string() || m.get<std::string>().empty()) {
            return Expected(where, "motion", "a model clip reference such as \"models/hero.glb#Walk\"", m);
        }
        const auto& source = AnimationClip::motionSource();
        if (!source) return Fail(where, "'motion': no model loader is registered to find motions");
        std::string error;
        clip.motion = source(m.get<std::string>(), error);
        clip.motionName = m.get<std::string>();
        // The source signals failure by returning an empty motion, and its error text becomes the
        // message.
        if (!clip.motion) Fail(where, fmt::format("'motion': {}", error));
    }

    // Only length is required; motion, loop and events may be left out. Length is read ahead of
    // the events because their times are checked against it.
    void ReadClip(const Json& c, const Where& where, AnimationClip& clip) {
        if (!c.is_object()) return Fail(where, fmt::format("expected a clip object, got {}", DescribeJson(c)));
        CheckKeys(c, where, {"length", "loop", "events", "motion"});
        if (c.contains("motion")) ReadMotion(c["motion"], where, clip);
        if (!c.contains("length")) {
            Fail(where, "missing 'length' (seconds, above 0)");
        } else if (!c["length"].is_number() || c["length"].get<double>() <= 0.0) {
            Expected(where, "length", "a number of seconds above 0", c["length"]);
        } else if (const double seconds = c["length"].get<double>();
                   seconds < std::numeric_limits<float>::min() || seconds > std::numeric_limits<float>::max()) {
            // Stored as a float, such a length would become 0 or infinite, and every pass of the clip divides by it.
            Expected(where, "length", "a number of seconds a float can hold", c["length"]);
        } else {
            clip.length = c["length"].get<float>();
        }
        ReadBool(c, "loop", where, clip.loop);
        if (!c.contains("events")) return;
        const Json& events = c["events"];
        if (!events.is_array()) return Expected(where, "events", "an array", events);
        for (std::size_t i = 0; i < events.size(); ++i) {
            const Json& e = events[i];
            Where eventWhere = Join(where, fmt::format("events[{}]", i));
            if (!e.is_object()) {
                Fail(eventWhere, fmt::format("expected an event object, got {}", DescribeJson(e)));
                continue;
            }
            CheckKeys(e, eventWhere, {"time", "name"});
            AnimationClip::Event event;
            bool ok = ReadName(e, eventWhere, event.name);
            if (!e.contains("time")) {
                Fail(eventWhere, "missing 'time'");
                ok = false;
            } else if (!e["time"].is_number() || e["time"].get<double>() < 0.0 ||
                       e["time"].get<double>() > static_cast<double>(clip.length)) {
                Expected(eventWhere, "time", fmt::format("seconds from 0 to the clip's length {}", clip.length),
                         e["time"]);
                ok = false;
            } else {
                event.time = e["time"].get<float>();
            }
            // An event with any fault is left out, while the loop goes on to check the rest.
            if (ok) clip.events.push_back(std::move(event));
        }
        // Runs once, after the last event has been added, so the file need not list events by
        // time.
        clip.SortEvents();
    }

    // Resolves the names to indices, checks the condition, then files the transition where its
    // source state will look for it. The flag ok records whether the transition can be stored;
    // later checks test it before relying on values that earlier ones resolved.
    void ReadTransition(const Json& t, std::size_t index, const Where& layerWhere, AnimatorController::Layer& layer) {
        Where where = Join(layerWhere, fmt::format("transitions[{}]", index));
        if (!t.is_object()) return Fail(where, fmt::format("expected a transition object, got {}", DescribeJson(t)));
        CheckKeys(t, where, {"from", "to", "trigger", "onClipEnd", "toSelf", "duration"});
        AnimatorController::Transition transition;
        ReadNumber(t, "duration", where, transition.duration, 0.0f, 10.0f, "seconds from 0 to 10");
        bool ok = true;
        // Writes the index of the state named under key into out, or clears ok. Only the "from"
        // call allows "*", which becomes kAnyState; as a target, "*" is searched like a name and
        // reported as unknown.
        auto stateRef = [&](const char* key, int& out, bool allowAny) {
            if (!t.contains(key)) {
                Fail(where, fmt::format("missing '{}'", key));
                ok = false;
                return;
            }
            const Json& v = t[key];
            if (!v.is_string()) {
                Expected(where, key, allowAny ? "a state name or \"*\"" : "a state name", v);
                ok = false;
                return;
            }
            const std::string name = v.get<std::string>();
            if (allowAny && name == "*") {
                out = AnimatorController::kAnyState;
                return;
            }
            out = layer.FindState(name);
            if (out < 0) {
                Fail(where, fmt::format("'{}': no state named '{}' in this layer", key, name));
                ok = false;
            }
        };
        stateRef("from", transition.from, true);
        stateRef("to", transition.to, false);
        bool hasTrigger = t.contains("trigger");
        bool clipEnd = false;
        ReadBool(t, "onClipEnd", where, clipEnd);
        if (t.contains("onClipEnd") && !clipEnd) {
            Fail(where, "'onClipEnd': leave it out rather than set it to false");
            ok = false;
        }
        // Exactly one condition must be given. The two flags are equal in both bad cases: a
        // trigger together with onClipEnd (true and true), and neither of them (false and false).
        // The message is then chosen by hasTrigger.
        if (hasTrigger == clipEnd) {
            Fail(where, hasTrigger ? "give either 'trigger' or 'onClipEnd', not both"
                                   : "needs a condition: 'trigger' (a Trigger parameter) or 'onClipEnd': true");
            ok = false;
        }
        if (hasTrigger) {
            const Json& v = t["trigger"];
            int p = v.is_string() ? FindParameter(v.get<std::string>()) : -1;
            if (!v.is_string()) {
                Expected(where, "trigger", "the name of a Trigger parameter", v);
                ok = false;
            } else if (p < 0) {
                Fail(where, fmt::format("'trigger': no parameter named '{}'", v.get<std::string>()));
                ok = false;
            } else if (_out->_parameters[static_cast<std::size_t>(p)].type !=
                       AnimatorController::ParameterType::Trigger) {
                Fail(where,
                     fmt::format("'trigger': '{}' is a Float; expected a Trigger parameter", v.get<std::string>()));
                ok = false;
            }
            transition.trigger = p;
        }
        transition.onClipEnd = clipEnd;
        if (t.contains("toSelf")) {
            ReadBool(t, "toSelf", where, transition.toSelf);
            // The presence of the key is what counts, so even "toSelf": false is refused on a
            // named source. A transition from a state to that same state, such as "Idle" to
            // "Idle", needs no toSelf and is accepted.
            if (ok && transition.from != AnimatorController::kAnyState) {
                Fail(where, "'toSelf' applies only to transitions from \"*\"");
                ok = false;
            }
        }
        if (ok && clipEnd && transition.from == AnimatorController::kAnyState) {
            Fail(where, "'onClipEnd' needs a 'from' state: any state has no clip of its own");
            ok = false;
        }
        // A state has a single slot for its clip-end transition, negative while unused, so a
        // second one is an error. The checks before this have ruled out an unresolved source and
        // kAnyState, which makes from a real index here.
        if (ok && clipEnd && layer.states[static_cast<std::size_t>(transition.from)].clipEndTransition >= 0) {
            Fail(where, fmt::format("state '{}' already has a clip-end transition",
                                    layer.states[static_cast<std::size_t>(transition.from)].name));
            ok = false;
        }
        if (!ok) return;
        // The transition itself is stored once, in layer.transitions, and its index goes into
        // exactly one place below. Taking the size before the push gives that index.
        const int i = static_cast<int>(layer.transitions.size());
        layer.transitions.push_back(transition);
        if (transition.from == AnimatorController::kAnyState) {
            // These are all trigger transitions, because onClipEnd with "*" was refused above.
            // Like the per-state trigger list, this one keeps the order of the file.
            layer.anyStateTransitions.push_back(i);
        } else if (clipEnd) {
            layer.states[static_cast<std::size_t>(transition.from)].clipEndTransition = i;
        } else {
            layer.states[static_cast<std::size_t>(transition.from)].triggerTransitions.push_back(i);
        }
    }

    LoadContext& _ctx;
    // Borrowed from the unique_ptr inside Read, which owns the controller; it is meant for use
    // during that call only.
    AnimatorController* _out = nullptr;
};

std::unique_ptr<AnimatorController> AnimatorController::LoadAsset(const Json& j, LoadContext& ctx) {
    return AnimatorControllerReader(ctx).Read(j);
}

// Does the full work of a load, motion lookups included, so it reports the same faults LoadAsset
// would. The controller it builds is destroyed at once.
void AnimatorController::Validate(const Json& j, LoadContext& ctx) { AnimatorControllerReader(ctx).Read(j); }

}  // namespace ik
