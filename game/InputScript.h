#pragma once
// A session of input as JSON lines, fed into the input layer frame by frame so that a headless run plays it
// exactly as live input:
//
//   {"t": 0.0, "axes": [0, 1]}       the stick from t on (held until the next axes line)
//   {"t": 1.5, "keys": ["Space"]}    keys pressed (down for one frame) at t
//   {"t": 3.0, "tap": [540, 1500]}   a finger down and up at a point of the interface at t
//
// Times are seconds of game time; a line applies to the first frame whose game time reaches it. The stick is
// played as a finger resting on the screen's centre from the first frame on and moved away from it by the
// axes times the joystick's full range, so the joystick reads the axes back (its dead zone included). A tap
// names a point in pixels of the interface's reference frame (1080 x 1920, origin top-left), mapped onto the
// screen in proportion; it goes down and up in one frame as a second finger, through the input and event
// layers, so buttons under it are pressed and clicked as by a player.
#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Maths.h"
#include "engine/input/KeyCode.h"
#include "engine/scene/Object.h"

namespace ik {

class OnScreenJoystick;
class Scene;

/// Timed stick positions and key presses, fed into ik::Input.
class InputScript {
public:
    /// One line of a script.
    struct Line {
        /// Game time in seconds.
        double t = 0.0;
        /// The stick from this line on, when the line sets it.
        std::optional<Vector2> axes;
        /// Keys pressed at this line.
        std::vector<KeyCode> keys;
        /// A tap at this line, in reference pixels from the top-left corner.
        std::optional<Vector2> tap;
    };

    /// The frame taps are given in: the interface's reference resolution.
    static constexpr float kReferenceWidth = 1080.0f;
    static constexpr float kReferenceHeight = 1920.0f;
    /// A point of the reference frame (origin top-left) on the screen (pixels from the bottom-left corner).
    static Vector2 ReferenceToScreen(const Vector2& reference);
    /// A screen point as a point of the reference frame.
    static Vector2 ScreenToReference(const Vector2& screen);

    /// Reads a script from text; on a fault, nothing and `error` names the line and what was expected.
    static std::optional<InputScript> Parse(std::string_view text, std::string& error);
    /// Reads a script file whole (its lines then show in lines()).
    static std::optional<InputScript> Load(const std::string& path, std::string& error);
    /// Opens a script file to be played as a stream: every line is checked now, one at a time, and read again
    /// as the game reaches it, so that a script of any length costs no more memory than one line. lines() stays
    /// empty; endTime() and endAxes() tell how it ends.
    static std::optional<InputScript> Open(const std::string& path, std::string& error);
    /// Reads one line of text whose time may not come before `previous`: false with `what` on a fault; `blank`
    /// when the line holds nothing.
    static bool ParseLine(std::string_view raw, double previous, Line& line, bool& blank, std::string& what);
    /// The key named in a script ("Space", "LeftArrow"), if there is one.
    static std::optional<KeyCode> KeyFromName(std::string_view name);

    /// The lines in time order.
    const std::vector<Line>& lines() const { return _lines; }
    /// Adds a line at the end, for a player that writes the script as it plays; a line earlier than the last
    /// is played at the last one's time.
    void Append(Line line);
    /// The stick the script holds at game time `t` (of the lines held in memory).
    Vector2 AxesAt(double t) const;
    /// The time of the last line, or -1 for a script without lines.
    double endTime() const { return _endTime; }
    /// The stick the script holds after its last line.
    Vector2 endAxes() const { return _endAxes; }

    /// Starts the input frame of `scene`'s next step and feeds what the script holds during it: call before
    /// every step.
    void Feed(Scene& scene, float deltaTime);

private:
    /// The next line to play, from memory or from the stream; null at the end.
    const Line* Peek();
    void Advance();

    std::vector<Line> _lines;
    double _endTime = -1.0;
    Vector2 _endAxes{0.0f};
    std::shared_ptr<std::istream> _stream;  // a streamed script's file, read as the game goes (copies share it)
    std::optional<Line> _streamed;          // its next line, read ahead by one
    std::size_t _next = 0;
    Vector2 _axes{0.0f};
    int _finger = -1;
    std::uint64_t _fedFrame = 0;  // the input frame of the last Feed
    std::vector<KeyCode> _held;
    Ref<OnScreenJoystick> _joystick;  // found once; looked up again when gone, switched off or of another scene
};

}  // namespace ik
