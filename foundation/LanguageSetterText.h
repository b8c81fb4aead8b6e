#pragma once
// Fills the interface text on its object from the localisation table by key, at creation and at every
// language change. SetText shows a text of its own instead; with eraseKey the key is dropped, so a language
// change leaves that text alone.
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"
#include "engine/ui/Text.h"

namespace ik {

/// A localised text.
class LanguageSetterText : public Component {
public:
    /// Shows the table's text for the key (nothing for an empty key).
    void Set();
    /// Stores the key and shows its text.
    void SetKey(const std::string& key);
    /// Shows `text`; with `eraseKey` the key is cleared.
    void SetText(const std::string& text, bool eraseKey);
    const std::string& key() const { return _key; }

    void Awake() override;
    /// Designer field: "key".
    static void Declare(Declaration<LanguageSetterText>& d);

private:
    std::string _key;
    Ref<Text> _text;
};

}  // namespace ik
