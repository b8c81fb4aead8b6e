#pragma once
// Reading back what was drawn and writing it as a PNG file.
#include <cstdint>
#include <string>
#include <vector>

namespace ik {

/// Screen captures.
class Screenshot {
public:
    /// The current back buffer's pixels as RGBA, top row first.
    static std::vector<std::uint8_t> ReadBackBuffer(int width, int height);
    /// Writes RGBA pixels (top row first) as a PNG file; false with a reason when it cannot.
    static bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
                         std::string& error);
};

}  // namespace ik
