/*
 * Looks up a picture path by key, loads the picture and hands it to the Image on the same object.
 * Awake does this once, and Set can be called again to refresh it. A failure at any step is logged
 * and leaves the earlier sprite in place.
 */
#include "foundation/LanguageSetterImage.h"

#include <fmt/format.h>

#include "engine/graphics/Texture2D.h"
#include "foundation/ConfinedName.h"
#include "foundation/Localisation.h"
#include "foundation/UtilScript.h"

namespace ik {

void LanguageSetterImage::Awake() { Set(); }

void LanguageSetterImage::Set() {
    if (_key.empty()) return;
    const std::string path = Localisation::Text(_key);
    // The path comes from table text, so it is checked before it reaches the loader.
    if (auto fault = AssetPathFault(path)) {
        UtilScript::LogError(Localisation::logTag,
                             fmt::format("the picture \"{}\" of key \"{}\" refused: {}", path, _key, *fault));
        return;
    }
    std::shared_ptr<Texture2D> texture = Texture2D::LoadAsset(path);
    if (!texture) {
        UtilScript::LogError(Localisation::logTag,
                             fmt::format("the picture \"{}\" of key \"{}\" does not load", path, _key));
        return;
    }
    // Measured before the texture is moved into the sprite, which leaves this pointer null.
    const Rect whole{0.0f, 0.0f, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    _sp = Sprite::Create(std::move(texture), whole, Vector2(0.0f, 0.0f));
    if (Image* image = GetComponent<Image>()) image->SetSprite(_sp);
}

void LanguageSetterImage::Declare(Declaration<LanguageSetterImage>& d) { d.Field("key", &LanguageSetterImage::_key); }

}  // namespace ik
