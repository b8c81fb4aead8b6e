#pragma once
// The settings record "GlobalData": configuration the designers set once for the whole game.
#include <string>

namespace ik {

/// The settings record: the preference store's pass phrase and salt, and the outside services' identifiers.
struct GlobalScriptableObject {
    /// Ad-unit identifiers of the first ad network on one platform, in that network's published forms.
    struct AdUnitIds {
        std::string appId;           ///< the app's id with the network
        std::string bannerId;        ///< banner ad unit
        std::string interstitialId;  ///< interstitial ad unit
        std::string rewardedId;      ///< rewarded ad unit
    };

    /// The second ad network's game id and placement names on one platform.
    struct AdPlacements {
        std::string gameId;                                  ///< a 7-digit number
        std::string bannerPlacement = "banner";              ///< banner placement name
        std::string interstitialPlacement = "interstitial";  ///< interstitial placement name
        std::string rewardedPlacement = "rewarded";          ///< rewarded placement name
    };

    /// Both ad networks' identifiers on one mobile platform.
    struct PlatformAds {
        AdUnitIds firstNetwork;      ///< ids of the first network
        AdPlacements secondNetwork;  ///< ids of the second network
    };

    /// Pass phrase of the secured preference store. Configuration: never shown or logged.
    std::string securePrefPassword = "moat";
    /// Salt of the secured preference store: 15 ASCII letters, also the plain prefix of every stored entry.
    std::string securePrefSalt = "MoatAndMortarXz";
    /// Push-notification service project id (a UUID).
    std::string pushServiceProjectId;
    /// Attribution service SDK key (32 upper-case letters and digits).
    std::string attributionSdkKey;
    /// Ad identifiers on Android.
    PlatformAds android;
    /// Ad identifiers on iOS.
    PlatformAds ios;
};

}  // namespace ik
