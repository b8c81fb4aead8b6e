/*
 * Parses timed JSON lines of input and plays them into the input layer. ParseLine checks a single
 * line for every way in: Parse and Load collect the lines in memory, while Open only checks them
 * and leaves a stream to read again during play. Feed then takes the due lines through Peek and
 * Advance, whichever source they come from, and turns them into key presses, taps and a finger
 * that drags the joystick. Lines must be in time order, and Feed must run before each step of the
 * scene.
 */
#include "game/InputScript.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/graphics/Screen.h"
#include "engine/input/Input.h"
#include "engine/input/OnScreenJoystick.h"
#include "engine/scene/Scene.h"

namespace ik {
namespace {
// A line whose time is within this of a frame's time belongs to that frame.
constexpr double kTimeTolerance = 1e-6;
}  // namespace

// Tries each key's KeyName for an exact match, case included, so the names written by
// InputRecorder read back as the same keys.
std::optional<KeyCode> InputScript::KeyFromName(std::string_view name) {
    for (int k = 0; k < static_cast<int>(KeyCode::Count); ++k) {
        if (KeyName(static_cast<KeyCode>(k)) == name) return static_cast<KeyCode>(k);
    }
    return std::nullopt;
}

// On a blank line `line` is left untouched; after a fault it may be partly filled, so callers use
// it only when the result is true and `blank` is false.
bool InputScript::ParseLine(std::string_view raw, double previous, Line& line, bool& blank, std::string& what) {
    blank = std::all_of(raw.begin(), raw.end(), [](unsigned char c) { return std::isspace(c); });
    if (blank) return true;
    auto fail = [&](std::string text) {
        what = std::move(text);
        return false;
    };
    // The false turns off exceptions: malformed text gives a discarded value, which the next check
    // reports as a fault.
    nlohmann::json j = nlohmann::json::parse(raw, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return fail("expected a JSON object");
    auto t = j.find("t");
    if (t == j.end() || !t->is_number() || !std::isfinite(t->get<double>()) || t->get<double>() < 0.0) {
        return fail("expected \"t\": a time in seconds, 0 or more");
    }
    line = Line{};
    line.t = t->get<double>();
    // Equal times pass, so several lines may fall on one moment; after a line at 2.0, another 2.0
    // is accepted and 1.9 is a fault.
    if (line.t < previous) return fail("times must not go back");
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() == "t") continue;
        if (it.key() == "axes") {
            const auto& a = it.value();
            if (!a.is_array() || a.size() != 2 || !a[0].is_number() || !a[1].is_number()) {
                return fail("expected \"axes\": [x, y] with numbers from -1 to 1");
            }
            // Checked as read, before narrowing: a number beyond the float range has no float value.
            const double x = a[0].get<double>();
            const double y = a[1].get<double>();
            if (!std::isfinite(x) || !std::isfinite(y) || std::abs(x) > 1.0 || std::abs(y) > 1.0) {
                return fail("expected \"axes\": [x, y] with numbers from -1 to 1");
            }
            line.axes = Vector2(static_cast<float>(x), static_cast<float>(y));
        } else if (it.key() == "keys") {
            if (!it.value().is_array()) return fail("expected \"keys\": a list of key names");
            for (const auto& k : it.value()) {
                std::optional<KeyCode> key = k.is_string() ? KeyFromName(k.get<std::string>()) : std::nullopt;
                if (!key) return fail("unknown key " + k.dump());
                line.keys.push_back(*key);
            }
        } else if (it.key() == "tap") {
            const auto& a = it.value();
            const char* expected = "expected \"tap\": [x, y] in pixels of the 1080 x 1920 reference frame";
            if (!a.is_array() || a.size() != 2 || !a[0].is_number() || !a[1].is_number()) return fail(expected);
            const double x = a[0].get<double>();
            const double y = a[1].get<double>();
            if (!std::isfinite(x) || !std::isfinite(y) || x < 0.0 || y < 0.0 || x > kReferenceWidth ||
                y > kReferenceHeight) {
                return fail(expected);
            }
            line.tap = Vector2(static_cast<float>(x), static_cast<float>(y));
        } else {
            return fail("unknown member \"" + it.key() + "\" (expected t, axes, keys, tap)");
        }
    }
    return true;
}

namespace {

// Reads `in` line by line, one line in memory at a time; calls take(line) for every line that is not blank.
template <class Take>
bool ReadLines(std::istream& in, std::string& error, Take&& take) {
    std::string raw;
    double previous = 0.0;
    int number = 0;
    InputScript::Line line;
    while (std::getline(in, raw)) {
        // Blank lines count too, so the number in an error matches the line in the file.
        ++number;
        bool blank = false;
        std::string what;
        if (!InputScript::ParseLine(raw, previous, line, blank, what)) {
            error = fmt::format("line {}: {}", number, what);
            return false;
        }
        if (blank) continue;
        previous = line.t;
        take(std::move(line));
    }
    return true;
}

}  // namespace

std::optional<InputScript> InputScript::Parse(std::string_view text, std::string& error) {
    InputScript script;
    int number = 0;
    double previous = 0.0;
    for (std::size_t at = 0; at <= text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view raw = text.substr(at, end - at);
        at = end + 1;
        // Text ending in a newline leaves an empty remainder here, which is not counted as a line.
        if (end == text.size() && raw.empty()) break;
        ++number;
        Line line;
        bool blank = false;
        std::string what;
        if (!ParseLine(raw, previous, line, blank, what)) {
            error = fmt::format("line {}: {}", number, what);
            return std::nullopt;
        }
        if (blank) continue;
        previous = line.t;
        script.Append(std::move(line));
    }
    return script;
}

