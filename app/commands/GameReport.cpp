// The game's fields in the JSON line of `ironkeep run`: the counters and where the hero is and how it fares.
#include <cmath>

#include <nlohmann/json.hpp>

#include "app/GameSetup.h"
#include "characters/Player.h"
#include "engine/scene/Scene.h"
#include "game/GameManager.h"

namespace {

double Rounded(float v) { return std::round(static_cast<double>(v) * 1e4) / 1e4; }

const ik::app::ReportRegistration kGameReport{[](ik::Scene& scene, nlohmann::json& report) {
    ik::GameManager* game = ik::GameManager::instance.Get();
    if (!game || game->scene() != &scene) return;
    report["money"] = game->GetCurrentMoney();
    report["iron"] = game->GetCurrentIron();
    ik::Player* hero = game->player();
    if (!hero) {
        report["hero"] = nullptr;
        return;
    }
    const ik::Vector3 p = hero->transform().position();
    report["hero"] = {
        {"position", {Rounded(p.x), Rounded(p.y), Rounded(p.z)}},
        {"health", hero->health()},
        {"state",
         std::string(
             ik::EnumNames<ik::Character::PlayerStates>::names[static_cast<std::size_t>(hero->movementState())])}};
}};

}  // namespace
