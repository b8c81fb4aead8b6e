/*
 * Builds one snapshot of the running level and answers simple geometric questions about it. See
 * reads the scene in a fixed order: the tower tops come first, because TowerAt searches them for
 * the hero, the places and the foes gathered afterwards. Carriers are read before upgrade areas,
 * which refer to them by their index in `places`. Money, iron and prices are parsed from the
 * displayed text, so they are what the labels say. ArrowTarget and First then work on the finished
 * snapshot alone.
 */
#include "game/autoplay/AutoplayView.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "characters/Player.h"
#include "combat/CanShootArea.h"
#include "combat/Enemy.h"
#include "combat/MountedGun.h"
#include "combat/Tower.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GameManager.h"
#include "game/Level.h"
#include "game/TutorialManager.h"
#include "game/UIManager.h"
#include "production/AddHelper.h"
#include "production/InteractionArea.h"
#include "production/Producer.h"
#include "production/ProductCarrier.h"
#include "production/Stair.h"

namespace ik {
namespace {

// A tower top is a square turned 45°: a point is on it when its |x| + |z| from the centre is within this, and
// it is no more than this far below the top.
constexpr float kTowerDiamond = 17.5f;
constexpr float kTopBelow = 1.5f;
// A tower's top stands this far above the tower object when it has no start point to tell.
constexpr float kDefaultTopHeight = 8.0f;
// An upgrade area belongs to the carrier nearest to it within this distance.
constexpr float kAreaToCarrier = 6.0f;
// Places closer than this to the hero are where he stands, not where the arrow points.
constexpr float kUnderFoot = 1.5f;
// A place on the hero's own tower this close to the arrow's line (about 25 degrees) is the one it means.
constexpr float kSameTowerCos = 0.9f;

/// A number as the HUD writes it: digits after an optional "$".
std::optional<int32_t> ReadNumber(const std::string& text) {
    // Skips leading "$" and spaces, so "$250" and "$ 250" both give 250.
    std::size_t from = 0;
    while (from < text.size() && (text[from] == '$' || text[from] == ' ')) ++from;
    int32_t value = 0;
    const char* begin = text.data() + from;
    const char* end = text.data() + text.size();
    // from_chars stops at the first character that is not a digit, so trailing text is ignored:
    // "12 left" gives 12. Empty text, text without a leading number and a value too big for
    // int32_t all set ec and give nullopt.
    auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || ptr == begin) return std::nullopt;
    return value;
}

// A missing or unreadable label counts as 0, so the caller can't tell it from a real zero.
int32_t ReadText(const Text* text) {
    if (!text) return 0;
    return ReadNumber(text->text()).value_or(0);
}

// With a model, the model's state decides, so an active owner whose model is switched off counts
// as not shown.
bool Shown(const Transform* model, const GameObject& owner) {
    return model ? model->gameObject().activeInHierarchy() : owner.activeInHierarchy();
}

Vector3 Flat(const Vector3& v) { return Vector3(v.x, 0.0f, v.z); }

}  // namespace

int AutoplayView::TowerAt(const Vector3& p) const {
    for (std::size_t i = 0; i < towers.size(); ++i) {
        const Vector3& c = towers[i];
        // There is a lower bound only: a point at any height above the top still counts. With the
        // centre at (0, 8, 0), the point (10, 7, 7) is on the tower, since 7 >= 6.5 and 10 + 7 <=
        // 17.5, while (10, 7, 8) sums to 18 and is off. Where diamonds overlap, the first tower in
        // the list wins.
        if (p.y < c.y - kTopBelow) continue;
        if (std::abs(p.x - c.x) + std::abs(p.z - c.z) <= kTowerDiamond) return static_cast<int>(i);
    }
    return -1;
}

// A tower of -2 matches every place, while -1 matches only places on no tower. The pointer goes
// into `places`, so it is valid only while that vector is left unchanged.
const AutoplayView::Place* AutoplayView::First(Kind kind, int tower) const {
    for (const Place& p : places) {
        if (p.kind == kind && (tower == -2 || p.tower == tower)) return &p;
    }
    return nullptr;
}

