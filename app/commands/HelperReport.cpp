// The helper fields in the JSON line of `ironkeep run`: every helper worker with its task, body state and
// whether it is stunned, and every helper station with what has been paid (a station that hired is gone from
// the scene, so its helper stands in for it).
#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "app/GameSetup.h"
#include "characters/Helper.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/Scene.h"
#include "production/AddHelper.h"

namespace {

const ik::app::ReportRegistration kHelperReport{[](ik::Scene& scene, nlohmann::json& report) {
    nlohmann::json helpers = nlohmann::json::array();
    nlohmann::json stations = nlohmann::json::array();
    for (ik::Helper* helper : scene.FindObjectsOfType<ik::Helper>(true)) {
        helpers.push_back({{"task", ik::FieldCodec<ik::Helper::Tasks>::Write(helper->task())},
                           {"state", ik::FieldCodec<ik::Character::PlayerStates>::Write(helper->movementState())},
                           {"stunned", helper->isStunned()}});
        if (helper->hiredBy.saveIndex >= 0) {
            stations.push_back({{"saveIndex", helper->hiredBy.saveIndex},
                                {"paid", helper->hiredBy.price},
                                {"price", helper->hiredBy.price},
                                {"hired", true}});
        }
    }
    for (ik::AddHelper* station : scene.FindObjectsOfType<ik::AddHelper>(true)) {
        if (station->isDone()) continue;  // its helper is listed
        stations.push_back({{"saveIndex", station->saveIndex()},
                            {"paid", station->purchase().paid},
                            {"price", station->price()},
                            {"hired", false}});
    }
    std::sort(stations.begin(), stations.end(),
              [](const nlohmann::json& a, const nlohmann::json& b) { return a["saveIndex"] < b["saveIndex"]; });
    report["helpers"] = helpers;
    report["stations"] = stations;
}};

}  // namespace
