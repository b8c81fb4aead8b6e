#include "game/InputRecorder.h"

#include <nlohmann/json.hpp>

#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/input/OnScreenJoystick.h"
#include "engine/scene/Scene.h"
#include "game/InputManager.h"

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
        case KeyCode::Mouse2: return true;
        default: return false;
    }
}
}  // namespace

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
    const bool stickChanged = _first || axes != _axes;
    if (!stickChanged && keys.empty()) return;

    nlohmann::json line = {{"t", scene.time().time}};
    if (stickChanged) line["axes"] = {axes.x, axes.y};
    if (!keys.empty()) line["keys"] = keys;
    _out << line.dump() << '\n';
    _out.flush();
    _first = false;
    _axes = axes;
}

}  // namespace ik