int AutoplayView::ArrowTarget() const {
    // `arrow` has unit length or is zero, so the 0.5 test just separates the two.
    if (!arrowShown || !heroShown || Magnitude(arrow) < 0.5f) return -1;
    // The arrow points across the hero's own tower first: a place on another tower that lies on the same
    // line (a gun of a tower far behind the machine) is taken only when nothing on this tower is in that
    // direction.
    auto pick = [this](bool sameTower, float& bestCos) {
        int best = -1;
        for (std::size_t i = 0; i < places.size(); ++i) {
            const Place& p = places[i];
            if (!p.shown || (sameTower && p.tower != heroTower)) continue;
            const Vector3 to = Flat(p.position - hero);
            if (Magnitude(to) < kUnderFoot) continue;
            // Both vectors are flat and of unit length, so the dot product is the cosine of the
            // angle between them: 1 is straight ahead, -1 straight behind. The strict comparison
            // below keeps the earlier place on a tie.
            const float c = Dot(Normalized(to), arrow);
            if (c > bestCos) {
                bestCos = c;
                best = static_cast<int>(i);
            }
        }
        return best;
    };
    // Below any cosine, so even a place straight behind the arrow can be picked when nothing
    // better exists.
    float bestCos = -2.0f;
    if (heroTower >= 0) {
        const int onThisTower = pick(true, bestCos);
        if (onThisTower >= 0 && bestCos > kSameTowerCos) return onThisTower;
        // pick only accepts a cosine above the one passed in. If the best place on this tower
        // scored 0.7 and the others 0.6, the second pass would find nothing without this reset.
        bestCos = -2.0f;
    }
    return pick(false, bestCos);
}

AutoplayView AutoplayView::See(Scene& scene) {
    Index index;
    return See(scene, index);
}

