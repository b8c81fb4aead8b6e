// Pictures: decoding cached bytes, sprites over whole textures, and copies of render targets.
#include <algorithm>

#include "engine/graphics/RenderTexture.h"
#include "engine/graphics/Texture2D.h"
#include "engine/ui/Sprite.h"
#include "foundation/UtilScript.h"

namespace ik {

std::shared_ptr<Texture2D> UtilScript::GetTextureFromByte(std::span<const std::uint8_t> data) {
    auto texture = std::make_shared<Texture2D>();
    texture->LoadImage(data);  // resizes it to the picture; stays 1 x 1 white for bytes that are none
    return texture;
}

std::shared_ptr<Sprite> UtilScript::GetSpriteFromTexture(std::shared_ptr<Texture2D> texture) {
    if (!texture) return nullptr;
    // The size has to be read before the next line moves the pointer away.
    const Rect whole{0.0f, 0.0f, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    return Sprite::Create(std::move(texture), whole, Vector2(0.5f, 0.5f));
}

std::shared_ptr<Sprite> UtilScript::GetSpriteFromTexture(std::string_view fileName) {
    // An empty or refused name also ends in null, whereas a cached file that is no picture still
    // gives a sprite, over the 1 x 1 white texture.
    const auto bytes = CacheRead(fileName);
    if (!bytes) return nullptr;
    return GetSpriteFromTexture(GetTextureFromByte(*bytes));
}

std::shared_ptr<Texture2D> UtilScript::ToTexture2D(RenderTexture& rTex, int width, int height) {
    // Sizes below 1 are raised to 1, so a width of 0 gives a texture one pixel wide.
    auto texture = std::make_shared<Texture2D>(std::max(width, 1), std::max(height, 1));
    RenderTexture::SetActive(&rTex);
    const Texture2D& source = rTex.color();
    for (int y = 0; y < texture->height(); ++y) {
        // Pixels are copied one to one without scaling, so a size smaller than the target crops
        // it.
        for (int x = 0; x < texture->width(); ++x) texture->SetPixel(x, y, source.GetPixel(x, y));
    }
    return texture;
}

std::shared_ptr<Sprite> UtilScript::GetSpriteFromRenderTexture(RenderTexture& rTex, int width, int height) {
    // Shares ToTexture2D's side effect: `rTex` is still the active target afterwards.
    return GetSpriteFromTexture(ToTexture2D(rTex, width, height));
}

}  // namespace ik
