#pragma once
// A fixture for game tests: a fresh saved-progress store per test, every component type registered, scenes
// loaded from JSON text, and a small level (manager object, level, start tower, camera, joystick) whose parts
// a test can leave out or override.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/graphics/Screen.h"
#include "engine/input/Input.h"
#include "engine/scene/Asset.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneLoader.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/LevelComponents.h"

namespace ik::test {

using nlohmann::json;

/// Registers every component type a level uses (the executable's own list).
inline void RegisterEverything() { RegisterLevelComponents(); }

class GameTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        char pattern[] = "/tmp/ironkeep-game-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        _folder = pattern;
        Assets::TrustFolder(_folder.string());  // the test's templates are named by absolute path
        _previousPrefs = PlayerPrefs::SetDefault(PlayerPrefs::Open(_folder / "prefs"));
        RegisterEverything();
        Input::Reset();
        Screen::SetSize(1280, 720);
    }

    void TearDown() override {
        _scene.reset();
        PlayerPrefs::SetDefault(_previousPrefs);
        std::error_code ec;
        std::filesystem::remove_all(_folder, ec);
    }

    /// A file in this test's own folder (templates written by a test).
    std::string WriteFile(const std::string& name, const json& content) {
        const std::filesystem::path file = _folder / name;
        std::ofstream(file) << content.dump(2);
        return file.string();
    }

    /// Loads a scene ({"objects": [...]}) into a fresh scene; the test fails when it does not load.
    Scene& Load(const json& sceneJson) {
        _scene.reset();
        _scene = std::make_unique<Scene>("test");
        LoadResult result = SceneLoader::LoadScene(sceneJson, "test.scene.json", *_scene);
        EXPECT_TRUE(result.ok()) << (result.errors.empty() ? "" : result.errors.front());
        return *_scene;
    }

    /// Steps whole frames.
    void Step(int frames = 1, float dt = kFrame) {
        for (int i = 0; i < frames; ++i) _scene->Step(dt);
    }

    /// The component of type T on the object at `path`.
    template <class T>
    T& Get(std::string_view path) {
        GameObject* object = _scene->Find(path);
        if (!object) throw std::runtime_error("no object at " + std::string(path));
        T* component = object->GetComponent<T>();
        if (!component) throw std::runtime_error("no such component on " + std::string(path));
        return *component;
    }

    /// A hero template with the parts the character code uses; `player` overrides fields of Player.
    static json HeroTemplate(const json& player = json::object()) {
        json hero = json::parse(R"({
          "name": "Hero", "id": "hero", "tag": "Player",
          "components": [
            {"type": "Animator", "controller": "controllers/hero.controller.json"},
            {"type": "Player", "_model": "#model", "_rightHand": "#hand", "_pickaxeModel": "#pickaxe",
             "_gunModel": "#gun", "_toolDuration": 0.2, "_maxSpeed": 6, "_walkSpeed": 3.5, "_rotationSpeed": 10,
             "_animator": "#hero", "_stackUpgrades": [4, 6, 8], "_stackUpgradePrices": [0, 50, 120],
             "_stackParent": "#stack", "_stackDistanceBetweenProducts": 0.5, "maxText": "#max",
             "_healthBar": "#bar", "_healthBarFill": "#fill", "_healthBarDuration": 1.5,
             "_bulletParent": "#muzzle", "_downBulletParent": "#downMuzzle", "_releaseAngle": 60,
             "_bulletPrefab": "templates/hero_bullet.template.json", "_bulletDamage": 25, "_bulletSpeed": 30,
             "_acceleration": 8}
          ],
          "children": [
            {"name": "Model", "id": "model", "children": [
              {"name": "Hand", "id": "hand", "position": [0.35, 1.0, 0.2], "children": [
                {"name": "Gun", "id": "gun"}, {"name": "Pickaxe", "id": "pickaxe"}]}]},
            {"name": "Stack", "id": "stack", "position": [0, 1, -0.5]},
            {"name": "MaxHolder", "children": [{"name": "Max", "id": "max", "active": false}]},
            {"name": "Bar", "id": "bar", "position": [0, 2.5, 0],
             "components": [{"type": "Canvas", "renderMode": "WorldSpace"}],
             "children": [{"name": "Fill", "id": "fill", "components": [{"type": "Image", "fillAmount": 1}]}]},
            {"name": "Muzzle", "id": "muzzle", "position": [0.3, 1.2, 0.6]},
            {"name": "DownMuzzle", "id": "downMuzzle", "position": [0.3, 1.2, 0.6]}
          ]})");
        for (auto it = player.begin(); it != player.end(); ++it) hero["components"][1][it.key()] = it.value();
        return hero;
    }

    /// What the standard level holds; a test switches parts off or changes them.
    struct LevelOptions {
        bool canStartPlayer = true;
        bool inputManager = true;
        bool cameraManager = true;
        bool phaseManager = true;
        bool tutorialManager = true;
        bool uiManager = true;
        bool camera = true;
        json player = json::object();
        json gameManager = json::object();
        json tutorialSteps = json::array();
        int playerUpgradeAreas = 0;
        float followSpeed = 5.0f;
        Vector3 start{0.0f, 0.0f, 0.0f};
        float startYaw = 0.0f;
    };

    /// The standard level: the manager object first, then the level with its start tower, a camera behind
    /// and above the start point, and the HUD with the joystick.
    json LevelJson(const LevelOptions& o) {
        // Templates are cached by path: every level gets its own file.
        const std::string hero =
            WriteFile("hero" + std::to_string(++_levels) + ".template.json", HeroTemplate(o.player));
        json game = {{"type", "GameManager"},
                     {"_playerPrefab", hero},
                     {"canStartPlayer", o.canStartPlayer},
                     {"_moneyPerProduct", 5},
                     {"_ironPerProduct", 1}};
        for (auto it = o.gameManager.begin(); it != o.gameManager.end(); ++it) game[it.key()] = it.value();
        json managers = json::array();
        managers.push_back(game);
        managers.push_back({{"type", "LevelManager"}, {"startLevel", "#level"}});
        if (o.phaseManager) managers.push_back({{"type", "PhaseManager"}});
        if (o.inputManager) managers.push_back({{"type", "InputManager"}, {"_dynamicJoystick", "#joystick"}});
        if (o.cameraManager) managers.push_back({{"type", "CameraManager"}, {"_followSpeed", o.followSpeed}});
        if (o.tutorialManager) managers.push_back({{"type", "TutorialManager"}, {"_tutorials", o.tutorialSteps}});
        if (o.uiManager) {
            managers.push_back(json::parse(R"({"type": "UIManager", "_moneyText": "#money", "_ironText": "#iron",
                "_fail": "#fail", "_joystick": "#joystick", "_playerUpgradeButtonText": "#playerPrice"})"));
        }

        json level = json::parse(R"({"name": "Level", "id": "level",
            "components": [{"type": "Level", "startTower": "#tower", "_playerUpgrades": []}],
            "children": [{"name": "T0", "id": "tower", "components": [{"type": "Tower", "_playerStart": "#start"}],
                          "children": [{"name": "PlayerStart", "id": "start"}]}]})");
        level["children"][0]["children"][0]["position"] = {o.start.x, o.start.y, o.start.z};
        level["children"][0]["children"][0]["rotation"] = {0.0f, o.startYaw, 0.0f};
        for (int i = 0; i < o.playerUpgradeAreas; ++i) {
            const std::string name = "Upgrade" + std::to_string(i);
            level["children"].push_back(
                {{"name", name}, {"id", name}, {"components", json::array({{{"type", "InteractionArea"}}})}});
            level["components"][0]["_playerUpgrades"].push_back("#" + name);
        }

        json objects = json::array();
        objects.push_back({{"name", "Managers"}, {"components", managers}});
        objects.push_back(level);
        if (o.camera) {
            json camera = json::parse(R"({"name": "Main Camera", "tag": "MainCamera", "rotation": [50, 0, 0],
                                          "components": [{"type": "Camera"}]})");
            camera["position"] = {o.start.x, o.start.y + 12.0f, o.start.z - 10.0f};
            objects.push_back(camera);
        }
        objects.push_back(json::parse(R"({"name": "HUD", "components": [{"type": "Canvas"}], "children": [
            {"name": "Joystick", "id": "joystick", "components": [{"type": "OnScreenJoystick"}]},
            {"name": "Money", "id": "money", "components": [{"type": "Text"}]},
            {"name": "Iron", "id": "iron", "components": [{"type": "Text"}]},
            {"name": "PlayerPrice", "id": "playerPrice", "components": [{"type": "Text"}]},
            {"name": "Fail", "id": "fail", "active": false}]})"));
        return {{"objects", objects}};
    }

    std::filesystem::path _folder;
    std::shared_ptr<PlayerPrefs> _previousPrefs;
    std::unique_ptr<Scene> _scene;
    int _levels = 0;
};

}  // namespace ik::test
