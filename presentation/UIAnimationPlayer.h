#pragma once
// A player of interface clips: each clip moves an element's local scale and anchored position from one value
// to another over its length. Panels play their opening clip when enabled (playAutomatically); tall-phone
// layouts switch to a clip of the same name with "_over" appended.
#include <string>
#include <vector>

#include "engine/core/Maths.h"
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"

namespace ik {

/// One interface clip.
struct InterfaceClip {
    std::string name;
    float length = 0.5f;
    Vector3 fromScale{1.0f};
    Vector3 toScale{1.0f};
    Vector2 fromPosition{0.0f};
    Vector2 toPosition{0.0f};
    /// Whether the clip moves the anchored position (else only the scale).
    bool moves = false;
    static void Declare(Declaration<InterfaceClip>& d);
};

/// Plays interface clips on its object.
class UIAnimationPlayer : public Component {
public:
    std::vector<InterfaceClip> clips;
    /// The current clip's name.
    std::string clip;
    bool playAutomatically = true;

    /// The current clip, or null when no clip has its name.
    const InterfaceClip* currentClip() const;
    /// The current clip's length (0 without one).
    float clipLength() const;
    /// Makes the clip of that name current; false (and nothing changes) when there is none.
    bool SwitchClip(const std::string& name);
    /// Plays the current clip from its start.
    void Play();
    bool isPlaying() const { return _playing; }

    void OnEnable() override;
    void Update() override;
    static void Declare(Declaration<UIAnimationPlayer>& d);

private:
    void Apply(float t);
    float _elapsed = 0.0f;
    bool _playing = false;
};

}  // namespace ik
