#pragma once
// The settings panel of a level: a button opens and closes it; inside, the sound and vibration switches call
// the Maintainer, and the language switch moves to the next supported language, saves it and redraws every
// localised element at once.
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"

namespace ik {

/// The settings panel's operations.
class SettingsPanel : public Component {
public:
    /// Shows the panel when hidden, hides it when shown.
    void Toggle();
    /// Saves the language after the current one (in the supported list) and applies it.
    void NextLanguage();

    void Start() override;
    /// Designer fields: "_panel" (the panel object), "_languageName" (a text that shows the current code);
    /// operations "Toggle", "NextLanguage".
    static void Declare(Declaration<SettingsPanel>& d);

private:
    void ShowLanguage();

    Ref<GameObject> _panel;
    Ref<Text> _languageName;
};

}  // namespace ik
