#include "game/autoplay/Autoplayer.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/nav/NavMeshPath.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/Level.h"
#include "game/LevelManager.h"

namespace ik {
namespace {

using Kind = AutoplayView::Kind;
using Place = AutoplayView::Place;

// The arrow must point at the same place this long before the robot goes there (it turns smoothly).
constexpr double kArrowSettle = 0.3;
// Most seconds a job may take before the robot gives it up and looks again.
constexpr double kJobTimeout = 45.0;
constexpr double kSpotTimeout = 120.0;
// Seconds the robot mans a gun once the tutorial is over, before it looks at the level again.
constexpr double kGunWatch = 25.0;
// Seconds in a pay zone or at a tray before the robot gives up on it.
constexpr double kStandTimeout = 15.0;
// The hero counts as stuck when the stick pushes and he moves less than this in kStuckTime.
constexpr float kStuckDistance = 0.1f;
constexpr double kStuckTime = 1.0;
constexpr double kNudgeTime = 0.5;
// Seconds between two taps, so a panel can answer the first.
constexpr double kTapInterval = 1.0;
// A cart taken while the hero is this close to it is being boarded by him.
constexpr float kBoarding = 3.0f;
// The hero shoots enemies on the top within 6 units: the robot walks this close.
constexpr float kFightDistance = 4.0f;
// An enemy on the top closer than this is a threat the hero turns to fight during the tutorial.
constexpr float kThreat = 6.0f;
// Standing this close to a gun's seat this long without sitting down, the hero steps back and comes again.
constexpr float kAtSeat = 0.5f;
constexpr double kSeatWait = 1.0;
// The way keeps this far from a shoot-down spot's middle, going round it this far in from the wall.
constexpr float kSpotBerth = 2.2f;
constexpr float kSpotDetour = 3.6f;
// A corner of the path this close counts as reached.
constexpr float kCornerReached = 0.35f;

Vector3 Flat(const Vector3& v) { return Vector3(v.x, 0.0f, v.z); }

Vector2 StickTowards(const Vector3& from, const Vector3& to) {
    const Vector3 d = Flat(to - from);
    const float length = Magnitude(d);
    if (length < 1e-4f) return Vector2(0.0f);
    return Vector2(d.x / length, d.z / length);
}

NavMeshSurface* Surface() {
    LevelManager* levels = LevelManager::instance.Get();
    return levels ? levels->navMeshSurface.Get() : nullptr;
}

/// The distance of point p from the segment a-b.
float SegmentDistance(const Vector3& p, const Vector3& a, const Vector3& b) {
    const Vector3 ab = b - a;
    const float length2 = Dot(ab, ab);
    const float t = length2 > 1e-8f ? std::clamp(Dot(p - a, ab) / length2, 0.0f, 1.0f) : 0.0f;
    return Distance(p, a + ab * t);
}

/// The nearest enemy on a tower's top to the hero, or null.
const AutoplayView::Foe* NearestFoe(const AutoplayView& v, int tower) {
    const AutoplayView::Foe* best = nullptr;
    float bestDistance = INFINITY;
    for (const AutoplayView::Foe& f : v.foes) {
        if (!f.onTop || f.tower != tower || tower < 0) continue;
        const float d = Distance(f.position, v.hero);
        if (d < bestDistance) {
            bestDistance = d;
            best = &f;
        }
    }
    return best;
}

/// The nearest place of a kind to a point (on `tower` when it is 0 or more), or null.
const Place* Nearest(const AutoplayView& v, Kind kind, const Vector3& from, int tower = -2, bool shownOnly = true) {
    const Place* best = nullptr;
    float bestDistance = INFINITY;
    for (const Place& p : v.places) {
        if (p.kind != kind || (shownOnly && !p.shown) || (tower != -2 && p.tower != tower)) continue;
        const float d = Distance(p.position, from);
        if (d < bestDistance) {
            bestDistance = d;
            best = &p;
        }
    }
    return best;
}

}  // namespace

std::string_view Autoplayer::JobName(Job job) {
    switch (job) {
        case Job::None:
            return "none";
        case Job::StandOnSpot:
            return "stand on the spot";
        case Job::Dig:
            return "dig";
        case Job::RideCart:
            return "ride the cart";
        case Job::CollectPacks:
            return "collect packs";
        case Job::DeliverPacks:
            return "deliver packs";
        case Job::ManGun:
            return "man the gun";
        case Job::CollectMoney:
            return "collect money";
        case Job::BuyUpgrade:
            return "buy an upgrade";
        case Job::PayStation:
            return "pay a station";
        case Job::PayStair:
            return "pay a staircase";
        case Job::Fight:
            return "fight";
    }
    return "?";
}

// ---- the input --------------------------------------------------------------------------------------------

void Autoplayer::Feed(Scene& scene, float deltaTime) {
    const double now = scene.time().time;
    _now = now;
    if (now + 1e-9 >= _nextLook) {
        _nextLook = now + kLookInterval;
        const AutoplayView view = AutoplayView::See(scene, _index);
        _seenMoney = view.money;
        _seenIron = view.iron;
        Vector2 axes(0.0f);
        if (view.heroShown && !view.dead) {
            if (view.arrowShown) _tutorial = true;
            bool over = false;
            if (_job != Job::None) {
                axes = Work(view, now, over);
                if (over) {
                    if (journal) {
                        journal(fmt::format("{:.2f} {} over (hero at {:.1f} {:.1f} {:.1f}, carrying {})", now,
                                            JobName(_job), view.hero.x, view.hero.y, view.hero.z, view.carried));
                    }
                    _job = Job::None;
                }
            }
            if (_job == Job::None) {
                Choose(view, now);
                over = false;
                if (_job != Job::None) axes = Work(view, now, over);
                if (over) _job = Job::None;
            }
        }
        if (axes != _axes || _tapAt) {
            InputScript::Line line;
            line.t = now + static_cast<double>(deltaTime) * scene.time().timeScale;
            if (axes != _axes) line.axes = axes;
            if (_tapAt) line.tap = InputScript::ScreenToReference(*_tapAt);
            _axes = axes;
            _tapAt.reset();
            _script.Append(std::move(line));
        }
    }
    _script.Feed(scene, deltaTime);
}

void Autoplayer::Tap(const Vector2& screen) {
    _tapAt = screen;
    ++_taps;
}

// ---- choosing ---------------------------------------------------------------------------------------------

void Autoplayer::Start(Job job, const Place* at, double now) {
    _job = at || job == Job::Fight ? job : Job::None;
    if (journal && at) {
        GameObject* object = at->object.Get();
        journal(fmt::format("{:.2f} {} at {} (${}, iron {})", now, JobName(_job), object ? object->name : "?",
                            _seenMoney, _seenIron));
    } else if (journal && _job == Job::Fight) {
        journal(fmt::format("{:.2f} {} (${}, iron {})", now, JobName(_job), _seenMoney, _seenIron));
    }
    _at = at ? at->object : Ref<GameObject>();
    _jobStarted = now;
    _begun = false;
    _watch = 0;
    _stuckSince = -1.0;
}

const Place* Autoplayer::At(const AutoplayView& v) const {
    GameObject* object = _at.Get();
    if (!object) return nullptr;
    for (const Place& p : v.places) {
        if (p.object.Get() == object) return &p;
    }
    return nullptr;
}

bool Autoplayer::TutorialRunning(const AutoplayView& v) const {
    // While the tutorial runs the helper stations and the staircase it opens at its end are hidden; its
    // arrow says what comes next.
    if (!_tutorial) return false;
    for (const Place& p : v.places) {
        if ((p.kind == Kind::Station || p.kind == Kind::Stair) && !p.shown) return true;
    }
    return false;
}

void Autoplayer::Choose(const AutoplayView& v, double now) {
    // On a cart the ride goes on to the machine, whatever comes next.
    if (v.riding) {
        Start(Job::RideCart, Nearest(v, Kind::Cart, v.hero, -2, false), now);
        _begun = true;
        return;
    }
    if (!TutorialRunning(v)) {
        ChooseIdle(v, now);
        return;
    }
    // An enemy on the top close by punches the hero, and a hero on a shoot-down spot shoots only down the
    // wall: he steps off to fight it, and the arrow brings him back.
    if (const AutoplayView::Foe* foe = NearestFoe(v, v.heroTower); foe && Distance(foe->position, v.hero) < kThreat) {
        Start(Job::Fight, nullptr, now);
        _fightTower = v.heroTower;
        return;
    }

    const int target = v.ArrowTarget();
    GameObject* pointedAt = target >= 0 ? v.places[static_cast<std::size_t>(target)].object.Get() : nullptr;
    if (pointedAt != _arrowAt.Get()) {
        _arrowAt = pointedAt;
        _arrowSince = now;
    }
    if (!pointedAt || now - _arrowSince < kArrowSettle) return;
    const Place& p = v.places[static_cast<std::size_t>(target)];
    const Place* cart = Nearest(v, Kind::Cart, v.hero, p.tower);
    const Place* moneyTray = Nearest(v, Kind::MoneyTray, p.position, p.tower);
    switch (p.kind) {
        case Kind::Spot:
            Start(Job::StandOnSpot, &p, now);
            break;
        case Kind::OreSite:
            Start(Job::Dig, &p, now);
            break;
        case Kind::Cart:
            Start(Job::RideCart, &p, now);
            break;
        case Kind::Machine:
            // The machine is reached on the cart: ride a cart with ore, or fill one first.
            if (cart && cart->stock > 0) {
                Start(Job::RideCart, cart, now);
            } else {
                Start(Job::Dig, Nearest(v, Kind::OreSite, v.hero, p.tower), now);
            }
            break;
        case Kind::MachineTray:
            Start(Job::CollectPacks, &p, now);
            break;
        case Kind::GunTray:
            if (v.carried > 0) {
                Start(Job::DeliverPacks, &p, now);
            } else {
                Start(Job::CollectPacks, Nearest(v, Kind::MachineTray, v.hero, p.tower), now);
            }
            break;
        case Kind::Gun:
            Start(Job::ManGun, &p, now);
            break;
        case Kind::UpgradeArea:
            if (p.owed > v.money && moneyTray && moneyTray->stock > 0) {
                Start(Job::CollectMoney, moneyTray, now);
            } else {
                Start(Job::BuyUpgrade, &p, now);
            }
            break;
        case Kind::MoneyTray:
            Start(Job::CollectMoney, &p, now);
            break;
        case Kind::Station:
            Start(Job::PayStation, &p, now);
            break;
        case Kind::Stair:
            Start(Job::PayStair, &p, now);
            break;
    }
}

bool Autoplayer::ChooseIdle(const AutoplayView& v, double now) {
    // Home is the tower of the first ore site; the work places there are the ones the robot uses.
    const Place* ore = v.First(Kind::OreSite);
    const int home = ore ? ore->tower : v.heroTower;
    const Place* cart = Nearest(v, Kind::Cart, ore ? ore->position : v.hero, home);
    const Place* gunTray = Nearest(v, Kind::GunTray, v.hero, home);
    const Place* machineTray = Nearest(v, Kind::MachineTray, v.hero, home);
    const Place* moneyTray = Nearest(v, Kind::MoneyTray, v.hero, home);
    const Place* gun = Nearest(v, Kind::Gun, v.hero, home);

    const Place* stair = nullptr;
    for (const Place& p : v.places) {
        if (p.kind == Kind::Stair && p.shown && p.available) {
            stair = &p;
            break;
        }
    }

    // Enemies on the home tower's top hunt the hero and stun the helpers: they go first.
    if (NearestFoe(v, home)) {
        Start(Job::Fight, nullptr, now);
        _fightTower = home;
        return true;
    }
    if (v.carried > 0 && gunTray && gunTray->stock < gunTray->capacity) {
        Start(Job::DeliverPacks, gunTray, now);
        return true;
    }
    if (moneyTray && moneyTray->stock >= 2) {
        Start(Job::CollectMoney, moneyTray, now);
        return true;
    }
    // Money: the cheapest open station first (while staircases remain, only the cheapest of all), then upgrades.
    const Place* station = nullptr;
    for (const Place& p : v.places) {
        if (p.kind == Kind::Station && p.shown && (!station || p.owed < station->owed)) station = &p;
    }
    // While staircases remain one helper is enough: the cheapest, the digger, keeps the cart full for them;
    // the others would spend the iron on bullets.
    const bool hireNow = !stair || _helpersHired == 0;
    if (station && station->owed <= v.money && hireNow) {
        Start(Job::PayStation, station, now);
        return true;
    }
    const Place* upgrade = nullptr;
    for (const Place& p : v.places) {
        if (p.kind != Kind::UpgradeArea || !p.shown || p.owed < 0 || p.owed > v.money) continue;
        // While staircases remain only the cart's capacity helps (more iron per trip).
        const bool forCart = p.upgrades >= 0 && v.places[static_cast<std::size_t>(p.upgrades)].kind == Kind::Cart;
        if (stair && !forCart) continue;
        if (station && !stair && v.money < station->owed + p.owed) continue;  // save for the next helper
        if (station && stair && _helpersHired == 0 && v.money < station->owed + p.owed) continue;
        if (!upgrade || p.owed < upgrade->owed) upgrade = &p;
    }
    if (upgrade) {
        Start(Job::BuyUpgrade, upgrade, now);
        return true;
    }
    // Iron: a staircase takes the iron held, which is the ore in the carts; pay when the cart is full.
    if (stair && v.iron > 0 && cart && (v.iron >= stair->owed || cart->stock >= cart->capacity)) {
        Start(Job::PayStair, stair, now);
        return true;
    }
    if (stair && cart && cart->stock < cart->capacity && ore) {
        Start(Job::Dig, ore, now);
        return true;
    }
    // Bullets for the gun.
    if (gunTray && gunTray->stock * 2 < gunTray->capacity) {
        if (machineTray && machineTray->stock > 0) {
            Start(Job::CollectPacks, machineTray, now);
        } else if (cart && cart->stock > 0 && cart->available) {
            Start(Job::RideCart, cart, now);
        } else if (ore && cart && cart->stock < cart->capacity) {
            Start(Job::Dig, ore, now);
        }
        return _job != Job::None;
    }
    if (gun && gun->available && gunTray && gunTray->stock > 0) {
        Start(Job::ManGun, gun, now);
        return true;
    }
    if (ore && cart && cart->stock < cart->capacity) {
        Start(Job::Dig, ore, now);
        return true;
    }
    return false;
}

// ---- working ----------------------------------------------------------------------------------------------

Vector2 Autoplayer::Work(const AutoplayView& v, double now, bool& over) {
    const double timeout = _job == Job::StandOnSpot ? kSpotTimeout : kJobTimeout;
    if (now - _jobStarted > timeout) {
        over = true;
        return Vector2(0.0f);
    }
    if (_job == Job::Fight) {
        // Close enough, the hero's gun shoots by itself.
        const AutoplayView::Foe* foe = NearestFoe(v, _fightTower);
        if (!foe || (TutorialRunning(v) && Distance(foe->position, v.hero) > kThreat * 2.0f)) {
            over = true;
            return Vector2(0.0f);
        }
        return Steer(v, foe->position, kFightDistance);
    }
    const Place* p = At(v);
    if (!p) {
        // A station that goes away has hired its helper.
        if (_job == Job::PayStation) ++_helpersHired;
        over = true;
        return Vector2(0.0f);
    }
    // Leaving a seat or the ore site takes pulling the stick back, away from where the hero faces.
    if ((v.manning && _job != Job::ManGun) || (v.digging && _job != Job::Dig)) {
        return Vector2(-v.heroForward.x, -v.heroForward.z);
    }
    const double standing = now - _jobStarted;
    switch (_job) {
        case Job::None:
        case Job::Fight:
            break;  // a fight is steered above
        case Job::StandOnSpot:
            if (const AutoplayView::Foe* foe = NearestFoe(v, v.heroTower);
                foe && Distance(foe->position, v.hero) < kThreat) {
                over = true;
                return Vector2(0.0f);
            }
            if (!v.shootingDown) {
                if (_begun && v.arrowShown) over = true;
                return Steer(v, p->position, 0.0f);
            }
            if (!_begun) {
                _begun = true;
                _watch = static_cast<int32_t>(now * 10.0);
            }
            // The arrow comes back when the spot's enemies are down.
            if (v.arrowShown && now * 10.0 - _watch > 5.0) over = true;
            return Vector2(0.0f);
        case Job::Dig:
            if (v.digging) {
                _begun = true;
                return Vector2(0.0f);
            }
            if (_begun) {
                over = true;
                return Vector2(0.0f);
            }
            if (const Place* cart = Nearest(v, Kind::Cart, p->position, p->tower);
                cart && cart->stock >= cart->capacity) {
                over = true;
                return Vector2(0.0f);
            }
            return Steer(v, p->position, 0.0f);
        case Job::RideCart:
            if (v.riding) {
                _begun = true;
                const Place* machine = Nearest(v, Kind::Machine, v.hero, v.heroTower);
                if (!machine) {
                    over = true;
                    return Vector2(0.0f);
                }
                return Steer(v, machine->position, 0.0f);
            }
            if (_begun) {
                over = true;
                return Vector2(0.0f);
            }
            if (!p->available && Distance(Flat(p->position), Flat(v.hero)) < kBoarding) {
                // Taken by the hero himself: he is stepping onto it.
                return Vector2(0.0f);
            }
            if (!p->available || p->stock <= 0) {
                over = true;
                return Vector2(0.0f);
            }
            return Steer(v, p->position, 0.0f);
        case Job::CollectPacks: {
            if (v.carryRoom <= 0 || (v.carried > 0 && p->stock == 0) || standing > kStandTimeout) {
                over = true;
                return Vector2(0.0f);
            }
            return Steer(v, p->position, 0.3f);
        }
        case Job::DeliverPacks:
            if (v.carried == 0 || p->stock >= p->capacity || standing > kStandTimeout) {
                over = true;
                return Vector2(0.0f);
            }
            return Steer(v, p->position, 0.3f);
        case Job::ManGun:
            if (v.manning) {
                if (!_begun) {
                    _begun = true;
                    _watch = static_cast<int32_t>(now * 10.0);
                }
                const double seated = now - _watch / 10.0;
                const Place* tray = Nearest(v, Kind::GunTray, v.hero, v.heroTower);
                if (v.arrowShown) {
                    // During the tutorial the arrow comes back when the gun's enemies are down.
                    over = seated > 0.5;
                } else if (!TutorialRunning(v)) {
                    over = seated > kGunWatch || (tray && tray->stock == 0);
                }
                return Vector2(0.0f);
            }
            if (_begun || !p->available || standing > kStandTimeout) {
                over = true;
                return Vector2(0.0f);
            }
            // At the seat without sitting down (the hero came in shooting): step back and come in again.
            if (Distance(Flat(p->position), Flat(v.hero)) < kAtSeat) {
                if (_seatedSince < 0.0) _seatedSince = now;
                if (now - _seatedSince > kSeatWait) {
                    _seatedSince = -1.0;
                    if (GameObject* gun = p->object.Get()) {
                        const Vector3 back = Flat(p->position - gun->transform().position());
                        if (Magnitude(back) > 1e-3f) {
                            const Vector3 d = Normalized(back);
                            _nudge = Vector2(d.x, d.z);
                            _nudgeUntil = now + kNudgeTime;
                            return _nudge;
                        }
                    }
                }
            } else {
                _seatedSince = -1.0;
            }
            return Steer(v, p->position, 0.0f);
        case Job::CollectMoney:
            if (p->stock == 0 || standing > kStandTimeout) {
                over = true;
                return Vector2(0.0f);
            }
            return Steer(v, p->position, 0.3f);
        case Job::BuyUpgrade: {
            if (!_begun) {
                _begun = true;
                _watch = p->owed;
            }
            if (p->owed != _watch || !p->shown || standing > kStandTimeout) {
                over = true;
                return Vector2(0.0f);
            }
            const Vector2 stick = Steer(v, p->position, 0.4f);
            if (stick != Vector2(0.0f)) return stick;
            // Standing still fills the ring and opens the panel; its price button buys.
            for (const AutoplayView::PriceButton& button : v.buttons) {
                if (button.price && *button.price <= v.money && now >= _nextTap) {
                    _nextTap = now + kTapInterval;
                    Tap(button.screen);
                    break;
                }
            }
            return Vector2(0.0f);
        }
        case Job::PayStation:
        case Job::PayStair: {
            // Done when the price label counts down (helpers spend iron and kills bring money meanwhile, so
            // the HUD's counters do not tell).
            const int32_t held = _job == Job::PayStation ? v.money : v.iron;
            if (!_begun) {
                _begun = true;
                _watch = p->owed;
            }
            if (p->owed < _watch || !p->shown || (_job == Job::PayStair && !p->available) || held == 0 ||
                standing > kStandTimeout * 2.0) {
                over = true;
                return Vector2(0.0f);
            }
            return Steer(v, p->position, 0.3f);
        }
    }
    over = true;
    return Vector2(0.0f);
}

Vector2 Autoplayer::Steer(const AutoplayView& v, const Vector3& goal, float arrive) {
    if (_nudgeUntil > _now) return _nudge;
    const Vector3 flatTo = Flat(goal - v.hero);
    if (arrive > 0.0f && Magnitude(flatTo) <= arrive) {
        _stuckSince = -1.0;
        return Vector2(0.0f);
    }
    Vector3 next = goal;
    NavMeshSurface* surface = Surface();
    NavMeshPath path;
    if (surface && surface->CalculatePath(v.hero, goal, path) && path.corners.size() >= 2) {
        // The first corner not yet reached; past the end of a partial path (a solid work place, a trigger on
        // it) the stick pushes straight on towards the goal.
        next = path.corners.back();
        for (std::size_t i = 1; i < path.corners.size(); ++i) {
            if (Distance(Flat(path.corners[i]), Flat(v.hero)) > kCornerReached) {
                next = path.corners[i];
                break;
            }
        }
        if (Distance(Flat(next), Flat(v.hero)) <= kCornerReached) next = goal;
    }
    // A shoot-down spot on the way would take the hero out of what he does (he drops his packs, leaves the
    // cart): the way goes round it on the tower's side, unless the spot is where he goes.
    for (const Place& spot : v.places) {
        if (spot.kind != Kind::Spot || spot.tower < 0 || Distance(Flat(goal), Flat(spot.position)) < kSpotBerth) {
            continue;
        }
        if (SegmentDistance(Flat(spot.position), Flat(v.hero), Flat(next)) >= kSpotBerth) continue;
        const Vector3 inward = Flat(v.towers[static_cast<std::size_t>(spot.tower)] - spot.position);
        if (Magnitude(inward) < 1e-3f) continue;
        const Vector3 round = spot.position + Normalized(inward) * kSpotDetour;
        if (Distance(Flat(round), Flat(v.hero)) > kCornerReached) next = round;
        break;
    }
    const Vector2 stick = StickTowards(v.hero, next);
    // Pressed against something that the path does not know (another character, a cart): step aside a moment,
    // to either side in turn.
    if (_stuckSince < 0.0 || Distance(Flat(v.hero), Flat(_lastAt)) > kStuckDistance) {
        _lastAt = v.hero;
        _stuckSince = _now;
    } else if (_now - _stuckSince > kStuckTime) {
        _nudgeSide = -_nudgeSide;
        _nudge = Vector2(-stick.y, stick.x) * _nudgeSide;
        _nudgeUntil = _now + kNudgeTime;
        _stuckSince = -1.0;
        return _nudge;
    }
    return stick;
}

}  // namespace ik
