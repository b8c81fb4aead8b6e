#pragma once
// Production tests run on the standard test level with the hero; this adds product templates, ore sites,
// bullet machines and carts, and lets a test list the level's carts.
#include <string>

#include "foundation/SecuredPrefs.h"
#include "production/Producer.h"
#include "tests/characters/CharacterTestFixture.h"

namespace ik::test {

class ProductionTest : public CharacterTest {
protected:
    /// A template file of one product kind ("Iron", "BulletPack", "Money").
    std::string ProductTemplate(const std::string& kind, float speed = 5.0f) {
        return WriteFile(kind + std::to_string(++_templates) + ".template.json",
                         {{"name", kind}, {"components", json::array({{{"type", kind}, {"_speed", speed}}})}});
    }

    /// A producer object with its carrier as a sibling named `name` + "Carrier".
    json Site(const std::string& name, const std::string& tag, float perProduct, const std::string& prefab,
              Vector3 at) {
        json site = {{"name", name},
                     {"id", name},
                     {"tag", tag},
                     {"position", {at.x, at.y, at.z}},
                     {"components", json::array({{{"type", "Producer"},
                                                  {"_timeForPerProduct", perProduct},
                                                  {"_productCarrier", "#" + name + "Carrier"},
                                                  {"_productPrefabs", {prefab}},
                                                  {"_model", "#" + name + "Model"},
                                                  {"_bulletMachineenterPoint", "#" + name + "Mouth"}},
                                                 {{"type", "SphereCollider"}, {"isTrigger", true}}})},
                     {"children", json::array({{{"name", "Model"}, {"id", name + "Model"}},
                                               {{"name", "Mouth"}, {"id", name + "Mouth"}, {"position", {0, 1, 0}}}})}};
        return site;
    }

    /// A carrier json with the id its producer refers to.
    static json CarrierFor(const std::string& site, int slots, int capacity, Vector3 at, json extra = json::object()) {
        json carrier = Carrier(site + "Carrier", slots, capacity, at, std::move(extra));
        carrier["id"] = site + "Carrier";
        return carrier;
    }

    /// Loads the standard level with extra objects and the given carts, and runs two frames.
    Player& Begin(json objects, LevelOptions o = {}, json carts = json::array()) {
        o.inputManager = false;
        json level = LevelJson(o);
        level["objects"][1]["components"][0]["_carts"] = carts;
        for (auto& object : objects) level["objects"].push_back(object);
        Load(level);
        Step(2);
        return *GameManager::instance->player();
    }

    /// Steps frames for `seconds` of game time.
    void Seconds(float seconds, float dt = kFrame) { Step(static_cast<int>(std::lround(seconds / dt)), dt); }

    int IronHeld() const { return GameManager::instance->GetCurrentIron(); }

    int _templates = 0;
};

}  // namespace ik::test
