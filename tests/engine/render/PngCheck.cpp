// png_check FILE.png: exits 0 when the file is a readable picture that is not one flat colour, and prints
// what it found; exits 1 otherwise. A renderer that draws nothing, or only its clear colour, fails.
#include <stb_image.h>

#include <cstdint>
#include <cstdio>
#include <set>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: png_check FILE.png\n");
        return 2;
    }
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load(argv[1], &w, &h, &channels, 4);
    if (!pixels) {
        std::fprintf(stderr, "png_check: cannot read %s: %s\n", argv[1], stbi_failure_reason());
        return 1;
    }
    std::set<std::uint32_t> colours;
    const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    for (std::size_t i = 0; i < count && colours.size() < 4096; ++i) {
        const unsigned char* p = pixels + i * 4;
        colours.insert(static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2]);
    }
    stbi_image_free(pixels);
    std::printf("png_check: %s is %d x %d with %s%zu colours\n", argv[1], w, h,
                colours.size() >= 4096 ? "at least " : "", colours.size());
    if (colours.size() < 2) {
        std::fprintf(stderr, "png_check: the picture is one flat colour\n");
        return 1;
    }
    return 0;
}
