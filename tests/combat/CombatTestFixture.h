#pragma once
// A fixture for combat tests: the standard game level with a start tower T0 and a second, locked tower T1
// that has a spawner on each front wall, its mounted-gun tray and its phase tables, an enemy template written
// for the test, and a few ways to put enemies where a test needs them.
#include <string>

#include "characters/Player.h"
#include "combat/Bullet.h"
#include "combat/Enemy.h"
#include "combat/EnemyManager.h"
#include "combat/MountedGun.h"
#include "combat/Spawner.h"
#include "combat/Tower.h"
#include "combat/TowerEntrance.h"
#include "combat/TowerExit.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "foundation/SecuredPrefs.h"
#include "game/GameManager.h"
#include "game/Level.h"
#include "game/PhaseManager.h"
#include "production/ProductCarrier.h"
#include "tests/game/GameTestFixture.h"

namespace ik::test {

/// What the combat level holds besides the standard level.
struct CombatOptions {
    int32_t maxEnemy = 6;
    float startTime = 1.0f;
    /// Rows {left, right, delay}, one per gun-tray level.
    json active = json::parse(R"([{"leftEnemyCount": 1, "rightEnemyCount": 1, "delay": 5},
                                  {"leftEnemyCount": 2, "rightEnemyCount": 0, "delay": 3}])");
    json deactive = json::parse(R"([{"leftEnemyCount": 1, "rightEnemyCount": 0, "delay": 4},
                                    {"leftEnemyCount": 1, "rightEnemyCount": 1, "delay": 4}])");
    /// Fields of the test's enemy template.
    json enemy = json::object();
    int32_t moneyPerProduct = 5;
    bool gun = false;
};

class CombatTest : public GameTest {
protected:
    /// The test's enemy: a kinematic trigger capsule with a disabled agent and the enemy animator on its model.
    json EnemyTemplate(const json& fields) {
        json enemy = json::parse(R"({"name": "Enemy", "id": "enemy", "tag": "Enemy",
          "components": [
            {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
            {"type": "CapsuleCollider", "isTrigger": true, "center": [0, 0.9, 0], "radius": 0.45, "height": 1.8},
            {"type": "NavMeshAgent", "enabled": false},
            {"type": "Enemy", "_health": 50, "_moneyAmount": 10, "_fistDamage": 10, "_walkSpeed": 3.5,
             "_climbSpeed": 1.5, "_rotationSpeed": 8, "_model": "#model", "_capsuleCollider": "#enemy",
             "_meshRenderer": "#body", "_target": "#target", "_targetUpper": "#upper", "_animator": "#model",
             "_moneyPrefab": "templates/money_note.template.json", "_layerMask": 256}],
          "children": [{"name": "Model", "id": "model",
            "components": [{"type": "Animator", "controller": "controllers/enemy.controller.json"},
                           {"type": "EventHelper", "_enemy": "#enemy"}],
            "children": [{"name": "Body", "id": "body", "position": [0, 1, 0],
                          "components": [{"type": "MeshRenderer", "mesh": "Capsule"}]},
                         {"name": "Target", "id": "target", "position": [0, 0.9, 0]},
                         {"name": "Upper", "id": "upper", "position": [0, 1.4, 0]}]}]})");
        for (auto it = fields.begin(); it != fields.end(); ++it) enemy["components"][3][it.key()] = it.value();
        return enemy;
    }

