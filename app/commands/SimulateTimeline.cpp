/*
 * Samples a running scene into CSV, one row per whole game second. Open must come first; Frame
 * then works out how many rows are due and Row gathers their counters. Hero deaths are summed by a
 * signal handler for as long as the object lives, while the other counters are read from the scene
 * when a row is written. The header goes out with the first row, since its tower columns take
 * their names from the scene.
 */
#include "app/commands/SimulateTimeline.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "characters/Helper.h"
#include "characters/Player.h"
#include "combat/Enemy.h"
#include "combat/EnemyManager.h"
#include "combat/Tower.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/GameManager.h"
#include "game/PhaseManager.h"
#include "game/TutorialManager.h"
#include "production/ProductCarrier.h"
#include "production/Stair.h"

namespace ik::app {
namespace {

// Skips references that no longer resolve and enemies already dead but still listed.
int Living(const std::vector<Ref<Enemy>>& list) {
    int count = 0;
    for (const auto& ref : list) {
        if (Enemy* enemy = ref.Get(); enemy && !enemy->IsDeath()) ++count;
    }
    return count;
}

// Gives header and rows the same tower order, which keeps each value under its own name.
std::vector<Tower*> TowersByName(Scene& scene) {
    std::vector<Tower*> towers = scene.FindObjectsOfType<Tower>(true);
    std::stable_sort(towers.begin(), towers.end(),
                     [](Tower* a, Tower* b) { return a->gameObject().name < b->gameObject().name; });
    return towers;
}

}  // namespace

Timeline::Timeline() {
    _diedConnection = Player::died.Connect([this](Player& who) {
        if (who.IsPlayer()) ++_deaths;
    });
}

// The handler captured this, so a later death would otherwise call into a destroyed object.
Timeline::~Timeline() { Player::died.Disconnect(_diedConnection); }

const std::vector<std::string>& Timeline::LeadingColumns() {
    static const std::vector<std::string> columns = {"second", "money", "iron", "kills", "enemies"};
    return columns;
}

const std::vector<std::string>& Timeline::TrailingColumns() {
    // The sweep summary finds these columns by name, and Row writes their values in this order;
    // change them together.
    static const std::vector<std::string> columns = {"tutorial_step", "towers_unlocked", "helpers_hired",
                                                     "upgrades_bought", "hero_deaths"};
    return columns;
}

bool Timeline::Open(const std::string& path, std::string& error) {
    _out.open(path, std::ios::trunc);
    if (!_out) {
        error = "cannot write '" + path + "'";
        return false;
    }
    return true;
}

void Timeline::Frame(Scene& scene, double time) {
    // A second counts as reached a hair early, so that 60 steps of 1/60 s make one whatever the rounding.
    const auto reached = static_cast<std::int64_t>(std::floor(time + 1e-6));
    while (_written < reached) Row(scene, ++_written);
}

void Timeline::Row(Scene& scene, std::int64_t second) {
    const std::vector<Tower*> towers = TowersByName(scene);
    if (!_header) {
        _header = true;
        std::string line;
        for (const std::string& c : LeadingColumns()) line += c + ",";
        for (Tower* t : towers) line += "top_" + t->gameObject().name + ",";
        for (const std::string& c : TrailingColumns()) line += c + ",";
        line.back() = '\n';
        _out << line;
    }
    GameManager* game = GameManager::instance.Get();
    // A manager of another scene counts as absent; its columns then read 0 and the row keeps its
    // width.
    if (game && game->scene() != &scene) game = nullptr;
    PhaseManager* phases = PhaseManager::instance.Get();
    if (phases && phases->scene() != &scene) phases = nullptr;
    EnemyManager* enemies = EnemyManager::instance.Get();
    if (enemies && enemies->scene() != &scene) enemies = nullptr;
    TutorialManager* tutorial = TutorialManager::instance.Get();
    if (tutorial && tutorial->scene() != &scene) tutorial = nullptr;

    // The start tower is open from the first frame; every staircase paid opens one more.
    int towersOpen = towers.empty() ? 0 : 1;
    for (Stair* stair : scene.FindObjectsOfType<Stair>(true)) towersOpen += stair->purchase().isUnlocked ? 1 : 0;
    // Upgrades: the levels bought on every carrier and on the hero's stack.
    int upgrades = 0;
    for (ProductCarrier* carrier : scene.FindObjectsOfType<ProductCarrier>(true)) {
        upgrades += carrier->GetCurrentLevelIndex();
    }
    if (game && game->player()) upgrades += game->player()->stackUpgradeIndex();
    const auto helpers = scene.FindObjectsOfType<Helper>(true).size();

    std::string line =
        fmt::format("{},{},{},{},{},", second, game ? game->GetCurrentMoney() : 0, game ? game->GetCurrentIron() : 0,
                    phases ? phases->GetTotalKilledEnemy() : 0, enemies ? enemies->ActiveEnemyCount() : 0);
    for (Tower* t : towers) line += fmt::format("{},", Living(t->EnemiesOnTopList()));
    // No comma follows the last value, so the cell count matches the header, as ReadTimeline
    // demands.
    line += fmt::format("{},{},{},{},{}\n", tutorial ? tutorial->tutorialIndex() : 0, towersOpen, helpers, upgrades,
                        _deaths);
    _out << line;
    _out.flush();  // `simulate` follows the rows as they come for its progress bar
}

}  // namespace ik::app
