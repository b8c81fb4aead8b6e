/*
 * Registers the component types once per process, picks the scene for commands given none, and
 * keeps the report writers that static registrations add until WriteReport runs them over a scene.
 */
#include "app/GameSetup.h"

#include <filesystem>
#include <vector>

#include "app/sandbox/SandboxComponents.h"
#include "engine/scene/Asset.h"
#include "game/LevelComponents.h"
#include "presentation/PresentationComponents.h"
#include "staging/StagingComponents.h"

namespace ik::app {
namespace {
std::vector<ReportWriter>& Writers() {
    static std::vector<ReportWriter> writers;
    return writers;
}
}  // namespace

void RegisterAllComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterLevelComponents();
    RegisterStagingComponents();
    sandbox::RegisterSandboxComponents();
    RegisterPresentationComponents();
}

std::string DefaultScenePath() {
    for (const char* candidate : {"levels/level1.scene.json", "scenes/sandbox.scene.json"}) {
        // Returns the candidate as written, not its resolved path, so the caller must resolve it
        // again.
        if (std::filesystem::exists(Assets::Resolve(candidate))) return candidate;
    }
    return "scenes/sandbox.scene.json";
}

ReportRegistration::ReportRegistration(ReportWriter writer) { Writers().push_back(writer); }

void WriteReport(ik::Scene& scene, nlohmann::json& report) {
    // Writers run in registration order, which is not fixed across source files, so none may rely
    // on another's fields.
    for (ReportWriter w : Writers()) w(scene, report);
}

}  // namespace ik::app
