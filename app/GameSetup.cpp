#include "app/GameSetup.h"

#include <filesystem>
#include <vector>

#include "app/sandbox/SandboxComponents.h"
#include "characters/CharacterComponents.h"
#include "combat/CombatComponents.h"
#include "engine/anim/AnimComponents.h"
#include "engine/audio/AudioComponents.h"
#include "engine/fx/FxComponents.h"
#include "engine/graphics/GraphicsComponents.h"
#include "engine/input/InputComponents.h"
#include "engine/nav/NavComponents.h"
#include "engine/path/PathComponents.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/scene/Asset.h"
#include "engine/ui/UiComponents.h"
#include "game/GameComponents.h"
#include "production/ProductionComponents.h"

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
    RegisterPhysicsComponents();
    RegisterNavComponents();
    RegisterAnimComponents();
    RegisterFxComponents();
    RegisterAudioComponents();
    RegisterPathComponents();
    RegisterGraphicsComponents();
    RegisterInputComponents();
    RegisterUiComponents();
    sandbox::RegisterSandboxComponents();
    RegisterGameComponents();
    RegisterCharacterComponents();
    RegisterProductionComponents();
    RegisterCombatComponents();
}

std::string DefaultScenePath() {
    for (const char* candidate : {"levels/level1.scene.json", "scenes/sandbox.scene.json"}) {
        if (std::filesystem::exists(Assets::Resolve(candidate))) return candidate;
    }
    return "scenes/sandbox.scene.json";
}

ReportRegistration::ReportRegistration(ReportWriter writer) { Writers().push_back(writer); }

void WriteReport(ik::Scene& scene, nlohmann::json& report) {
    for (ReportWriter w : Writers()) w(scene, report);
}

}  // namespace ik::app
