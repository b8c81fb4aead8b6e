#pragma once
// The game's side of analytics: one in each level scene (a reload makes the scene whole again), logging each
// pause and resume of the application. No outside service is called.
#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"

namespace ik {

/// The analytics shim.
class ManagerAnalytics : public Component {
public:
    static constexpr const char* logTag = "ManagerAnalytics";
    /// Whether the built-in analytics and device statistics were switched on.
    bool analyticsOn() const { return _analyticsOn; }

    void Start() override;
    void OnApplicationPause(bool paused) override;
    static void Declare(Declaration<ManagerAnalytics>& d) {}

private:
    bool _analyticsOn = false;
};

}  // namespace ik
