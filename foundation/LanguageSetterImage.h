#pragma once
// Fills the interface image on its object with the localised picture of a key: the table's text for the key
// is the picture's path under the asset folder. The sprite covers the whole picture, pivot at the lower-left.
#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

namespace ik {

/// A localised image.
class LanguageSetterImage : public Component {
public:
    /// Shows the key's picture (nothing for an empty key or a picture that does not load).
    void Set();
    const std::string& key() const { return _key; }
    /// The sprite made from the picture (null before one loaded).
    const std::shared_ptr<Sprite>& sp() const { return _sp; }

    void Awake() override;
    /// Designer field: "key".
    static void Declare(Declaration<LanguageSetterImage>& d);

private:
    std::string _key;
    std::shared_ptr<Sprite> _sp;
};

}  // namespace ik
