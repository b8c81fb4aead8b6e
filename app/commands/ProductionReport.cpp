// The production fields in the JSON line of `ironkeep run`: every carrier with its level and stock, and every
// staircase with what has been paid and built.
#include <string>

#include <nlohmann/json.hpp>

#include "app/GameSetup.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/Scene.h"
#include "production/ProductCarrier.h"
#include "production/Stair.h"

namespace {

const ik::app::ReportRegistration kProductionReport{[](ik::Scene& scene, nlohmann::json& report) {
    nlohmann::json carriers = nlohmann::json::array();
    for (ik::ProductCarrier* carrier : scene.FindObjectsOfType<ik::ProductCarrier>(true)) {
        // A type number from a level file that has no name is written as the number.
        carriers.push_back({{"name", carrier->gameObject().name},
                            {"saveIndex", carrier->saveIndex()},
                            {"type", ik::FieldCodec<ik::ProductCarrier::CarrierTypes>::Write(carrier->carrierType)},
                            {"stock", carrier->GetCurrentStock()},
                            {"level", carrier->GetCurrentLevelIndex()}});
    }
    report["carriers"] = carriers;
    nlohmann::json stairs = nlohmann::json::array();
    for (ik::Stair* stair : scene.FindObjectsOfType<ik::Stair>(true)) {
        stairs.push_back({{"name", stair->gameObject().name},
                          {"saveIndex", stair->saveIndex()},
                          {"paid", stair->purchase().paid},
                          {"price", stair->price()},
                          {"builtSteps", stair->BuiltSteps()},
                          {"unlocked", stair->purchase().isUnlocked}});
    }
    report["stairs"] = stairs;
}};

}  // namespace
