#pragma once
// The localisation tables: one gettext PO file per language, lang/<code>.po under the asset folder, keyed by
// msgid. Text lookups give the current language's text; a key the table lacks shows as the key itself and is
// logged once. An image key's text is the path of a picture under the asset folder.
//
// The current language is the saved one (Global::language) until SetLanguage changes it; Maintainer's
// LanguageChanged sets it and redraws every localised element.
#include <filesystem>
#include <string>
#include <string_view>

namespace ik {

/// Lookups in the current language's table.
class Localisation {
public:
    static constexpr const char* logTag = "Localisation";
    /// The tables' folder under the asset folder.
    static constexpr const char* kFolder = "lang";

    /// The text for `key` in the current language; the key itself (logged once) when the table lacks it.
    static std::string Text(std::string_view key);
    /// Whether the current table has `key`.
    static bool Has(std::string_view key);
    /// The current language code.
    static std::string language();
    /// Makes `code` the current language and reads its table (a refused or unreadable table is logged and
    /// every key shows as itself).
    static void SetLanguage(const std::string& code);
    /// The table file of a language; empty, with `error` set, when the code would leave the folder.
    static std::filesystem::path TableFile(std::string_view code, std::string& error);
    /// Forgets the table and the language (the next lookup reads the saved language again).
    static void Reset();
    /// A number that changes whenever the table may have: texts composed from it are composed again when it
    /// differs from the one they were made with.
    static unsigned revision();
};

}  // namespace ik
