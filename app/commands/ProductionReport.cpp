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
        const auto type = static_cast<std::size_t>(carrier->carrierType);
        carriers.push_back({{"name", carrier->gameObject().name},
                            {"saveIndex", carrier->saveIndex()},
                            {"type", std::string(ik::EnumNames<ik::ProductCarrier::CarrierTypes>::names[type])},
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
