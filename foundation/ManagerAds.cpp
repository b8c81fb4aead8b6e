/*
 * Decides when an interstitial is due and records requests as log lines, a counter and flags.
 * CheckInterstitial applies the chosen pacing and hands over to RequestInterstitial, where
 * Global::canShowAd has the last word. The game count and the last date live in Global, while the
 * request counter belongs to the instance.
 */
#include "foundation/ManagerAds.h"

#include <fmt/format.h>

#include "foundation/Global.h"
#include "foundation/Maintainer.h"
#include "foundation/UtilScript.h"

namespace ik {

void ManagerAds::Setup(const std::string&) { LoadRewardBasedVideo(); }

void ManagerAds::LoadRewardBasedVideo() { UtilScript::Log(logTag, "LoadRewardBasedVideo"); }

void ManagerAds::LoadInterstitial() {
    if (Global::canShowAd()) UtilScript::Log(logTag, "LoadInterstitial");
}

void ManagerAds::RequestInterstitial() {
    if (!Global::canShowAd()) return;
    UtilScript::Log(logTag, "RequestInterstitial");
    ++_interstitialRequests;
}

bool ManagerAds::CheckInterstitial(CheckType checkType) {
    return CheckInterstitial(checkType, std::chrono::system_clock::now());
}

bool ManagerAds::CheckInterstitial(CheckType checkType, std::chrono::system_clock::time_point now) {
    // The counter is compared instead of returning true in each case, because RequestInterstitial
    // may refuse: a check that was due but not allowed returns false.
    const int before = _interstitialRequests;
    switch (checkType) {
        case CheckType::EveryTime:
            RequestInterstitial();
            break;
        case CheckType::GameCount:
            ++Global::gameCount;
            // With adPerGame at 3, the first two calls only count and the third sets the count to
            // 0 and requests. The count starts over even when the request is refused.
            if (Global::gameCount >= Global::adPerGame) {
                Global::gameCount = 0;
                RequestInterstitial();
            }
            break;
        case CheckType::Date: {
            const double seconds = std::chrono::duration<double>(now - Global::lastInterstitialShownDate).count();
            UtilScript::Log(logTag, fmt::format("Passed Seconds Between Two Ad: {}", seconds));
            // With a minimum of 60, 59.9 seconds is too early and 60 is enough. The stored date is
            // that of the due check, whether or not the request was allowed. A `now` before the
            // stored date gives negative seconds, which stay below a positive minimum.
            if (seconds >= Global::minInterstitialAdSeconds) {
                Global::lastInterstitialShownDate = now;
                RequestInterstitial();
            }
            break;
        }
    }
    return _interstitialRequests != before;
}

void ManagerAds::RequestRewardBasedVideo() { hasRewardedShowWanted = true; }

void ManagerAds::SetRBVideoSourceAndShow(const std::string& source) {
    rewardVideoSource = source;
    hasRewardedShowWanted = true;
}

void ManagerAds::RewardBasedVideoRewarded() {
    UtilScript::Log(logTag, fmt::format("RewardBasedVideoRewarded, Source: {}", rewardVideoSource));
    // The overlay is hidden before the next video is loaded; a scene without a Maintainer skips
    // that step.
    if (Maintainer* m = Maintainer::Instance()) m->Loading(false);
    LoadRewardBasedVideo();
}

void ManagerAds::BannerVisibility(bool willOpen) {
    UtilScript::Log(logTag, fmt::format("BannerVisibility. willOpen?: {}", willOpen ? "True" : "False"));
}

void ManagerAds::BannerDestroy() {
    UtilScript::Log(logTag, "BannerDestroy");
    BannerVisibility(false);
}

void ManagerAds::Declare(Declaration<ManagerAds>& d) {
    d.Operation("LoadInterstitial", &ManagerAds::LoadInterstitial)
        .Operation("RequestRewardBasedVideo", &ManagerAds::RequestRewardBasedVideo)
        .Operation("BannerDestroy", &ManagerAds::BannerDestroy);
}

}  // namespace ik
