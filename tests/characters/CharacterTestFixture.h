#pragma once
// Character tests run on the standard test level; this adds carriers with slots and product items.
#include <string>

#include "characters/Player.h"
#include "engine/scene/GameObject.h"
#include "game/GameManager.h"
#include "production/BulletPack.h"
#include "production/Money.h"
#include "production/ProductCarrier.h"
#include "tests/game/GameTestFixture.h"

namespace ik::test {

class CharacterTest : public GameTest {
protected:
    /// A carrier object with `slots` slot children and the given capacity; `extra` adds carrier fields.
    static json Carrier(const std::string& name, int slots, int capacity, Vector3 at, json extra = json::object()) {
        json points = json::array();
        json children = json::array();
        for (int i = 0; i < slots; ++i) {
            const std::string id = name + "Slot" + std::to_string(i);
            points.push_back("#" + id);
            children.push_back({{"name", "Slot" + std::to_string(i)},
                                {"id", id},
                                {"position", {0.0f, 0.3f * static_cast<float>(i), 0.0f}}});
        }
        json carrier = {{"type", "ProductCarrier"}, {"_upgrades", {capacity}}, {"_cartPoints", points}};
        for (auto it = extra.begin(); it != extra.end(); ++it) carrier[it.key()] = it.value();
        return {{"name", name},
                {"tag", "Tray"},
                {"position", {at.x, at.y, at.z}},
                {"components", json::array({carrier, {{"type", "SphereCollider"}, {"isTrigger", true}}})},
                {"children", children}};
    }

    /// Loads the standard level with extra objects and runs its first two frames (the hero has started).
    /// Character tests drive the hero themselves, so the level has no input manager.
    Player& StartWith(json objects, LevelOptions o = {}) {
        o.inputManager = false;
        json level = LevelJson(o);
        for (auto& object : objects) level["objects"].push_back(object);
        Load(level);
        Step(2);
        return *GameManager::instance->player();
    }

    /// A helper template file: the hero's controller, a stack of `capacity`, no navigation agent.
    std::string HelperTemplate(float checkInterval = 0.5f, int capacity = 4) {
        json helper = json::parse(R"({
          "name": "Worker", "id": "worker", "tag": "Helper",
          "components": [
            {"type": "Animator", "controller": "controllers/hero.controller.json"},
            {"type": "Helper", "_model": "#workerModel", "_rightHand": "#workerHand", "_pickaxeModel": "#workerPickaxe",
             "_maxSpeed": 6, "_walkSpeed": 3, "_rotationSpeed": 10, "_animator": "#worker",
             "_stackParent": "#workerStack", "_stackDistanceBetweenProducts": 0.3, "emoji": "#workerEmoji"}],
          "children": [
            {"name": "Model", "id": "workerModel", "children": [
              {"name": "Hand", "id": "workerHand", "children": [{"name": "Pickaxe", "id": "workerPickaxe"}]}]},
            {"name": "Stack", "id": "workerStack", "position": [0, 1, -0.5]},
            {"name": "Emoji", "id": "workerEmoji", "position": [0, 2.5, 0]}]})");
        helper["components"][1]["_checkInterval"] = checkInterval;
        helper["components"][1]["_stackUpgrades"] = {capacity};
        helper["components"][1]["_stackUpgradePrices"] = {0};
        return WriteFile("worker" + std::to_string(++_helperTemplates) + ".template.json", helper);
    }

    /// A new product item lying at a place.
    template <class Kind = BulletPack>
    Product& Item(const Vector3& at) {
        GameObject& object = _scene->CreateObject("Item" + std::to_string(++_items));
        object.transform().SetPosition(at);
        return object.AddComponent<Kind>();
    }

    /// Puts `count` new items onto a carrier.
    template <class Kind = BulletPack>
    void Fill(ProductCarrier& carrier, int count) {
        for (int i = 0; i < count; ++i)
            carrier.GiveProduct(&Item<Kind>(carrier.transform().position()), false, true, 0.0f);
    }

    int _items = 0;
    int _helperTemplates = 0;
};

}  // namespace ik::test
