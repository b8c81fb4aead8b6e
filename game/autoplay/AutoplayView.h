#pragma once
// What the autoplayer sees of a level, the way a player sees the screen: where the hero and the work places
// are and what they show (the packs on a tray, the ore in the cart, a price label), the HUD's read-outs and
// its price buttons, and where the tutorial's arrow points. It is read from the scene every few frames and
// never changes anything.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Maths.h"
#include "engine/scene/Object.h"
#include "game/autoplay/ComponentIndex.h"

namespace ik {

class AddHelper;
class Button;
class CanShootArea;
class Enemy;
class GameObject;
class InteractionArea;
class MountedGun;
class Producer;
class ProductCarrier;
class Scene;
class Stair;
class Tower;

/// One look at the level.
struct AutoplayView {
    /// The kinds of place the hero works at.
    enum class Kind {
        Spot,         ///< a shoot-down spot
        OreSite,      ///< where ore is dug
        Cart,         ///< an ore cart
        Machine,      ///< the bullet machine
        MachineTray,  ///< the machine's tray of bullet packs
        GunTray,      ///< the tray that feeds a mounted gun
        MoneyTray,    ///< the tray a gun's kills pay into
        Gun,          ///< a mounted gun's seat
        Stair,        ///< a staircase's foot
        Station,      ///< a helper station
        UpgradeArea,  ///< a pay area that opens an upgrade panel
    };

    /// A work place.
    struct Place {
        Kind kind = Kind::Spot;
        Ref<GameObject> object;
        /// Where to walk to use it.
        Vector3 position{0.0f};
        /// The tower it stands on (index into `towers`), or -1 on the ground.
        int tower = -1;
        /// Items on a tray or cart (bullets on a gun tray), and what it holds at most.
        int32_t stock = 0;
        int32_t capacity = 0;
        /// A staircase or station: what is still to pay; an upgrade area: the next level's price (-1 at the last).
        int32_t owed = 0;
        /// Shown in the level (closed stations, areas and staircases are not).
        bool shown = true;
        /// A cart at home that may be ridden; a gun nobody mans; a staircase not paid in full.
        bool available = true;
        /// A spot on the tower's left wall.
        bool left = false;
        /// An upgrade area: the place (index into `places`) it upgrades, or -1 for the hero's stack.
        int upgrades = -1;
    };

    /// A price button of an upgrade panel on the screen.
    struct PriceButton {
        /// Its middle, in screen pixels from the bottom-left corner.
        Vector2 screen{0.0f};
        /// The price it shows (0 for "Free"); none for "Max".
        std::optional<int32_t> price;
    };

    /// An enemy where the hero can see it.
    struct Foe {
        Vector3 position{0.0f};
        int tower = -1;
        bool onTop = false;
    };

    // ---- the hero
    bool heroShown = false;
    Vector3 hero{0.0f};
    /// Where the hero faces, along the ground.
    Vector3 heroForward{0.0f, 0.0f, 1.0f};
    /// The tower the hero stands on, or -1 on the ground.
    int heroTower = -1;
    bool dead = false;
    bool digging = false;
    bool riding = false;
    bool manning = false;
    bool shootingDown = false;
    bool climbing = false;
    int32_t carried = 0;
    int32_t carryRoom = 0;
    /// The hero's stack level's upgrade price, or -1 at the last level.
    int32_t stackUpgradePrice = -1;

    // ---- the HUD
    int32_t money = 0;
    int32_t iron = 0;
    std::vector<PriceButton> buttons;

    // ---- the tutorial's arrow
    bool arrowShown = false;
    /// Where it points, along the ground (unit length, or zero).
    Vector3 arrow{0.0f};

    // ---- the level
    /// Tower centres, on their tops.
    std::vector<Vector3> towers;
    std::vector<Place> places;
    std::vector<Foe> foes;

    /// The kinds of component a look reads, kept between looks.
    using Index = ComponentIndex<Tower, Button, CanShootArea, Producer, ProductCarrier, MountedGun, Stair, AddHelper,
                                 InteractionArea, Enemy>;

    /// Looks at the scene, with the lists of `index` (refreshed first when the scene changed).
    static AutoplayView See(Scene& scene, Index& index);
    /// Looks at the scene once.
    static AutoplayView See(Scene& scene);

    /// The first place of a kind, or null.
    const Place* First(Kind kind, int tower = -2) const;
    /// The tower a point stands on (by its height and the tower's diamond top), or -1.
    int TowerAt(const Vector3& p) const;
    /// The place the arrow points at: the one whose direction from the hero is closest to the arrow's,
    /// leaving out places the hero stands on; -1 when the arrow is hidden.
    int ArrowTarget() const;
};

}  // namespace ik
