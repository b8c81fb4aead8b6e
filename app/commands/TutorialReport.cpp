// The tutorial's fields in the JSON line of `ironkeep run`: the step reached and the game time at which each
// step was first reached in this run (null for a step not reached).
#include <cmath>

#include <nlohmann/json.hpp>

#include "app/GameSetup.h"
#include "engine/scene/Scene.h"
#include "game/TutorialManager.h"

namespace {

const ik::app::ReportRegistration kTutorialReport{[](ik::Scene& scene, nlohmann::json& report) {
    ik::TutorialManager* tutorial = ik::TutorialManager::instance.Get();
    if (!tutorial || tutorial->scene() != &scene) return;
    report["tutorialStep"] = tutorial->tutorialIndex();
    nlohmann::json times = nlohmann::json::array();
    for (const std::optional<double>& at : tutorial->stepReachedAt()) {
        if (at) {
            times.push_back(std::round(*at * 1e3) / 1e3);
        } else {
            times.push_back(nullptr);
        }
    }
    report["elapsedToStep"] = times;
}};

}  // namespace
