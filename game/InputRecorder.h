#pragma once
// Writes a played session as an input script (see InputScript): a line whenever the stick changes, whenever
// keys are pressed and whenever a finger (or the mouse) presses the interface, so that the session can be
// replayed headless.
#include <fstream>
#include <string>

#include "engine/core/Maths.h"

namespace ik {

class Scene;

/// Records the stick and key presses of a played session.
class InputRecorder {
public:
    /// Opens (and truncates) the file to write.
    explicit InputRecorder(const std::string& path);

    /// True while the file can be written.
    bool ok() const { return static_cast<bool>(_out); }
    /// Records what the stick and the keys did in the frame just stepped: call after every step.
    void Capture(Scene& scene);

private:
    std::ofstream _out;
    bool _first = true;
    Vector2 _axes{0.0f};
};

}  // namespace ik
