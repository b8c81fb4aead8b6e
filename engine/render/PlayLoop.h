#pragma once
// The windowed game: opens the window, loads the scene and runs frames until the window closes (or, for a
// screenshot, until the asked frame is drawn). Each frame: the event pump feeds input and reports pause and
// resume, the scene steps (drawing itself at its render phase), the picture is shown.
//
// Leaving the foreground (minimised, out of focus) and closing both pause the game: components get
// OnApplicationPause(true), the preference store is saved and sound stops; coming back sends
// OnApplicationPause(false) and sound resumes. Frames are held to `fps` (vertical sync where the display
// gives it, else a limiter). With a screenshot the frame time is a fixed 1/60 s, vertical sync is off,
// frames are not paced and only the last one is drawn, so the picture depends only on the scene and the seed.
#include <cstdint>
#include <functional>
#include <string>

namespace ik {

class Scene;

/// Runs the windowed game.
class PlayLoop {
public:
    /// What to play.
    struct Options {
        std::string scene;       ///< scene file (asset path or file path)
        std::string dataDir;     ///< folder of the preference store; empty for the user's folder
        std::uint64_t seed = 1;  ///< seed of the engine random generator
        int width = 540;         ///< window size in screen points
        int height = 960;
        std::string screenshot;  ///< PNG file to write after `frames` frames, then exit
        int frames = 0;          ///< frames to run (0: until the window closes)
        double fps = 60.0;       ///< frame-rate cap (0: uncapped); a screenshot is never paced
        bool overlay = false;    ///< show the frame-time overlay from the first frame
        /// Called with the scene and the frame time before every step, after the window's events are read
        /// (an input script replacing live input hooks in here).
        std::function<void(Scene&, float)> beforeStep;
        /// Called with the scene after every step (the session recorder hooks in here).
        std::function<void(Scene&)> afterStep;
    };

    /// Plays; returns the exit code (0 when all went well) with the reason for a failure in `error`.
    static int Run(const Options& options, std::string& error);
};

}  // namespace ik
