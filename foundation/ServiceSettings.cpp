/*
 * Declares the settings fields of the services and the rules their values must meet. Lists that
 * need more than a numeric range go through a check function, which gets the whole settings object
 * and returns an empty string for a pass or a text of what was expected. A check ends at its first
 * bad entry, so it names one fault at a time.
 */
#include "foundation/ServiceSettings.h"

#include <cctype>

#include "foundation/ConfinedName.h"

namespace ik {
namespace {

std::string CheckUrls(const ServiceSettings& s) {
    if (s.netCheckURLs.empty()) return "expected at least one address";
    for (const std::string& url : s.netCheckURLs) {
        // A backward search from position 0 can match only at the very start, so this is a
        // case-sensitive prefix test.
        if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0)
            return "expected http:// or https:// addresses, found \"" + url + "\"";
    }
    return {};
}

std::string CheckLanguages(const ServiceSettings& s) {
    if (s.languages.empty()) return "expected at least one language";
    for (const std::string& code : s.languages) {
        // A code names its table file lang/<code>.po, so it is confined like every name from data.
        if (auto fault = ConfinedNameFault(code)) return "language \"" + code + "\": " + *fault;
        // Digits and capitals fail too: "pt-br" passes, "pt-BR" stops at the B.
        for (char c : code) {
            if (std::islower(static_cast<unsigned char>(c)) == 0 && c != '-' && c != '_')
                return "expected lower-case language codes (\"en\", \"tr\"), found \"" + code + "\"";
        }
    }
    return {};
}

// An empty list passes, since the loop has nothing to refuse.
std::string CheckTestDevices(const ServiceSettings& s) {
    for (const std::string& id : s.adTestDevices) {
        bool hex = id.size() == 32;
        for (char c : id) hex = hex && std::isxdigit(static_cast<unsigned char>(c)) != 0;
        if (!hex) return "expected 32 hexadecimal digits, found \"" + id + "\"";
    }
    return {};
}

}  // namespace

void ServiceSettings::Declare(Declaration<ServiceSettings>& d) {
    d.Field("netCheckURLs", &ServiceSettings::netCheckURLs)
        .Check("netCheckURLs", CheckUrls)
        .Field("languages", &ServiceSettings::languages)
        .Check("languages", CheckLanguages)
        .Field("adKeywords", &ServiceSettings::adKeywords)
        .Field("adTestDevices", &ServiceSettings::adTestDevices)
        .Check("adTestDevices", CheckTestDevices)
        .Field("adPerGame", &ServiceSettings::adPerGame)
        .Range(0, 100)
        .Field("minInterstitialAdSeconds", &ServiceSettings::minInterstitialAdSeconds)
        .Range(0, 86400);
}

}  // namespace ik
