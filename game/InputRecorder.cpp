/*
 * Turns each stepped frame into at most one JSON line of the format InputScript parses. Capture
 * samples the stick, the newly pressed keys and a press on the interface, compares the stick with
 * the last written axes, and writes only when something happened. It must run after the scene's
 * step, since it stamps the line with the scene's current time.
 */
#include "game/InputRecorder.h"

#include <cmath>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/input/OnScreenJoystick.h"
#include "engine/scene/Scene.h"
#include "engine/ui/EventSystem.h"
#include "game/InputManager.h"
#include "game/InputScript.h"

namespace ik {
namespace {
// Keys and buttons that move the stick are recorded as the stick's axes.
bool DrivesTheStick(KeyCode key) {
    switch (key) {
        case KeyCode::W:
        case KeyCode::A:
        case KeyCode::S:
        case KeyCode::D:
        case KeyCode::UpArrow:
        case KeyCode::DownArrow:
        case KeyCode::LeftArrow:
        case KeyCode::RightArrow:
        case KeyCode::Mouse0:
        case KeyCode::Mouse1:
        case KeyCode::Mouse2:
            return true;
        default:
            return false;
    }
}
}  // namespace

// A failed open does not throw; ok() then reads false and Capture returns at once.
InputRecorder::InputRecorder(const std::string& path) : _out(path, std::ios::trunc) {}

void InputRecorder::Capture(Scene& scene) {
    if (!_out) return;
    OnScreenJoystick* joystick = nullptr;
    if (InputManager* input = InputManager::instance.Get()) joystick = input->joystick();
    if (!joystick) joystick = scene.FindObjectOfType<OnScreenJoystick>();
    const Vector2 axes = joystick ? joystick->Direction() : Vector2(0.0f);

    nlohmann::json keys = nlohmann::json::array();
    for (int k = 0; k < static_cast<int>(KeyCode::Count); ++k) {
        const auto key = static_cast<KeyCode>(k);
        if (!DrivesTheStick(key) && Input::GetKeyDown(key)) keys.push_back(std::string(KeyName(key)));
    }
    // A press on the interface (a finger, or the mouse when it is no touch); presses elsewhere steer the stick.
    std::optional<Vector2> tap;
    if (EventSystem* events = scene.FindSystem<EventSystem>()) {
        for (const Touch& touch : Input::touches()) {
            // A line holds one tap, so of several fingers landing in one frame the last one is
            // kept.
            if (touch.phase == TouchPhase::Began && events->IsPointerOverElement(touch.position)) tap = touch.position;
        }
        const Vector2 mouse(Input::mousePosition());
        if (!tap && !Input::mouseActsAsTouch() && Input::GetMouseButtonDown(0) && events->IsPointerOverElement(mouse)) {
            tap = mouse;
        }
    }
    // The first capture is written even with the stick at rest, so a recording opens with its
    // axes.
    const bool stickChanged = _first || axes != _axes;
    if (!stickChanged && keys.empty() && !tap) return;

    nlohmann::json line = {{"t", scene.time().time}};
    if (stickChanged) line["axes"] = {axes.x, axes.y};
    if (!keys.empty()) line["keys"] = keys;
    if (tap) {
        const Vector2 at = InputScript::ScreenToReference(*tap);
        // Kept to a tenth of a reference pixel: 533.337 rounds to 533.3.
        line["tap"] = {std::round(at.x * 10.0f) / 10.0f, std::round(at.y * 10.0f) / 10.0f};
    }
    _out << line.dump() << '\n';
    // Flushed line by line, so a session that ends abruptly keeps what was written.
    _out.flush();
    _first = false;
    _axes = axes;
}

}  // namespace ik
