#include "foundation/ManagerAnalytics.h"

#include <fmt/format.h>

#include "foundation/UtilScript.h"

namespace ik {

// The engine has no analytics of its own to switch on; the flag is what a service would read.
void ManagerAnalytics::Start() { _analyticsOn = true; }

void ManagerAnalytics::OnApplicationPause(bool paused) {
    UtilScript::Log(logTag, fmt::format("OnApplicationPause. Has Paused?: {}", paused ? "True" : "False"));
}

}  // namespace ik
