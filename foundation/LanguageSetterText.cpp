/*
 * Shows the table's text for a key in the Text component of the same object. Awake, SetKey and
 * outside callers all go through Set.
 */
#include "foundation/LanguageSetterText.h"

#include "foundation/Localisation.h"

namespace ik {

void LanguageSetterText::Awake() {
    _text = GetComponent<Text>();
    Set();
}

void LanguageSetterText::Set() {
    if (_key.empty()) return;
    if (!_text) _text = GetComponent<Text>();
    if (Text* text = _text.Get()) text->SetText(Localisation::Text(_key));
}

void LanguageSetterText::SetKey(const std::string& key) {
    _key = key;
    Set();
}

void LanguageSetterText::SetText(const std::string& value, bool eraseKey) {
    // Finds the component when this is called before Awake.
    if (!_text) _text = GetComponent<Text>();
    if (Text* text = _text.Get()) text->SetText(value);
    // If the key is kept, the next Set replaces this text.
    if (eraseKey) _key.clear();
}

void LanguageSetterText::Declare(Declaration<LanguageSetterText>& d) { d.Field("key", &LanguageSetterText::_key); }

}  // namespace ik
