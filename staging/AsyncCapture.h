#pragma once
// Saves a PNG of the screen about once a second into the folder "Test" of the working directory, named
// test0.png, test1.png, ... The folder must exist: without it the recorder says so once and saves nothing.
// The picture is read back at the end of a frame through the reader the windowed build installs; a headless
// run has none, and the recorder says so once.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"

namespace ik {

/// A picture read back from the screen: RGBA, top row first.
struct ScreenPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

/// Reads the picture of the frame just drawn into `picture` (its buffer reused); false when the read failed.
using ScreenReader = std::function<bool(ScreenPicture& picture)>;

/// The periodic screenshot recorder.
class AsyncCapture : public Component {
public:
    /// The folder the pictures go to, relative to the working directory.
    static constexpr const char* kFolder = "Test";
    /// Game seconds between two pictures.
    static constexpr float kInterval = 1.0f;

    /// The windowed build's reader of the screen (none: headless).
    static void SetScreenReader(ScreenReader reader);
    static const ScreenReader& screenReader();

    /// The file of picture number `n`: "Test/test" followed by n and ".png".
    static std::string FileName(int32_t n);

    /// Starts the endless capture when the folder exists and a reader is installed.
    void Start() override;
    /// One capture now: read back, encode, write and count; false when nothing was written.
    bool CaptureNow();

    /// The number of the next file.
    int32_t iterator() const { return _iterator; }
    /// True while the capture loop runs.
    bool isCapturing() const { return _capturing; }

    /// Scene-file fields.
    static void Declare(Declaration<AsyncCapture>& d);

private:
    ScreenPicture _buffer;
    int32_t _iterator = 0;
    bool _capturing = false;
};

}  // namespace ik
