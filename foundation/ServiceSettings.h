#pragma once
// The settings asset of the foundation services (resources/ServiceSettings.json): the connectivity-check
// endpoints, the supported languages and the advertising shim's keywords and pacing.
#include <string>
#include <vector>

#include "engine/scene/Asset.h"
#include "engine/scene/Declaration.h"

namespace ik {

/// Designer values of the services.
class ServiceSettings : public SettingsAsset {
public:
    /// The asset's path under the asset folder.
    static constexpr const char* kPath = "resources/ServiceSettings.json";

    /// Endpoints that answer an empty 204; only the first is asked. http or https addresses.
    std::vector<std::string> netCheckURLs;
    /// Language codes with a table under lang/; the first is the fallback.
    std::vector<std::string> languages{"en", "tr"};
    /// Advertising keywords and test devices (32 hexadecimal digits each).
    std::vector<std::string> adKeywords;
    std::vector<std::string> adTestDevices;
    /// Interstitials per games and the least seconds between two.
    int adPerGame = 3;
    int minInterstitialAdSeconds = 40;

    /// Settings-file fields.
    static void Declare(Declaration<ServiceSettings>& d);
};

}  // namespace ik
