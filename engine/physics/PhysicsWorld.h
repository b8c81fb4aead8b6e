#pragma once
// The physics of one scene, a scene system run at each fixed step:
//   1. rigid bodies move (velocity, gravity, forces, MovePosition), in the order they were enabled;
//   2. every collider's shape is placed from its transform;
//   3. trigger pairs are searched (a uniform grid, or all pairs for comparison); a shape is placed again
//      only when its transform or its own sizes changed, and when only a few colliders changed since the
//      last search, the pairs of the others are kept and only the changed ones are tested against all;
//   4. callbacks go out: every enter, then a stay for every pair that was already overlapping, then every
//      leave; each list in the order the colliders were enabled.
//
// A trigger pair is a trigger collider overlapping (or touching) another collider, where at least one of the
// two has a rigid body (a kinematic one counts); two colliders of the same body never pair. Each callback
// goes to every component of the collider's object, and also to every component of the body's object when the
// collider sits below its body. The other collider is passed along.
//
// A collider that is disabled, deactivated or destroyed (from the moment Destroy is called) leaves its pairs
// without a leave callback; enabled again while overlapping, it enters again. A pair whose overlap ends in
// any other way (moving apart, the trigger switch turned off, the body removed) gets its leave.
//
// Ray casts and overlap queries read the transforms as they stand at the call; triggers are hit too.
//
// Choices where the game asks nothing more precise:
//   - a stay first comes at the step after the enter; pairs found in one step are told in one batch, so a
//     collider made or switched on by a callback takes part from the next step;
//   - callbacks also reach components that are switched off (only those being destroyed are skipped), so a
//     component can switch itself on in answer to a contact;
//   - colliders do not push each other: there are no contacts between solid colliders, only trigger pairs;
//   - shapes are tested where they stand at each step, so a body fast enough to cross a thin trigger within
//     one fixed step can miss it.
#include <cstdint>
#include <limits>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/core/Maths.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/BroadPhaseGrid.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/WorldShape.h"
#include "engine/scene/SceneSystem.h"

namespace ik {

class Collider;
class Component;
class GameObject;
class Rigidbody;
class Scene;
class Transform;

/// Every layer in a ray-cast or overlap mask.
inline constexpr std::uint32_t kAllLayers = 0xffffffffu;

/// The physics of one scene.
class PhysicsWorld : public SceneSystem {
public:
    static constexpr FramePhase kPhases[] = {FramePhase::FixedPhysics};

    /// How the step searches trigger pairs.
    enum class PairSearch {
        Grid,     ///< the uniform grid (the normal way)
        AllPairs  ///< every pair of colliders (for comparison and checks)
    };

    /// Counts of the last step.
    struct StepStats {
        std::size_t colliders = 0;   ///< colliders that took part
        std::size_t examined = 0;    ///< pairs the search looked at
        std::size_t candidates = 0;  ///< pairs whose boxes overlapped and that could pair
        std::size_t pairs = 0;       ///< trigger pairs overlapping after the step
        std::size_t enters = 0;
        std::size_t stays = 0;
        std::size_t leaves = 0;
        float cellSize = 0.0f;     ///< grid cell size used (0 when testing all pairs)
        std::size_t cells = 0;     ///< occupied grid cells
        std::size_t entries = 0;   ///< (collider, cell) entries in the grid
        std::size_t large = 0;     ///< colliders too large for the grid, tested against all others
        bool hashedCells = false;  ///< the grid hashed its cells (colliders spread far apart)
        std::size_t placed = 0;    ///< shapes placed again (their transform or sizes changed)
        std::size_t changed = 0;   ///< colliders whose shape, switches or body changed since the last search
        bool keptPairs = false;    ///< only the changed colliders were searched; the others kept their pairs
    };

    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// Runs one fixed step of the scene's clock.
    void RunPhase(FramePhase phase, Scene& scene) override;
    /// One step of `deltaTime` seconds: bodies move, pairs are found, callbacks go out.
    void Simulate(float deltaTime);

    /// Gravity for bodies that use it (default 9.81 downwards).
    const Vector3& gravity() const { return _gravity; }
    void SetGravity(const Vector3& g) { _gravity = g; }
    /// The pair search in use.
    PairSearch pairSearch() const { return _pairSearch; }
    void SetPairSearch(PairSearch search) { _pairSearch = search; }
    /// Grid cell size; 0 (the default) picks one from the colliders' sizes at each step.
    float cellSize() const { return _cellSize; }
    void SetCellSize(float size) { _cellSize = size > 0.0f ? size : 0.0f; }

    /// The nearest collider on a layer of `layerMask` that the ray enters within maxDistance. A ray that
    /// starts inside a collider does not hit that one. `direction` need not be of unit length (zero hits
    /// nothing).
    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, std::uint32_t layerMask,
                 RaycastHit& hit);
    /// Every collider on a layer of `layerMask` that overlaps or touches the sphere, in the order they were
    /// enabled.
    std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, std::uint32_t layerMask = kAllLayers);

    /// The body a collider moves with: its object's, or the nearest ancestor's (active and enabled).
    Rigidbody* AttachedBody(const Collider& collider) const;

    /// Colliders and bodies currently enabled in this world.
    std::size_t colliderCount() const { return _colliderCount; }
    std::size_t bodyCount() const { return _bodyCount; }
    /// Trigger pairs overlapping after the last step.
    std::size_t pairCount() const { return _pairs.size(); }
    /// Counts of the last step.
    const StepStats& lastStep() const { return _stats; }

