#pragma once
// The game's side of advertising: when to ask for an interstitial (every time, every adPerGame-th game, or
// at least minInterstitialAdSeconds after the last one), the rewarded video's source and flags, and a log
// line for each step. No outside service is called. A single instance (Singleton.h).
#include <chrono>
#include <cstdint>
#include <string>

#include "engine/scene/Declaration.h"
#include "foundation/Singleton.h"

namespace ik {

/// The advertising shim.
class ManagerAds : public Singleton<ManagerAds> {
public:
    static constexpr const char* logTag = "ManagerAds";
    /// How CheckInterstitial paces.
    enum class CheckType : std::uint8_t { Date = 0, GameCount = 1, EveryTime = 2 };

    /// Who asked for the last rewarded video.
    std::string rewardVideoSource;
    /// A rewarded video is wanted.
    bool hasRewardedShowWanted = false;

    void Setup(const std::string& msg);
    void LoadRewardBasedVideo();
    void LoadInterstitial();
    void RequestInterstitial();
    void ShowInterstitial() {}
    /// Requests an interstitial when the pacing allows; returns whether it did.
    bool CheckInterstitial(CheckType checkType);
    /// CheckInterstitial at a given time (tests and the clock-free callers).
    bool CheckInterstitial(CheckType checkType, std::chrono::system_clock::time_point now);
    void RequestRewardBasedVideo();
    void SetRBVideoSourceAndShow(const std::string& source);
    void RewardBasedVideoRewarded();
    void BannerVisibility(bool willOpen);
    void BannerDestroy();
    /// How many interstitials were requested in this run.
    int interstitialRequests() const { return _interstitialRequests; }

    /// Operations: "LoadInterstitial", "RequestRewardBasedVideo", "BannerDestroy".
    static void Declare(Declaration<ManagerAds>& d);

private:
    int _interstitialRequests = 0;
};

}  // namespace ik
