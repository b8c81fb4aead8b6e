/*
 * Applies one open-or-closed flag to whichever button parts the object has: Awake finds them, and
 * Open and Close pass the flag to SetState, which writes to each.
 */
#include "presentation/ActiveSetter.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "presentation/ButtonPopAnim.h"
#include "presentation/DeviceClass.h"

namespace ik {

void ActiveSetter::Declare(Declaration<ActiveSetter>& d) {
    d.Field("button", &ActiveSetter::button)
        .Field("image", &ActiveSetter::image)
        .Field("pop", &ActiveSetter::pop)
        .Field("text", &ActiveSetter::text)
        .Field("defaultColor", &ActiveSetter::defaultColor)
        .Operation("Open", &ActiveSetter::Open)
        .Operation("Close", &ActiveSetter::Close);
}

void ActiveSetter::Awake() {
    // A reference set in the scene file wins; only an empty one is looked up here.
    if (!button) button = GetComponent<Button>();
    if (!image) image = GetComponent<Image>();
    if (!pop) pop = GetComponent<ButtonPopAnim>();
    if (!text) text = GetComponent<Text>();
}

void ActiveSetter::SetState(bool willOpen) {
    if (button) button->SetInteractable(willOpen);
    if (image) {
        image->SetColor(willOpen ? Color::White() : DeviceClass::kHalfOpacityColor);
        image->SetRaycastTarget(willOpen);
    }
    if (pop) pop->SetEnabled(willOpen);
    // The text goes back to defaultColor, while the image goes back to plain white whatever tint
    // it had.
    if (text) text->SetColor(willOpen ? defaultColor : DeviceClass::kHalfOpacityColor);
}

}  // namespace ik
