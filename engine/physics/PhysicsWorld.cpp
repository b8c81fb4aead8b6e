/*
 * Keeps one record per registered collider in arrays that share a slot index, and turns overlaps
 * into enter, stay and leave callbacks. A step moves the bodies, places the shapes, finds the
 * pairs, merges them with the last step's into events and sends those; each stage reads what
 * earlier ones left, so their order matters. Slots are reused but ids are not, so pairs and events
 * carry both to notice a collider that has gone. Ray casts and sphere overlaps share the placement
 * stage, which is why change marks stay set until a pair search clears them.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/ShapeQueries.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace ik {

namespace {
// A collider's sizes compared bit for bit (a -0 or NaN size counts as a change).
using ParameterBits = std::array<std::uint32_t, sizeof(Collider::ShapeParameters) / sizeof(std::uint32_t)>;
}  // namespace

PhysicsWorld::PhysicsWorld(Scene&) {}

// Clears the back pointers, so that a collider that outlives the world does not call
// RemoveCollider on it from its own destructor.
PhysicsWorld::~PhysicsWorld() {
    for (Proxy& p : _proxies) {
        if (p.collider) p.collider->_world = nullptr;
    }
    for (Rigidbody* b : _bodies) {
        if (b) b->_world = nullptr;
    }
}

void PhysicsWorld::RunPhase(FramePhase phase, Scene& scene) {
    if (phase == FramePhase::FixedPhysics) Simulate(scene.time().fixedDeltaTime);
}

// ---- registration
// ------------------------------------------------------------------------------------------

void PhysicsWorld::AddCollider(Collider& c) {
    if (c._world) return;
    std::uint32_t slot = 0;
    // A freed slot is taken before the arrays grow. When they do grow, all seven gain an entry
    // together, because one slot number indexes each of them.
    if (!_freeSlots.empty()) {
        slot = _freeSlots.back();
        _freeSlots.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(_proxies.size());
        _proxies.emplace_back();
        _bounds.emplace_back();
        _flags.push_back(0);
        _attached.push_back(nullptr);
        _shapes.emplace_back();
        _placements.emplace_back();
        _changed.push_back(0);
    }
    Proxy& p = _proxies[slot];
    p = Proxy{};
    p.collider = &c;
    // Ids rise with each registration, so sorting by id gives the order of enabling even when
    // slots are reused. A collider switched off and on again gets a new id and counts as a new one
    // in the pair lists.
    p.id = _nextId++;
    p.owner = &c.gameObject();
    p.transform = &c.transform();
    if (auto it = _bodyByObject.find(p.owner); it != _bodyByObject.end()) p.ownBody = it->second;
    _flags[slot] = 0;  // takes part from the next placement on
    // A reused slot must not keep the old placement: with `valid` false, the next placement builds
    // the shape whatever the stamp says.
    _placements[slot] = Placement{};
    _changed[slot] = 1;
    c._world = this;
    c._slot = slot;
    ++_colliderCount;
}

void PhysicsWorld::RemoveCollider(Collider& c) {
    if (c._world != this) return;
    const std::uint32_t slot = c._slot;
    // This resets the id to 0, which no registered collider has because ids start at 1, so pairs
    // and events that name the old id stop matching.
    _proxies[slot] = Proxy{};
    _flags[slot] = 0;
    _attached[slot] = nullptr;
    _placements[slot] = Placement{};
    _changed[slot] = 1;
    _freeSlots.push_back(slot);
    c._world = nullptr;
    --_colliderCount;
    // Its pairs are dropped quietly at the next step: the slot no longer carries their id.
}

void PhysicsWorld::AddBody(Rigidbody& b) {
    if (b._world) return;
    b._world = this;
    b._slot = static_cast<std::uint32_t>(_bodies.size());
    _bodies.push_back(&b);
    ++_bodyCount;
    GameObject& owner = b.gameObject();
    // The first body enabled on an object becomes its entry. try_emplace leaves an existing entry
    // alone, so a second body is still integrated but colliders do not attach to it.
    if (_bodyByObject.try_emplace(&owner, &b).second) {
        ++_bodyEpoch;
        SetOwnBody(owner, &b);
    }
}

void PhysicsWorld::RemoveBody(Rigidbody& b) {
    if (b._world != this) return;
    // The entry is emptied, not erased, so the _slot of later bodies stays right; IntegrateBodies
    // closes the gaps when there are many.
    _bodies[b._slot] = nullptr;
    b._world = nullptr;
    --_bodyCount;
    GameObject& owner = b.gameObject();
    auto it = _bodyByObject.find(&owner);
    // A body that was not its object's entry changes no attachment, so the epoch stays and cached
    // lookups remain good.
    if (it == _bodyByObject.end() || it->second != &b) return;
    ++_bodyEpoch;
    // Another enabled body on the same object takes over, if there is one.
    Rigidbody* next = nullptr;
    for (const auto& c : owner.components()) {
        auto* other = dynamic_cast<Rigidbody*>(c.get());
        // The removed body cannot be picked again, because its _world was cleared above; that has
        // to happen before this search.
        if (other && other->_world == this) {
            next = other;
            break;
        }
    }
    if (next) {
        it->second = next;
    } else {
        _bodyByObject.erase(it);
    }
    SetOwnBody(owner, next);
}

void PhysicsWorld::SetOwnBody(GameObject& owner, Rigidbody* body) {
    for (const auto& c : owner.components()) {
        auto* collider = dynamic_cast<Collider*>(c.get());
        // _slot means something only while the collider is registered here. One that is enabled
        // later picks its body up in AddCollider.
        if (collider && collider->_world == this) _proxies[collider->_slot].ownBody = body;
    }
}

// The collider's own body comes first, then the nearest ancestor with an entry. A body marked for
// destruction is passed over in both places, so the search can go on to one higher up.
Rigidbody* PhysicsWorld::BodyOf(const Proxy& p) const {
    if (p.ownBody && !p.ownBody->IsMarkedForDestruction()) return p.ownBody;
    if (_bodyByObject.empty()) return nullptr;
    for (const Transform* t = p.owner->transform().parent(); t; t = t->parent()) {
        auto it = _bodyByObject.find(&t->gameObject());
        if (it != _bodyByObject.end() && !it->second->IsMarkedForDestruction()) return it->second;
    }
    return nullptr;
}

// A body once found stays the answer until it is marked for destruction, the collider's place in the hierarchy
// may have changed (its transform's stamp moved) or a body came or went; a marked body never comes back, so one
// skipped on the way up stays skipped.
Rigidbody* PhysicsWorld::PlacedBodyOf(const Proxy& p, Placement& placement) const {
    if (p.ownBody && !p.ownBody->IsMarkedForDestruction()) return p.ownBody;
    if (_bodyByObject.empty()) return nullptr;
    // A null answer is cached as well, so a collider with no body above it skips the walk too. A
    // new Placement has epoch 0 while _bodyEpoch starts at 1, so its first lookup does walk.
    if (placement.inheritedEpoch == _bodyEpoch && placement.inheritedStamp == placement.stamp &&
        !(placement.inherited && placement.inherited->IsMarkedForDestruction())) {
        return placement.inherited;
    }
    Rigidbody* found = BodyOf(p);
    placement.inherited = found;
    placement.inheritedStamp = placement.stamp;
    placement.inheritedEpoch = _bodyEpoch;
    return found;
}

Rigidbody* PhysicsWorld::AttachedBody(const Collider& collider) const {
    if (collider._world != this) return nullptr;
    return BodyOf(_proxies[collider._slot]);
}

// ---- the step
// ----------------------------------------------------------------------------------------------

void PhysicsWorld::Simulate(float deltaTime) {
    // A callback that calls Simulate gets no nested step, which would rebuild _events while
    // Dispatch is walking it.
    if (_stepping) return;
    _stepping = true;
    _stats = StepStats{};
    IntegrateBodies(deltaTime);
    PlaceColliders();
    FindPairs();
    BuildEvents();
    Dispatch();
    _stepping = false;
}

void PhysicsWorld::IntegrateBodies(float dt) {
    // Gaps are closed when there are more than 16 and they outnumber the live bodies: 40 entries
    // with 15 live have 25 holes and are compacted, 40 with 25 live are not. std::erase keeps the
    // order, but each _slot must then be rewritten because RemoveBody indexes by it.
    const std::size_t holes = _bodies.size() - _bodyCount;
    if (holes > 16 && holes > _bodyCount) {
        std::erase(_bodies, nullptr);
        for (std::size_t i = 0; i < _bodies.size(); ++i) _bodies[i]->_slot = static_cast<std::uint32_t>(i);
    }
    for (Rigidbody* b : _bodies) {
        if (b && !b->IsMarkedForDestruction()) b->Integrate(dt, _gravity);
    }
}

void PhysicsWorld::PlaceColliders() {
    constexpr float kSizeCap = 32.0f;  // ground planes and long walls should not make every cell huge
    std::size_t live = 0;
    double sizeSum = 0.0;
    constexpr std::size_t kAhead = 4;  // colliders and transforms live all over the heap: ask for them early
    for (std::size_t slot = 0; slot < _proxies.size(); ++slot) {
        if (slot + kAhead < _proxies.size()) {
            const Proxy& ahead = _proxies[slot + kAhead];
            __builtin_prefetch(ahead.collider);
            __builtin_prefetch(ahead.transform);
            __builtin_prefetch(ahead.owner);
        }
        Proxy& p = _proxies[slot];
        // The flags are cleared first and set again only at the end of the loop body, so each
        // early `continue` leaves the slot out of searches and queries. The old value shows
        // whether that is a change.
        const std::uint8_t before = _flags[slot];
        _flags[slot] = 0;
        if (!p.collider || p.collider->IsMarkedForDestruction()) {
            if (before) _changed[slot] = 1;
            continue;
        }
        // The shape is placed again only when the transform (or an ancestor) moved or the collider's sizes
        // changed; the stamp is read after the pose, which the placement brought up to date.
        Placement& placement = _placements[slot];
        const Collider::ShapeParameters parameters = p.collider->shapeParameters();
        // A plain float comparison would find a NaN size different from itself at each placement.
        // Its bits do match, so such a shape is not built again and again.
        if (!placement.valid || placement.stamp != p.transform->changeStamp() ||
            std::bit_cast<ParameterBits>(placement.parameters) != std::bit_cast<ParameterBits>(parameters)) {
            WorldShape& shape = _shapes[slot];
            shape = p.collider->ShapeFrom(*p.transform);
            const Bounds box = shape.ComputeBounds();
            placement.stamp = p.transform->changeStamp();
            placement.parameters = parameters;
            placement.valid = true;
            placement.finite = box.IsFinite();
            _bounds[slot] = box;
            _changed[slot] = 1;
            ++_stats.placed;
        }
        // A shape without a finite box keeps its placement but takes no part: its flags stay 0 and
        // its size is left out of the sum for the cell size.
        if (!placement.finite) {
            if (before) _changed[slot] = 1;
            continue;
        }
        const Bounds& box = _bounds[slot];
        const Vector3 size = box.max - box.min;
        sizeSum += std::min(std::max({size.x, size.y, size.z}), kSizeCap);
        Rigidbody* body = PlacedBodyOf(p, placement);
        if (_attached[slot] != body) _changed[slot] = 1;
        _attached[slot] = body;
        // The layer wraps at 32, so layer 33 shares a bit with layer 1. A new layer does not mark
        // the slot as changed, because pairs do not depend on layers; only the queries read this
        // bit.
        p.layerBit = 1u << (static_cast<unsigned>(p.owner->layer()) & 31u);
        _flags[slot] = static_cast<std::uint8_t>(kLive | (p.collider->isTrigger ? kTrigger : 0) | (body ? kBody : 0));
        if (_flags[slot] != before) _changed[slot] = 1;
        ++live;
    }
    _stats.colliders = live;
    _sizeSum = sizeSum;
}

float PhysicsWorld::ChooseCellSize() const {
    if (_cellSize > 0.0f) return _cellSize;
    // About twice the typical collider: most colliders then touch one to four cells.
    if (_stats.colliders == 0) return 1.0f;
    // Ten colliders with a size sum of 15 give 2 * 15 / 10 = 3. Since each size is capped at 32,
    // the average alone cannot go past 2 * 32 = 64, the upper limit.
    return std::clamp(static_cast<float>(2.0 * _sizeSum / static_cast<double>(_stats.colliders)), 0.25f, 64.0f);
}

void PhysicsWorld::TestPair(std::uint32_t i, std::uint32_t j) {
    ++_stats.candidates;
    if (!ShapesOverlap(_shapes[i], _shapes[j])) return;
    std::uint32_t a = i;
    std::uint32_t b = j;
    // Slot order says nothing about age once slots are reused, so the pair is ordered by id. Ids 7
    // and 3 give a key with 3 in the high half and 7 in the low half whichever way the search met
    // them, so the same pair has the same key at each step.
    if (_proxies[a].id > _proxies[b].id) std::swap(a, b);
    _found.push_back({(std::uint64_t{_proxies[a].id} << 32) | _proxies[b].id, a, b});
}

void PhysicsWorld::FindPairs() {
    _found.clear();
    const auto count = static_cast<std::uint32_t>(_proxies.size());
    _changedSlots.clear();
    for (std::uint32_t i = 0; i < count; ++i) {
        if (_changed[i]) _changedSlots.push_back(i);
    }
    _stats.changed = _changedSlots.size();
    // Few changes: testing them against everything costs less than a whole search.
    constexpr std::size_t kShareOfChanged = 8;
    // The short search needs a complete earlier result and at most one change for every eight live
    // colliders: with 100 live, 12 changed slots pass (96 <= 100) and 13 do not (104). Slots freed
    // since the last search count as changed too.
    if (_pairSearch == PairSearch::Grid && _pairsComplete &&
        _changedSlots.size() * kShareOfChanged <= std::max<std::size_t>(_stats.colliders, 1)) {
        FindPairsOfChanged();
    } else if (_pairSearch == PairSearch::AllPairs) {
        for (std::uint32_t i = 0; i < count; ++i) {
            if (!_flags[i]) continue;
            for (std::uint32_t j = i + 1; j < count; ++j) {
                if (!_flags[j]) continue;
                ++_stats.examined;
                if (!CanPair(i, j) || !_bounds[i].Intersects(_bounds[j])) continue;
                TestPair(i, j);
            }
        }
    } else {
        _stats.cellSize = ChooseCellSize();
        // The same stages as the all-pairs loop: the first callback counts a pair and asks
        // CanPair, the second runs the exact shape test.
        _grid.FindPairs(
            std::span<const Bounds>(_bounds), std::span<const std::uint8_t>(_flags), _stats.cellSize,
            [this](std::uint32_t i, std::uint32_t j) {
                ++_stats.examined;
                return CanPair(i, j);
            },
            [this](std::uint32_t i, std::uint32_t j) { TestPair(i, j); });
        _stats.cells = _grid.cellCount();
        _stats.entries = _grid.entryCount();
        _stats.large = _grid.largeCount();
        _stats.hashedCells = !_grid.lastWasDense();
    }
    // BuildEvents needs this order for its merge, and it also sets the order of the callbacks: by
    // lower id, then by higher id.
    std::sort(_found.begin(), _found.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });
    _stats.pairs = _found.size();
    // The marks are cleared here and not during placement, because a ray cast between steps also
    // places colliders, and what it marked must still reach the next search.
    for (std::uint32_t slot : _changedSlots) _changed[slot] = 0;
    _pairsComplete = true;
}

void PhysicsWorld::FindPairsOfChanged() {
    _stats.keptPairs = true;
    // A pair of two unchanged colliders overlaps as it did: same shapes, same switches, same bodies.
    for (const Pair& pair : _pairs) {
        // A pair with a changed side is dropped here and found again below if it still overlaps;
        // keeping it would list it twice.
        if (_changed[pair.a] || _changed[pair.b]) continue;
        if (_proxies[pair.a].id != static_cast<std::uint32_t>(pair.key >> 32) ||
            _proxies[pair.b].id != static_cast<std::uint32_t>(pair.key) || !(_flags[pair.a] & kLive) ||
            !(_flags[pair.b] & kLive))
            continue;
        _found.push_back(pair);
    }
    // Each changed collider against every other; two changed ones meet once, from the lower slot.
    const auto count = static_cast<std::uint32_t>(_proxies.size());
    for (std::uint32_t i : _changedSlots) {
        if (!(_flags[i] & kLive)) continue;
        for (std::uint32_t j = 0; j < count; ++j) {
            // With slots 2 and 5 changed, 2 tests 5 but 5 skips 2. An unchanged slot is tested
            // whether it lies below or above i, since it starts no search of its own.
            if (j == i || !(_flags[j] & kLive) || (_changed[j] && j < i)) continue;
            ++_stats.examined;
            if (!CanPair(i, j) || !_bounds[i].Intersects(_bounds[j])) continue;
            TestPair(std::min(i, j), std::max(i, j));
        }
    }
}

// With keys 1 and 2 in _pairs and 2 and 3 in _found, 1 leaves, 2 stays and 3 enters. The swap at
// the end makes this step's list the one the next step compares with.
void PhysicsWorld::BuildEvents() {
    // Both lists are sorted by key: one merge finds what began, what goes on and what ended.
    auto isLive = [this](std::uint32_t slot, std::uint32_t id) {
        // A collider whose box stopped being finite has no live flag either, so its pairs also end
        // without a leave.
        return _proxies[slot].id == id && (_flags[slot] & kLive);
    };
    auto eventOf = [](EventKind kind, const Pair& p) {
        return Event{kind, p.a, p.b, static_cast<std::uint32_t>(p.key >> 32), static_cast<std::uint32_t>(p.key)};
    };
    _events.clear();
    _stays.clear();
    _leaves.clear();
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < _pairs.size() || j < _found.size()) {
        if (j == _found.size() || (i < _pairs.size() && _pairs[i].key < _found[j].key)) {
            const Event e = eventOf(EventKind::Leave, _pairs[i++]);
            // A collider that was disabled or destroyed ends its pairs quietly.
            if (isLive(e.a, e.idA) && isLive(e.b, e.idB)) _leaves.push_back(e);
        } else if (i == _pairs.size() || _found[j].key < _pairs[i].key) {
            _events.push_back(eventOf(EventKind::Enter, _found[j++]));
        } else {
            _stays.push_back(eventOf(EventKind::Stay, _found[j++]));
            ++i;
        }
    }
    _stats.enters = _events.size();
    _stats.stays = _stays.size();
    _stats.leaves = _leaves.size();
    _events.insert(_events.end(), _stays.begin(), _stays.end());
    _events.insert(_events.end(), _leaves.begin(), _leaves.end());
    _pairs.swap(_found);
}

// The slot alone is not enough, as it may have been freed or given to a later collider since the
// event was built; the id shows that.
bool PhysicsWorld::StillValid(std::uint32_t slot, std::uint32_t id) const {
    if (slot >= _proxies.size()) return false;
    const Proxy& p = _proxies[slot];
    return p.id == id && p.collider && !p.collider->IsMarkedForDestruction();
}

void PhysicsWorld::Dispatch() {
    for (std::size_t k = 0; k < _events.size(); ++k) {
        const Event e = _events[k];
        // Checked just before sending, because callbacks of earlier events may have removed or
        // destroyed either collider. The side with the lower id is told first.
        if (!StillValid(e.a, e.idA) || !StillValid(e.b, e.idB)) continue;
        Collider* a = _proxies[e.a].collider;
        Collider* b = _proxies[e.b].collider;
        Rigidbody* bodyA = _attached[e.a];
        Rigidbody* bodyB = _attached[e.b];
        Send(e.kind, *a, bodyA, *b);
        // The first side's callbacks may have switched either collider off.
        if (!StillValid(e.a, e.idA) || !StillValid(e.b, e.idB)) continue;
        Send(e.kind, *b, bodyB, *a);
    }
}

void PhysicsWorld::Send(EventKind kind, Collider& self, Rigidbody* body, Collider& other) {
    auto deliver = [&](GameObject& object) {
        const auto& components = object.components();
        // Components added by these callbacks hear of the pair from the next step on.
        const std::size_t n = components.size();
        // The second bound ends the loop in time if a callback makes the component list shorter.
        for (std::size_t i = 0; i < n && i < components.size(); ++i) {
            Component* c = components[i].get();
            if (c->IsMarkedForDestruction()) continue;
            switch (kind) {
                case EventKind::Enter:
                    c->OnTriggerEnter(other);
                    break;
                case EventKind::Stay:
                    c->OnTriggerStay(other);
                    break;
                case EventKind::Leave:
                    c->OnTriggerExit(other);
                    break;
            }
        }
    };
    GameObject& object = self.gameObject();
    deliver(object);
    // A body on the collider's own object is skipped, or its components would be told twice. The
    // body must also still be registered here, since the callbacks above may have switched it off.
    if (body && &body->gameObject() != &object && body->_world == this && !body->IsMarkedForDestruction())
        deliver(body->gameObject());
}

// ---- queries
// -----------------------------------------------------------------------------------------------

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, std::uint32_t layerMask,
                           RaycastHit& hit) {
    const float length = Magnitude(direction);
    // Negated comparisons reject NaN as well. An infinite length would make the division give
    // zeros or NaN, while an infinite maxDistance is fine.
    if (!(length > 0.0f) || !std::isfinite(length) || !(maxDistance >= 0.0f)) return false;
    const Vector3 unit = direction / length;
    PlaceColliders();
    bool found = false;
    float best = maxDistance;
    std::uint32_t bestId = 0;
    for (std::size_t slot = 0; slot < _proxies.size(); ++slot) {
        if (!(_flags[slot] & kLive)) continue;
        const Proxy& p = _proxies[slot];
        if (!(p.layerBit & layerMask)) continue;
        // `best` starts at maxDistance and shrinks with each nearer hit, so boxes farther away
        // drop out before the exact test.
        if (!RayHitsBounds(_bounds[slot], origin, unit, best)) continue;
        float t = 0.0f;
        Vector3 normal{0.0f};
        if (!RaycastShape(_shapes[slot], origin, unit, best, t, normal)) continue;
        // At equal distance the lower id wins, so the answer does not depend on which slots were
        // reused. `found` matters for a first hit exactly at maxDistance: bestId is still 0 then,
        // and the tie rule alone would reject it.
        if (found && (t > best || (t == best && p.id > bestId))) continue;
        found = true;
        best = t;
        bestId = p.id;
        hit.collider = p.collider;
        hit.distance = t;
        hit.point = origin + unit * t;
        hit.normal = normal;
    }
    return found;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius, std::uint32_t layerMask) {
    PlaceColliders();
    const WorldShape probe = WorldShape::Sphere(center, radius);
    const Bounds probeBox = probe.ComputeBounds();
    std::vector<std::pair<std::uint32_t, Collider*>> found;
    for (std::size_t slot = 0; slot < _proxies.size(); ++slot) {
        if (!(_flags[slot] & kLive)) continue;
        const Proxy& p = _proxies[slot];
        if (!(p.layerBit & layerMask) || !probeBox.Intersects(_bounds[slot])) continue;
        if (ShapesOverlap(probe, _shapes[slot])) found.emplace_back(p.id, p.collider);
    }
    // Slot order can differ from the order of enabling, so the results are sorted by id. Ids are
    // distinct, so the pointers in the pairs do not decide the order.
    std::sort(found.begin(), found.end());
    std::vector<Collider*> out;
    out.reserve(found.size());
    for (const auto& f : found) out.push_back(f.second);
    return out;
}

}  // namespace ik