std::optional<InputScript> InputScript::Load(const std::string& path, std::string& error) {
    std::ifstream file(path);
    if (!file) {
        error = "cannot read '" + path + "'";
        return std::nullopt;
    }
    InputScript script;
    if (!ReadLines(file, error, [&](Line&& line) { script.Append(std::move(line)); })) {
        error = path + ": " + error;
        return std::nullopt;
    }
    return script;
}

std::optional<InputScript> InputScript::Open(const std::string& path, std::string& error) {
    std::ifstream file(path);
    if (!file) {
        error = "cannot read '" + path + "'";
        return std::nullopt;
    }
    InputScript script;
    const bool read = ReadLines(file, error, [&](Line&& line) {
        script._endTime = line.t;
        if (line.axes) script._endAxes = *line.axes;
    });
    if (!read) {
        error = path + ": " + error;
        return std::nullopt;
    }
    auto stream = std::make_shared<std::ifstream>(path);
    if (!*stream) {
        error = "cannot read '" + path + "' again";
        return std::nullopt;
    }
    script._stream = std::move(stream);
    return script;
}

// Reading ahead is done once per line: a streamed line stays in _streamed, and further calls
// return it until Advance clears it. The pointer must not be used after Advance.
const InputScript::Line* InputScript::Peek() {
    if (!_stream) return _next < _lines.size() ? &_lines[_next] : nullptr;
    if (_streamed) return &*_streamed;
    std::string raw;
    while (std::getline(*_stream, raw)) {
        Line line;
        bool blank = false;
        std::string what;
        // Checked when opened; a file changed since then ends the script at its first bad line.
        if (!ParseLine(raw, 0.0, line, blank, what)) break;
        if (blank) continue;
        _streamed = std::move(line);
        return &*_streamed;
    }
    // With the stream gone, later calls fall back to _lines, which is empty in an opened script
    // unless lines were appended.
    _stream.reset();
    return nullptr;
}

// Call only after Peek has returned a line, since an empty _streamed is taken to mean that the
// line came from memory.
void InputScript::Advance() {
    if (_streamed) {
        _streamed.reset();
    } else {
        ++_next;
    }
}

Vector2 InputScript::ReferenceToScreen(const Vector2& reference) {
    const Vector2 screen = Screen::size();
    // y is flipped because the frame counts from the top and the screen from the bottom: on a 540
    // x 960 screen, (540, 1500) becomes (270, 210).
    return {reference.x / kReferenceWidth * screen.x, (1.0f - reference.y / kReferenceHeight) * screen.y};
}

Vector2 InputScript::ScreenToReference(const Vector2& screen) {
    const Vector2 size = Screen::size();
    return {screen.x / size.x * kReferenceWidth, (1.0f - screen.y / size.y) * kReferenceHeight};
}

void InputScript::Append(Line line) {
    // Keeps the time order that AxesAt and Feed rely on: after a line at 2.0, one at 1.5 is stored
    // as 2.0.
    if (!_lines.empty()) line.t = std::max(line.t, _lines.back().t);
    _endTime = line.t;
    if (line.axes) _endAxes = *line.axes;
    _lines.push_back(std::move(line));
}

Vector2 InputScript::AxesAt(double t) const {
    Vector2 axes(0.0f);
    for (const Line& line : _lines) {
        // Later lines cannot apply, as the list is in time order; of several lines at one time,
        // the last with axes wins.
        if (line.t > t + kTimeTolerance) break;
        if (line.axes) axes = *line.axes;
    }
    return axes;
}

void InputScript::Feed(Scene& scene, float deltaTime) {
    // Headless, the script starts each input frame; in the window the event pump has started it already, and a
    // second start would drop a tap's end before the interface sees it.
    if (Input::frame() == _fedFrame) Input::NewFrame();
    _fedFrame = Input::frame();
    // Releases what the previous Feed pressed, after the new frame has begun, so a scripted key
    // stays down for one step.
    for (KeyCode key : _held) Input::SetKey(key, false);
    _held.clear();

    // The game time the coming step will reach: 1.48 s plus 0.02 s at scale 1 makes a line at 1.5
    // due now. At scale 0 the time stands still and later lines wait.
    const double frameTime = scene.time().time + static_cast<double>(deltaTime) * scene.time().timeScale;
    for (const Line* next = Peek(); next && next->t <= frameTime + kTimeTolerance; Advance(), next = Peek()) {
        const Line& line = *next;
        if (line.axes) _axes = *line.axes;
        for (KeyCode key : line.keys) {
            Input::SetKey(key, true);
            _held.push_back(key);
        }
        // Lifted in the frame it begins: the touch shows as begun now and as ended in the next frame.
        if (line.tap) {
            const Vector2 at = ReferenceToScreen(*line.tap);
            Input::EndTouch(Input::BeginTouch(at), at);
        }
    }

    OnScreenJoystick* joystick = _joystick.Get();
    if (!joystick || joystick->scene() != &scene || !joystick->isActiveAndEnabled() ||
        joystick->IsMarkedForDestruction()) {
        joystick = scene.FindObjectOfType<OnScreenJoystick>();
        _joystick = joystick;
    }
    if (!joystick) return;
    const Vector2 centre = Screen::size() * 0.5f;
    // The finger first lands on the centre and moves from the next Feed on, so axes from the first
    // frame are kept in _axes until then.
    if (_finger < 0 || !Input::FindTouch(_finger)) {
        _finger = Input::BeginTouch(centre);
        return;
    }
    // With a radius of 100 pixels and a handle range of 1, axes (0, 0.5) put the finger 50 pixels
    // above the centre.
    Input::MoveTouch(_finger, centre + _axes * joystick->radiusPixels() * joystick->handleRange);
}

}  // namespace ik
