/*
 * Start looks once for the folder and the reader, then starts a coroutine that waits, resolves its
 * Ref to the component and calls CaptureNow. CaptureNow takes the picture through the reader, the
 * PNG encoder in memory and the file, and counts up only after all three worked, so the number of
 * a failed picture is used again. The reader is one for all recorders and has to be installed
 * before Start runs.
 */
#include "staging/AsyncCapture.h"

#include <stb_image_write.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/scene/Routine.h"

namespace ik {
namespace {

// The static is built on first use, so a reader can be installed whatever the order in which
// globals are set up.
ScreenReader& Reader() {
    static ScreenReader reader;
    return reader;
}

// stb may hand over one picture in several chunks, so each is appended.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

Routine CaptureLoop(Ref<AsyncCapture> self) {
    while (self) {
        co_await WaitForSeconds(AsyncCapture::kInterval);
        co_await WaitForEndOfFrame();
        // The component may have been destroyed during the waits, so the Ref is resolved again.
        AsyncCapture* capture = self.Get();
        if (!capture) co_return;
        capture->CaptureNow();
    }
}

}  // namespace

void AsyncCapture::SetScreenReader(ScreenReader reader) { Reader() = std::move(reader); }

const ScreenReader& AsyncCapture::screenReader() { return Reader(); }

std::string AsyncCapture::FileName(int32_t n) { return std::string(kFolder) + "/test" + std::to_string(n) + ".png"; }

void AsyncCapture::Start() {
    std::error_code error;
    if (!std::filesystem::is_directory(kFolder, error)) {
        Log::Warning("#AsyncCapture: no screenshots: the folder \"{}\" does not exist in {}", kFolder,
                     std::filesystem::current_path(error).string());
        return;
    }
    if (!Reader()) {
        Log::Warning("#AsyncCapture: no screenshots: this run draws no screen");
        return;
    }
    _capturing = true;
    StartRoutine(CaptureLoop(Ref<AsyncCapture>(this)));
}

bool AsyncCapture::CaptureNow() {
    const ScreenReader& reader = Reader();
    // The encoder reads height rows of width * 4 bytes, so a shorter buffer must not reach it:
    // 1920 x 1080 needs 8294400 bytes.
    if (!reader || !reader(_buffer) || _buffer.width <= 0 || _buffer.height <= 0 ||
        _buffer.rgba.size() != static_cast<std::size_t>(_buffer.width) * static_cast<std::size_t>(_buffer.height) * 4) {
        Log::Warning("GPU readback error detected.");
        return false;
    }
    std::vector<std::uint8_t> encoded;
    const bool ok = stbi_write_png_to_func(AppendBytes, &encoded, _buffer.width, _buffer.height, 4, _buffer.rgba.data(),
                                           _buffer.width * 4) != 0;
    if (!ok) {
        Log::Error("#AsyncCapture: the picture could not be encoded as PNG");
        return false;
    }
    const std::string path = FileName(_iterator);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(encoded.data()), static_cast<std::streamsize>(encoded.size()));
    file.close();
    // Closing flushes the stream, so this one test covers a failed open, write or flush.
    if (!file) {
        Log::Error("#AsyncCapture: cannot write \"{}\"", path);
        return false;
    }
    ++_iterator;
    return true;
}

void AsyncCapture::Declare(Declaration<AsyncCapture>& d) { d.Field("iterator", &AsyncCapture::_iterator).Min(0); }

}  // namespace ik
