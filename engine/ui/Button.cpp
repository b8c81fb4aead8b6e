/*
 * Sends clicks from pointers and from code through Click, which fires the designer's event first
 * and the code listeners after it. Starting, pressing, releasing and switching on or off go
 * through ShowState, which picks a tint and leaves the fade to the target graphic. The button
 * itself keeps no pressed flag.
 */
#include "engine/ui/Button.h"

#include <algorithm>

#include "engine/scene/GameObject.h"

namespace ik {

Graphic* Button::targetGraphic() const {
    if (Graphic* g = _targetGraphic.Get()) return g;
    return GetComponent<Graphic>();
}

void Button::SetInteractable(bool on) {
    if (_interactable == on) return;
    _interactable = on;
    ShowState(false, false);
}

int Button::AddListener(std::function<void()> listener) {
    // Ids count up from 1 and are not reused, so an old id cannot remove a newer listener.
    _listeners.push_back({_nextListener, std::move(listener)});
    return _nextListener++;
}

void Button::RemoveListener(int id) {
    std::erase_if(_listeners, [id](const Listener& l) { return l.id == id; });
}

// Listeners may add or remove listeners, or destroy the button; they run from a copy.
void Button::Click() {
    if (!_interactable || !isActiveAndEnabled()) return;
    onClick.Invoke();
    std::vector<Listener> listeners = _listeners;
    for (const Listener& l : listeners) l.call();
}

void Button::OnPointerDown(PointerEventData&) {
    if (_interactable) ShowState(true, false);
}

void Button::OnPointerUp(PointerEventData&) { ShowState(false, false); }

void Button::ShowState(bool pressed, bool instant) {
    Graphic* g = targetGraphic();
    if (!g) return;
    // Disabled wins over pressed, so a release after the button was switched off keeps the
    // disabled tint.
    const Color& target = !_interactable ? _disabledColor : pressed ? _pressedColor : _normalColor;
    // Ignoring the time scale lets the tint fade even while game time stands still.
    g->CrossFadeColor(target, instant ? 0.0f : _fadeDuration, true, true);
}

void Button::Start() { ShowState(false, true); }

void Button::Declare(Declaration<Button>& d) {
    d.Field("interactable", &Button::_interactable)
        .Field("targetGraphic", &Button::_targetGraphic)
        .Field("normalColor", &Button::_normalColor)
        .Field("pressedColor", &Button::_pressedColor)
        .Field("disabledColor", &Button::_disabledColor)
        .Field("fadeDuration", &Button::_fadeDuration)
        .Field("onClick", &Button::onClick)
        .Operation("Click", &Button::Click);
}

}  // namespace ik
