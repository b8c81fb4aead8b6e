/*
 * Opens and closes the panel and steps through the supported languages. NextLanguage picks the new
 * code from the list in Global, stores it there, then has it applied by the Maintainer or, without
 * one, directly by Localisation. The label is drawn from the language Localisation reports.
 */
#include "foundation/SettingsPanel.h"

#include <algorithm>
#include <cctype>

#include "foundation/Global.h"
#include "foundation/Localisation.h"
#include "foundation/Maintainer.h"

namespace ik {

void SettingsPanel::Start() { ShowLanguage(); }

void SettingsPanel::Toggle() {
    if (GameObject* panel = _panel.Get()) panel->SetActive(!panel->activeSelf());
}

void SettingsPanel::NextLanguage() {
    const std::vector<std::string>& languages = Global::languages;
    if (languages.empty()) return;
    const std::string current = Global::language();
    auto it = std::find(languages.begin(), languages.end(), current);
    // With "en" and "tr", "en" gives "tr" and "tr" wraps to "en"; a current code outside the list
    // restarts at the first.
    const std::string next = (it == languages.end() || it + 1 == languages.end()) ? languages.front() : *(it + 1);
    Global::SetLanguage(next);
    if (Maintainer* maintainer = Maintainer::Instance()) {
        maintainer->LanguageChanged(next);
    } else {
        Localisation::SetLanguage(next);
    }
    // Must follow the switch above, or the label would show the old code.
    ShowLanguage();
}

void SettingsPanel::ShowLanguage() {
    Text* name = _languageName.Get();
    if (!name) return;
    std::string code = Localisation::language();
    for (char& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    name->SetText(code);
}

void SettingsPanel::Declare(Declaration<SettingsPanel>& d) {
    d.Field("_panel", &SettingsPanel::_panel)
        .Field("_languageName", &SettingsPanel::_languageName)
        .Operation("Toggle", &SettingsPanel::Toggle)
        .Operation("NextLanguage", &SettingsPanel::NextLanguage);
}

}  // namespace ik
