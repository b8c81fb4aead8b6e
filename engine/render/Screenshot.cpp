/*
 * Copies the back buffer into memory as RGBA bytes and encodes such bytes as a PNG. The two steps
 * share no state: the caller hands the first one's bytes, with the same width and height, to the
 * second. Reading needs a current OpenGL context and must come before the buffers are swapped,
 * because a swap leaves the back buffer's content undefined.
 */
#include "engine/render/Screenshot.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <cstring>

namespace ik {

// OpenGL hands rows bottom first; pictures are stored top first.
std::vector<std::uint8_t> Screenshot::ReadBackBuffer(int width, int height) {
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(height));
    // The copy below counts on rows exactly width * 4 bytes apart; a pack alignment of 8 left by
    // other code would pad odd widths.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<std::uint8_t> topDown(bottomUp.size());
    for (int y = 0; y < height; ++y) {
        // With height 3, row 0 of the result comes from row 2 of the buffer and row 2 from row 0.
        std::memcpy(&topDown[static_cast<std::size_t>(y) * row],
                    &bottomUp[static_cast<std::size_t>(height - 1 - y) * row], row);
    }
    // The picture is shown opaque whatever alpha the blending left behind.
    for (std::size_t i = 3; i < topDown.size(); i += 4) topDown[i] = 255;
    return topDown;
}

bool Screenshot::WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
                          std::string& error) {
    // The encoder trusts the dimensions and would read past a short buffer; 2 × 2 pixels need 16
    // bytes.
    if (rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        error = "the picture has the wrong number of pixels";
        return false;
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        error = "cannot write '" + path + "'";
        return false;
    }
    return true;
}

}  // namespace ik