AutoplayView AutoplayView::See(Scene& scene, Index& index) {
    AutoplayView v;
    // Must come before any list is read, as everything below takes its components from the index.
    index.Refresh(scene);
    // What FindObjectsOfType<T>() gives: the components of a kind that are switched on, in creation order.
    auto active = [&index]<class T>(std::vector<T*>& out) -> std::vector<T*>& {
        // Returns the caller's own vector, so the call can stand in a range-for and the list stays
        // usable after the loop.
        out.clear();
        for (T* c : index.template All<T>())
            if (c->isActiveAndEnabled()) out.push_back(c);
        return out;
    };

    std::vector<Tower*> towers;
    for (Tower* tower : active(towers)) {
        // Only the height is taken from the start point; x and z stay those of the tower object,
        // which TowerAt treats as the diamond's centre.
        Vector3 top = tower->transform().position() + Vector3(0.0f, kDefaultTopHeight, 0.0f);
        if (Transform* start = tower->GetPlayerStart()) top.y = start->position().y;
        v.towers.push_back(top);
    }

    GameManager* game = GameManager::instance.Get();
    Player* hero = game ? game->player() : nullptr;
    // Without an active hero the fields keep their defaults, including -1 for heroTower and
    // stackUpgradePrice.
    if (hero && hero->gameObject().activeInHierarchy()) {
        v.heroShown = true;
        v.hero = hero->transform().position();
        v.heroTower = v.TowerAt(v.hero);
        const Vector3 facing = Flat(hero->GetModel()->forward());
        // A model facing almost straight up or down has no usable ground direction, and
        // normalizing it would divide by nearly zero, so the default forward stays.
        if (Magnitude(facing) > 1e-3f) v.heroForward = Normalized(facing);
        v.dead = hero->isDeath();
        v.digging = hero->isDigging;
        v.riding = hero->isRidingCart;
        v.manning = hero->isUsingMountedGun;
        v.shootingDown = hero->IsDownShoot();
        v.climbing = hero->IsClimbingStairs();
        v.carried = hero->GetCurrentStackCount();
        v.carryRoom = hero->GetAvailableStockCount();
        v.stackUpgradePrice = hero->CanUpgradeStack() ? hero->GetUpgradePrice() : -1;
    }

    if (UIManager* ui = UIManager::instance.Get()) {
        v.money = ReadText(ui->moneyText());
        v.iron = ReadText(ui->ironText());
    }
    std::vector<ik::Button*> buttons;
    for (ik::Button* button : active(buttons)) {
        if (!button->isActiveAndEnabled() || !button->interactable()) continue;
        Canvas* canvas = button->GetComponentInParent<Canvas>();
        RectTransform* rect = button->GetComponent<RectTransform>();
        Text* label = button->GetComponentInChildren<Text>();
        // The rectangle's corners are used below as screen pixels without any camera projection,
        // which fits only an overlay canvas.
        if (!canvas || canvas->renderMode() != CanvasRenderMode::ScreenSpaceOverlay || !rect || !label) continue;
        PriceButton seen;
        const std::string& text = label->text();
        // "Free" becomes price 0, while "Max" leaves the price empty but still lists the button.
        // The autoplayer taps only buttons that have a price it can afford.
        if (text == "Free") {
            seen.price = 0;
        } else if (text != "Max") {
            seen.price = ReadNumber(text);
            if (!seen.price) continue;  // not a price button
        }
        const std::array<Vector3, 4> corners = rect->GetWorldCorners();
        // Corners 0 and 2 are diagonal, so their average is the middle: (100, 40) and (300, 120)
        // give (200, 80).
        seen.screen = Vector2((corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f);
        v.buttons.push_back(seen);
    }

    if (TutorialManager* tutorial = TutorialManager::instance.Get()) {
        GameObject* arrow = tutorial->indicator();
        if (arrow && arrow->activeInHierarchy()) {
            v.arrowShown = true;
            const Vector3 forward = Flat(arrow->transform().forward());
            // An arrow pointing almost straight down becomes zero while arrowShown stays true;
            // ArrowTarget then returns -1.
            v.arrow = Magnitude(forward) > 1e-3f ? Normalized(forward) : Vector3(0.0f);
        }
    }

    // Fills in the tower from the position, so the position must be final before a place is passed
    // in.
    auto add = [&v](Place place) {
        place.tower = v.TowerAt(place.position);
        v.places.push_back(place);
    };
    std::vector<CanShootArea*> spots;
    for (CanShootArea* spot : active(spots)) {
        if (!spot->gameObject().CompareTag("CanShoot")) continue;
        Place p{Kind::Spot, Ref<GameObject>(&spot->gameObject()), spot->transform().position()};
        p.left = spot->isLeft;
        add(p);
    }
    std::vector<Producer*> producers;
    for (Producer* producer : active(producers)) {
        GameObject& object = producer->gameObject();
        if (object.CompareTag("IronOre")) add({Kind::OreSite, Ref<GameObject>(&object), object.transform().position()});
        if (object.CompareTag("BulletMachine")) {
            add({Kind::Machine, Ref<GameObject>(&object), object.transform().position()});
        }
    }
    std::vector<ProductCarrier*> carriers;
    active(carriers);
    // Maps each carrier to its index in `places`. It stays -1 for carriers with neither tag, and
    // the upgrade areas below skip those.
    std::vector<int> carrierPlace(carriers.size(), -1);
    for (std::size_t i = 0; i < carriers.size(); ++i) {
        ProductCarrier* carrier = carriers[i];
        GameObject& object = carrier->gameObject();
        Place p{Kind::Cart, Ref<GameObject>(&object), object.transform().position()};
        p.stock = carrier->GetCurrentStock();
        p.capacity = carrier->GetMaxStock();
        if (object.CompareTag("Cart")) {
            p.available = carrier->CanUse() && !carrier->GetUser();
        } else if (object.CompareTag("Tray")) {
            // The money tray test goes first, so a carrier that passes both tests is a money tray.
            p.kind = carrier->IsMoneyTray()       ? Kind::MoneyTray
                     : carrier->IsDeliveryPoint() ? Kind::GunTray
                                                  : Kind::MachineTray;
            // Converts the limit from packs to bullets, the unit of the tray's stock, so that the
            // two can be compared directly.
            if (p.kind == Kind::GunTray) p.capacity *= ProductCarrier::kBulletsPerPack;
        } else {
            continue;
        }
        // The size before the push is the index the new place will get, so this has to run before
        // add.
        carrierPlace[i] = static_cast<int>(v.places.size());
        add(p);
    }
    std::vector<MountedGun*> guns;
    for (MountedGun* gun : active(guns)) {
        Transform* seat = gun->GetUsePoint();
        Place p{Kind::Gun, Ref<GameObject>(&gun->gameObject()), (seat ? *seat : gun->transform()).position()};
        p.available = !gun->user;
        add(p);
    }
    // Takes switched-off staircases too and marks them as not shown. The autoplayer reads a hidden
    // staircase or station as a sign that the tutorial is still running, so leaving them out would
    // break that test.
    for (Stair* stair : index.All<Stair>()) {
        Place p{Kind::Stair, Ref<GameObject>(&stair->gameObject()), stair->transform().position()};
        // What remains after part payments: a price of 50 with 20 paid leaves 30.
        p.owed = stair->price() - stair->purchase().paid;
        p.shown = stair->gameObject().activeInHierarchy();
        p.available = !stair->purchase().isUnlocked;
        add(p);
    }
    for (AddHelper* station : index.All<AddHelper>()) {
        Place p{Kind::Station, Ref<GameObject>(&station->gameObject()), station->transform().position()};
        p.owed = station->price() - station->purchase().paid;
        p.shown = station->gameObject().activeInHierarchy() && Shown(station->GetModel(), station->gameObject());
        add(p);
    }
    Level* level = game ? game->CurrentLevel() : nullptr;
    for (InteractionArea* area : index.All<InteractionArea>()) {
        Place p{Kind::UpgradeArea, Ref<GameObject>(&area->gameObject()), area->transform().position()};
        p.shown = area->gameObject().activeInHierarchy() && Shown(area->GetModel(), area->gameObject());
        bool heroArea = false;
        if (level) {
            for (const Ref<InteractionArea>& mine : level->GetPlayerUpgrades())
                heroArea = heroArea || mine.Get() == area;
        }
        if (heroArea) {
            // `upgrades` stays at -1 here, which is what marks the area as the hero's.
            p.owed = v.stackUpgradePrice;
        } else {
            float nearest = kAreaToCarrier;
            for (std::size_t i = 0; i < carriers.size(); ++i) {
                if (carrierPlace[i] < 0) continue;
                // Measured along the ground, so a height difference between area and carrier
                // doesn't count.
                const float d = Distance(Flat(carriers[i]->transform().position()), Flat(p.position));
                // The limit shrinks with each match: carriers at 5 and then 3 take it from 6 to 5
                // to 3, and the last one wins. One at exactly 6 is not taken. Index and price are
                // set together so that they describe the same carrier.
                if (d < nearest) {
                    nearest = d;
                    p.upgrades = carrierPlace[i];
                    p.owed = carriers[i]->CanUpgrade() ? carriers[i]->GetUpgradePrice() : -1;
                }
            }
            // No carrier is in reach. Keeping the area would make it look like the hero's, since
            // -1 means his stack.
            if (p.upgrades < 0) continue;
        }
        add(p);
    }

    std::vector<Enemy*> enemies;
    for (Enemy* enemy : active(enemies)) {
        if (enemy->IsDeath()) continue;
        Foe f;
        f.position = enemy->transform().position();
        f.tower = v.TowerAt(f.position);
        // Foes off the tops stay in the list with onTop false; the autoplayer's search for a foe
        // to fight skips them.
        f.onTop = f.tower >= 0;
        v.foes.push_back(f);
    }
    return v;
}

}  // namespace ik
