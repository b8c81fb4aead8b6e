#pragma once
// What every command needs before it touches a scene: component types registered, the asset folder known.
#include <string>

#include <nlohmann/json.hpp>

namespace ik {
class Scene;
}

namespace ik::app {

/// Registers every component type of the engine and the game (once).
void RegisterAllComponents();
/// The scene `run` and `play` use when none is given.
std::string DefaultScenePath();

/// Adds fields to the JSON line that `ironkeep run` prints at the end.
using ReportWriter = void (*)(ik::Scene& scene, nlohmann::json& report);
struct ReportRegistration {
    explicit ReportRegistration(ReportWriter writer);
};
/// Runs every registered report writer.
void WriteReport(ik::Scene& scene, nlohmann::json& report);

}  // namespace ik::app
