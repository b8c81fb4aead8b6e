#pragma once
// The on/off look of a button: interactable, white and pressable when open; greyed to half opacity, deaf to
// pointers and without its press animation when closed. Parts it lacks are skipped.
#include "engine/core/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"

namespace ik {

class Button;
class Image;
class Text;
class ButtonPopAnim;

/// Switches a button between its open and closed look.
class ActiveSetter : public Component {
public:
    Ref<Button> button;
    Ref<Image> image;
    Ref<ButtonPopAnim> pop;
    Ref<Text> text;
    Color defaultColor = Color::White();

    void SetState(bool willOpen);
    void Open() { SetState(true); }
    void Close() { SetState(false); }

    void Awake() override;
    static void Declare(Declaration<ActiveSetter>& d);
};

}  // namespace ik
