/*
 * Turns the bindings read from the scene file into a legend, written once at the start, and into
 * events invoked on key presses.
 */
#include "staging/StagingKeys.h"

#include "engine/input/Input.h"
#include "engine/ui/Text.h"

namespace ik {

void StagingKeys::Binding::Declare(Declaration<Binding>& d) {
    d.Field("key", &Binding::key).Field("label", &Binding::label).Field("onPress", &Binding::onPress);
}

std::string StagingKeys::LegendText() const {
    std::string text;
    for (const Binding& b : _bindings) {
        // The break goes before each line but the first, so the text has no trailing newline.
        if (!text.empty()) text += '\n';
        text += std::string(KeyName(b.key)) + "  " + b.label;
    }
    return text;
}

void StagingKeys::Start() {
    if (Text* legend = _legend.Get()) legend->SetText(LegendText());
}

void StagingKeys::Update() {
    for (const Binding& b : _bindings) {
        // Bindings that share a key are invoked in list order.
        if (b.key != KeyCode::None && Input::GetKeyDown(b.key)) b.onPress.Invoke();
    }
}

void StagingKeys::Declare(Declaration<StagingKeys>& d) {
    d.Field("bindings", &StagingKeys::_bindings).Field("legend", &StagingKeys::_legend);
}

}  // namespace ik