private:
    friend class Collider;
    friend class Rigidbody;

    // The grid's flags: every pair needs a trigger and a body between its two colliders.
    enum Flag : std::uint8_t {
        kLive = BroadPhaseGrid::kInclude,
        kTrigger = BroadPhaseGrid::kNeedA,
        kBody = BroadPhaseGrid::kNeedB
    };

    struct Proxy {
        Collider* collider = nullptr;  // null for a free slot
        std::uint32_t id = 0;          // registration number, never reused
        GameObject* owner = nullptr;
        const Transform* transform = nullptr;
        Rigidbody* ownBody = nullptr;  // a body on the collider's own object
        std::uint32_t layerBit = 0;
    };
    struct Placement;
    struct Pair {
        std::uint64_t key;   // lower id in the high half
        std::uint32_t a, b;  // slots of the lower and the higher id
    };
    enum class EventKind : std::uint8_t { Enter, Stay, Leave };
    struct Event {
        EventKind kind;
        std::uint32_t a, b;
        std::uint32_t idA, idB;
    };

    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void AddBody(Rigidbody& b);
    void RemoveBody(Rigidbody& b);

    void IntegrateBodies(float dt);
    /// Places every collider's shape and refreshes its flags, box, layer and body.
    void PlaceColliders();
    Rigidbody* BodyOf(const Proxy& p) const;
    /// BodyOf for a placed slot, walking up the hierarchy only after it or the set of bodies changed.
    Rigidbody* PlacedBodyOf(const Proxy& p, Placement& placement) const;
    float ChooseCellSize() const;
    /// Points the records of the object's registered colliders at a body on that object (or none).
    void SetOwnBody(GameObject& owner, Rigidbody* body);
    bool CanPair(std::uint32_t i, std::uint32_t j) const {
        const std::uint8_t fi = _flags[i];
        const std::uint8_t fj = _flags[j];
        const std::uint8_t both = fi | fj;
        return (both & kTrigger) && (both & kBody) && (_attached[i] != _attached[j] || !_attached[i]);
    }
    void FindPairs();
    /// Keeps the last search's pairs between unchanged colliders and tests each changed one against all.
    void FindPairsOfChanged();
    void TestPair(std::uint32_t i, std::uint32_t j);
    void BuildEvents();
    void Dispatch();
    bool StillValid(std::uint32_t slot, std::uint32_t id) const;
    void Send(EventKind kind, Collider& self, Rigidbody* body, Collider& other);

    Vector3 _gravity{0.0f, -9.81f, 0.0f};
    PairSearch _pairSearch = PairSearch::Grid;
    float _cellSize = 0.0f;

    std::vector<Proxy> _proxies;        // by slot
    std::vector<Bounds> _bounds;        // by slot, at the last placement
    std::vector<std::uint8_t> _flags;   // by slot, at the last placement
    std::vector<Rigidbody*> _attached;  // by slot: the attached body at the last placement
    std::vector<WorldShape> _shapes;    // by slot, at the last placement
    // What each slot's shape was placed from, to place it again only when that changes.
    struct Placement {
        std::uint64_t stamp = 0;  // the transform's change stamp
        Collider::ShapeParameters parameters{};
        bool valid = false;
        bool finite = false;
        // The body found up the hierarchy, while neither the transform's stamp nor the set of bodies moved.
        Rigidbody* inherited = nullptr;
        std::uint64_t inheritedStamp = 0;
        std::uint64_t inheritedEpoch = 0;
    };
    std::vector<Placement> _placements;  // by slot
    std::vector<std::uint8_t> _changed;  // by slot: shape, flags or body changed since the last pair search
    std::vector<std::uint32_t> _changedSlots;
    bool _pairsComplete = false;  // _pairs holds every overlapping pair of the last placement searched
    std::vector<std::uint32_t> _freeSlots;
    std::uint32_t _nextId = 1;
    std::size_t _colliderCount = 0;
    double _sizeSum = 0.0;  // sum of the colliders' (capped) largest extents at the last placement

    std::vector<Rigidbody*> _bodies;  // in the order enabled; null where removed
    std::unordered_map<const GameObject*, Rigidbody*> _bodyByObject;
    std::uint64_t _bodyEpoch = 1;  // moves whenever _bodyByObject changes
    std::size_t _bodyCount = 0;

    BroadPhaseGrid _grid;
    std::vector<Pair> _pairs;    // overlapping after the last step, by key
    std::vector<Pair> _found;    // this step's
    std::vector<Event> _events;  // this step's callbacks: enters, then stays, then leaves
    std::vector<Event> _stays;
    std::vector<Event> _leaves;
    bool _stepping = false;
    StepStats _stats;
};

}  // namespace ik
