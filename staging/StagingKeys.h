#pragma once
// The keys of a staging scene: each binding names a key, what it does in a few words, and the operations a
// press calls (none for a key another component reads itself, such as the hand's). The legend text lists
// every binding, one line each, so the person filming sees what is at hand.
#include <string>
#include <vector>

#include "engine/input/KeyCode.h"
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"
#include "engine/scene/SceneEvent.h"

namespace ik {

class Text;

/// Keys bound to scene operations, with their legend.
class StagingKeys : public Component {
public:
    /// One key.
    struct Binding {
        KeyCode key = KeyCode::None;
        std::string label;
        SceneEvent onPress;
        static void Declare(Declaration<Binding>& d);
    };

    /// Writes the legend.
    void Start() override;
    /// Calls the operations of every key pressed this frame.
    void Update() override;

    /// The legend's text: "key  label" per binding.
    std::string LegendText() const;
    const std::vector<Binding>& bindings() const { return _bindings; }

    /// Scene-file fields.
    static void Declare(Declaration<StagingKeys>& d);

private:
    std::vector<Binding> _bindings;
    Ref<Text> _legend;
};

}  // namespace ik
