#pragma once
// A button: clicks on its object call the designer's onClick event and the listeners added in code, while it
// is interactable. Pressing, releasing and switching it off tint its target graphic (the graphic on the same
// object unless set).
#include <functional>
#include <vector>

#include "engine/scene/SceneEvent.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"

namespace ik {

/// A clickable element.
class Button : public Component, public PointerHandler {
public:
    /// Called on every click (designer-wired).
    SceneEvent onClick;

    bool interactable() const { return _interactable; }
    /// Switches clicks on or off; the target graphic fades to the normal or the disabled tint.
    void SetInteractable(bool on);
    /// The graphic that shows the button's state.
    Graphic* targetGraphic() const;
    void SetTargetGraphic(Graphic* g) { _targetGraphic = g; }

    /// Adds a code listener; returns its id.
    int AddListener(std::function<void()> listener);
    /// Removes a code listener by id.
    void RemoveListener(int id);
    /// Removes every code listener (the designer's event stays).
    void RemoveAllListeners() { _listeners.clear(); }

    /// Clicks the button as a pointer would (nothing while it is not interactable or not active).
    void Click();

    unsigned HandledPointerEvents() const override { return kPointerDown | kPointerUp | kPointerClick; }
    void OnPointerDown(PointerEventData&) override;
    void OnPointerUp(PointerEventData&) override;
    void OnPointerClick(PointerEventData&) override { Click(); }

    void Start() override;

    static void Declare(Declaration<Button>& d);

private:
    void ShowState(bool pressed, bool instant);

    bool _interactable = true;
    Ref<Graphic> _targetGraphic;
    Color _normalColor = Color::White();
    Color _pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color _disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float _fadeDuration = 0.1f;
    struct Listener {
        int id;
        std::function<void()> call;
    };
    std::vector<Listener> _listeners;
    int _nextListener = 1;
};

}  // namespace ik