    /// The standard level plus the second tower T1 at x = 40 (locked until entered) with spawners, tray, gun.
    json CombatLevelJson(LevelOptions o, const CombatOptions& c) {
        o.gameManager["_moneyPerProduct"] = c.moneyPerProduct;
        json level = LevelJson(o);
        json& managers = level["objects"][0]["components"];
        const std::string enemy =
            WriteFile("enemy" + std::to_string(++_enemies) + ".template.json", EnemyTemplate(c.enemy));
        for (json& m : managers) {
            if (m["type"] == "PhaseManager") {
                m["_activeState"] = {{"phases", c.active}};
                m["_deactiveState"] = {{"phases", c.deactive}};
            }
        }
        managers.push_back({{"type", "EnemyManager"}, {"_enemyTypes", {enemy}}});
        json t1 = json::parse(R"({"name": "T1", "id": "t1", "position": [40, 0, 0],
          "components": [{"type": "Tower", "_towerId": 1, "_playerStart": "#t1Start", "_mountedGunTray": "#t1Tray",
            "_leftSpawnersParent": "#t1Left", "_rightSpawnersParent": "#t1Right",
            "_leftSpawners": ["#t1L0", "#t1L1"], "_rightSpawners": ["#t1R0"]}],
          "children": [
            {"name": "PlayerStart", "id": "t1Start", "position": [0, 0, 0]},
            {"name": "LeftSpawners", "id": "t1Left", "position": [-6, 0, -6], "children": [
              {"name": "L0", "id": "t1L0", "position": [-2, 0, 0],
               "components": [{"type": "Spawner", "_isLeft": true, "_finishPoint": "#t1L0Finish"}],
               "children": [{"name": "Finish", "id": "t1L0Finish", "position": [0, 3, 0]}]},
              {"name": "L1", "id": "t1L1", "position": [2, 0, 0],
               "components": [{"type": "Spawner", "_isLeft": true, "_finishPoint": "#t1L1Finish"}],
               "children": [{"name": "Finish", "id": "t1L1Finish", "position": [0, 3, 0]}]}]},
            {"name": "RightSpawners", "id": "t1Right", "position": [6, 0, -6], "children": [
              {"name": "R0", "id": "t1R0",
               "components": [{"type": "Spawner", "_isLeft": false, "_finishPoint": "#t1R0Finish"}],
               "children": [{"name": "Finish", "id": "t1R0Finish", "position": [0, 3, 0]}]}]},
            {"name": "Tray", "id": "t1Tray", "template": "templates/gun_tray.template.json", "position": [0, 0, -3],
             "components": [{"type": "ProductCarrier", "_saveIndex": 11}]},
            {"name": "MoneyTray", "id": "t1Money", "template": "templates/money_tray.template.json",
             "position": [3, 0, -3], "components": [{"type": "ProductCarrier", "_saveIndex": 12}]}]})");
        t1["components"][0]["maxEnemy"] = c.maxEnemy;
        t1["components"][0]["_startTime"] = c.startTime;
        if (c.gun) {
            t1["children"].push_back(json::parse(R"({"name": "Gun", "template": "templates/mounted_gun.template.json",
              "position": [0, 0, -5], "components": [{"type": "MountedGun", "_productCarrier": "#t1Tray",
              "_moneyCarrier": "#t1Money"}]})"));
        }
        level["objects"][1]["children"].push_back(t1);
        return level;
    }

    /// Loads the combat level and steps its first frame.
    Scene& LoadCombat(const CombatOptions& c = CombatOptions(), LevelOptions o = LevelOptions()) {
        // Cases of one test share its store; each starts as a fresh installation.
        SecuredPrefs::DeleteAll();
        Scene& scene = Load(CombatLevelJson(std::move(o), c));
        Step();
        return scene;
    }

    Tower& T0() { return Get<Tower>("Level/T0"); }
    Tower& T1() { return Get<Tower>("Level/T1"); }
    Player& Hero() { return *GameManager::instance->player(); }
    EnemyManager& Enemies() { return *EnemyManager::instance; }
    PhaseManager& Phases() { return *PhaseManager::instance; }
    Level& TheLevel() { return Get<Level>("Level"); }

    /// An enemy made from the test's template at a point and put on a tower's list, as if it had climbed there.
    Enemy& EnemyAt(const Vector3& at, Tower& tower, bool onTop, bool isLeft = false) {
        // Any spawner makes the enemy; it is moved at once (the start tower of the level has none).
        Enemy* enemy = Enemies().GetRandomEnemy(T1().GetSpawnerOnLeft(0));
        if (!enemy) throw std::runtime_error("the test's enemy template made no enemy");
        enemy->transform().SetPosition(at);
        enemy->JoinTower(&tower, isLeft, onTop);
        return *enemy;
    }

    /// Gives the hero the trigger body of the game's hero, so the door and zone triggers meet him.
    void GiveHeroABody() {
        GameObject& hero = Hero().gameObject();
        Rigidbody& body = hero.AddComponent<Rigidbody>();
        body.isKinematic = true;
        body.useGravity = false;
        CapsuleCollider& capsule = hero.AddComponent<CapsuleCollider>();
        capsule.isTrigger = true;
        capsule.center = Vector3(0.0f, 0.9f, 0.0f);
        capsule.radius = 0.45f;
        capsule.height = 1.8f;
    }

    /// The living enemies climbing a tower or on its top.
    static int OnTower(const Tower& tower) {
        int count = 0;
        for (const auto* list : {&tower.EnemiesOnLeft(), &tower.EnemiesOnRight(), &tower.EnemiesOnTopList()}) {
            for (const auto& e : *list) count += e && !e->IsDeath() ? 1 : 0;
        }
        return count;
    }

    /// Steps until `seconds` of game time have passed (whole frames).
    void StepFor(float seconds, float dt = kFrame) {
        const int frames = static_cast<int>(std::ceil(seconds / dt - 1e-4f));
        Step(frames, dt);
    }

    int _enemies = 0;
};

}  // namespace ik::test
