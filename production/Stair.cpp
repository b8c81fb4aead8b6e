/*
 * Turns iron into built steps and keeps the result between games. The trigger callbacks call
 * PurchaseStairs, which starts the PayIn routine; that books the payment in _purchase and saves
 * it, and after a wait UpdateStairs opens the steps. A step's obstacle marks whether it is built,
 * while _purchase holds what was paid, so the steps can be worked out again from the record. Load
 * does this at the start, without delays. The authoring methods near the end leave _purchase
 * alone.
 */
#include "production/Stair.h"

#include <algorithm>

#include "characters/LevelInPlay.h"
#include "characters/Player.h"
#include "combat/Tower.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/SecuredPrefs.h"
#include "foundation/SoundEffects.h"
#include "gamecore/Economy.h"
#include "production/ProductCarrier.h"
#include "production/StairSingle.h"

namespace ik {
namespace {

// The steps of one payment open this long after it, one after another at this interval.
constexpr double kOpenDelay = 0.5;
constexpr float kStepInterval = 0.1f;
constexpr float kStepOpenTime = 0.1f;
// Same length as kOpenDelay, so the label and ring reach their new values about when the steps
// begin to open.
constexpr float kLabelTime = 0.5f;

// A step's obstacle and mesh: those its StairSingle names, else the ones on its object.
NavMeshObstacle* ObstacleOf(const Transform& step) {
    if (StairSingle* single = step.gameObject().GetComponent<StairSingle>()) return single->GetNavMeshObstacle();
    return step.gameObject().GetComponent<NavMeshObstacle>();
}

MeshRenderer* MeshOf(const Transform& step) {
    if (StairSingle* single = step.gameObject().GetComponent<StairSingle>()) return single->GetMeshRenderer();
    return step.gameObject().GetComponent<MeshRenderer>();
}

// An unbuilt step keeps its obstacle switched on.
bool IsBlocking(const Transform& step) {
    NavMeshObstacle* obstacle = ObstacleOf(step);
    return obstacle && obstacle->enabled();
}

Player* HeroOf(Collider& other) {
    GameObject& object = other.gameObject();
    if (!object.CompareTag("Player")) return nullptr;
    if (Player* hero = object.GetComponent<Player>()) return hero;
    return object.GetComponentInParent<Player>();
}

// Takes Refs because the staircase may be destroyed during the wait. All booking happens before
// that wait, which PurchaseStairs relies on when it compares the paid amounts.
Routine PayIn(Ref<Stair> stair, Ref<Player> player) {
    Stair* s = stair.Get();
    if (!s) co_return;
    if (s->purchase().isUnlocked) {
        if (Player* hero = player.Get(); hero && !hero->IsClimbingStairs()) hero->OnClimbStairsStart();
        co_return;
    }
    Economy* game = Economy::Current();
    if (!game) co_return;
    // A record already past the price owes nothing; asking for a negative amount would hand iron out.
    const int32_t owed = s->price() - s->purchase().paid;
    if (owed < 1) co_return;
    const int32_t amount = game->RequestIron(owed);
    if (amount < 1) co_return;
    const int32_t perItem = game->GetIronPerProduct();
    // Iron becomes whole ore items with the remainder dropped: 25 iron at 10 per item removes 2.
    // Without a positive rate, one item goes per unit.
    s->DestroyIronsOnCarts(perItem > 0 ? amount / perItem : amount);
    game->SpendIronForStairs(&s->gameObject(), amount);
    // Must come before AddPaid: it needs the amount paid so far as its start, and afterwards the
    // new payment would count twice.
    s->UpdateUI(s->purchase().paid, amount);
    s->AddPaid(amount);
    // Saved with the iron it took: a game that ends during the wait keeps the payment.
    s->Save();
    co_await WaitForSeconds(kOpenDelay);
    if (Stair* after = stair.Get()) {
        after->UpdateStairs();
        after->Save();
    }
}

}  // namespace

// ---- the trigger at the foot ---------------------------------------------------------------------------------

void Stair::OnTriggerEnter(Collider& other) {
    Player* hero = HeroOf(other);
    if (!hero) return;
    PurchaseStairs(hero);
    if (hero->isRidingCart) {
        if (ProductCarrier* ridden = hero->cart.Get()) ridden->GoBackProducer();
        hero->OnRideCartEnd();
    }
}

void Stair::OnTriggerStay(Collider& other) {
    Player* hero = HeroOf(other);
    if (!hero) return;
    // A refused payment is not tried again until the hero's iron differs. Once the staircase is
    // unlocked this check is skipped, so a hero who has just paid the last instalment can start
    // climbing without stepping out first.
    if (_refusedAtIron >= 0 && !_purchase.isUnlocked) {
        const Economy* game = Economy::Current();
        if (game && game->GetCurrentIron() == _refusedAtIron) return;
    }
    PurchaseStairs(hero);
}

void Stair::OnTriggerExit(Collider& other) {
    Player* hero = HeroOf(other);
    if (hero && _purchase.isUnlocked && hero->IsClimbingStairs()) hero->OnClimbStairsEnd();
}

// ---- paying -------------------------------------------------------------------------------------------------

// The payment takes its iron before its first wait, so a record that did not move paid nothing.
void Stair::PurchaseStairs(Player* player) {
    const int32_t paidBefore = _purchase.paid;
    StartRoutine(PayIn(Ref<Stair>(this), Ref<Player>(player)));
    const Economy* game = Economy::Current();
    // An unchanged paid amount means a refusal, so the iron held now is remembered. If the hero
    // pays in all his 30 iron on entry, the next stay takes nothing and stores 0, and later stays
    // return early until the count leaves 0.
    _refusedAtIron = game && !_purchase.isUnlocked && _purchase.paid == paidBefore ? game->GetCurrentIron() : -1;
}

void Stair::AddPaid(int32_t amount) { _purchase.paid += amount; }

// Each cart is asked only for what is still missing: for 5 items, a first cart that gives 3 leaves
// 2 for the next. If the carts run short, fewer are removed.
void Stair::DestroyIronsOnCarts(int32_t targetAmount) {
    LevelInPlay* level = LevelInPlay::Current();
    const std::vector<Ref<ProductCarrier>>* carts = level ? level->Carts() : nullptr;
    if (!carts) return;
    int32_t removed = 0;
    for (const Ref<ProductCarrier>& ref : *carts) {
        ProductCarrier* cart = ref.Get();
        if (!cart) continue;
        removed += cart->DestroyProduct(targetAmount - removed);
        cart->CheckMaxUI();
        if (removed >= targetAmount) break;
    }
}

// The label shows what is still owed, the ring the share paid. With a price of 100, 30 paid and 20
// added, the label runs from 70 to 50 and the ring goes to 0.5. A zero price fills the ring and
// avoids a division by zero.
void Stair::UpdateUI(int32_t startAmount, int32_t increaseAmount) {
    const float ring =
        _price != 0 ? static_cast<float>(startAmount + increaseAmount) / static_cast<float>(_price) : 1.0f;
    Ref<Text> label = _priceText;
    const int32_t price = _price;
    Tween::To([startAmount] { return startAmount; },
              [label, price](const int& paidNow) {
                  if (Text* text = label.Get()) text->SetText(std::to_string(price - paidNow));
              },
              startAmount + increaseAmount, kLabelTime)
        .SetTarget(*this);
    if (Image* fill = _fillImage.Get()) {
        Ref<Image> fillRef(fill);
        const float from = fill->fillAmount();
        Tween::To([from] { return from; },
                  [fillRef](const float& amount) {
                      if (Image* image = fillRef.Get()) image->SetFillAmount(amount);
                  },
                  ring, kLabelTime)
            .SetTarget(*this);
    }
}

void Stair::CheckForUnlock() {
    if (_price != _purchase.paid) return;
    _purchase.isUnlocked = true;
    if (Tower* opened = tower.Get()) opened->UnlockTower();
}

// ---- the steps ----------------------------------------------------------------------------------------------

int32_t Stair::StepsCoveredBy(int32_t paid) const {
    const auto count = static_cast<float>(stairs.size());
    // A staircase without a price is covered whole.
    if (_price == 0) return static_cast<int32_t>(stairs.size());
    // Rounds down, so a step counts only when fully paid: 10 steps at a price of 100 with 25 paid
    // give 2.5, so 2.
    return static_cast<int32_t>(static_cast<float>(paid) / static_cast<float>(_price) * count);
}

std::size_t Stair::CoveredSteps() {
    _stairCount = StepsCoveredBy(_purchase.paid);
    // The result is held within the list so that it can bound a loop over stairs: 150 paid of 100
    // over 10 steps gives 15, returned as 10. A negative count becomes 0 before the cast, which
    // would otherwise make it huge.
    return std::min<std::size_t>(static_cast<std::size_t>(std::max(_stairCount, 0)), stairs.size());
}

int32_t Stair::BuiltSteps() const {
    int32_t built = 0;
    for (const Ref<Transform>& ref : stairs) {
        if (Transform* step = ref.Get(); step && !IsBlocking(*step)) ++built;
    }
    return built;
}

Transform* Stair::GetLastStair() const {
    Transform* last = nullptr;
    for (const Ref<Transform>& ref : stairs) {
        Transform* step = ref.Get();
        if (!step) continue;
        last = step;
        if (IsBlocking(*step)) return last;
    }
    return last;
}

// Switching the obstacle off is what marks the step as built, so later passes of UpdateStairs and
// OpenStairs skip it.
void Stair::BuildStep(Transform& step) {
    if (MeshRenderer* mesh = MeshOf(step)) mesh->SetSharedMaterials({stairMaterial1, stairMaterial2});
    if (NavMeshObstacle* obstacle = ObstacleOf(step)) obstacle->SetEnabled(false);
}

void Stair::UpdateStairs() {
    float delay = 0.0f;
    const std::size_t covered = CoveredSteps();
    for (std::size_t i = 0; i < covered; ++i) {
        Transform* step = stairs[i].Get();
        // Built steps add no delay, so the first new step starts at once however many stand before
        // it.
        if (!step || !IsBlocking(*step)) continue;
        OpenStair(step, delay);
        delay += kStepInterval;
    }
    // The record is unlocked here while the last steps may still be opening, since their tweens
    // run on after this call.
    if (_price == _purchase.paid) {
        LevelInPlay* level = LevelInPlay::Current();
        if (!(level && level->isCreative())) OpenHeavyMetal();
        _purchase.isUnlocked = true;
        Save();
    }
}

void Stair::OpenStair(Transform* stairSingle, float delay) {
    if (!stairSingle) return;
    Ref<Stair> self(this);
    Ref<Transform> stepRef(stairSingle);
    // The tween serves only as a timer: nothing reads _stairTimer, and the step is built on
    // completion, 0.1 s after the delay has passed.
    Tween::To(*this, &Stair::_stairTimer, 1.0f, kStepOpenTime).SetDelay(delay).OnComplete([self, stepRef] {
        Stair* s = self.Get();
        Transform* step = stepRef.Get();
        if (!s || !step) return;
        s->BuildStep(*step);
        SoundEffects::Play(SoundEffect::StairStep);
        if (s->_price == s->_purchase.paid) {
            if (Transform* canvas = s->_canvas.Get()) canvas->gameObject().SetActive(false);
        }
    });
}

void Stair::OpenStairs() {
    const std::size_t covered = CoveredSteps();
    for (std::size_t i = 0; i < covered; ++i) {
        Transform* step = stairs[i].Get();
        if (step && IsBlocking(*step)) BuildStep(*step);
    }
}

void Stair::OpenHeavyMetal() {
    Tower* opened = tower.Get();
    if (opened && !opened->heavyMetal.empty()) opened->Open();
}

// ---- saving -------------------------------------------------------------------------------------------------

std::string Stair::SaveKey() const { return "Stairs" + std::to_string(_saveIndex); }

void Stair::Start() { Load(); }

void Stair::Load() {
    const std::string key = SaveKey();
    if (SecuredPrefs::HasKey(key)) {
        // An unreadable record leaves the scene's record in place.
        Purchase::FromJson(SecuredPrefs::GetString(key, ""), _purchase, _price);
        UpdateUI(0, _purchase.paid);
        CheckForUnlock();
    }
    // Runs with or without a saved record, so steps covered by a payment set in the scene are
    // built as well.
    OpenStairs();
    if (_purchase.isUnlocked) {
        if (Tower* opened = tower.Get()) opened->OpenInstant();
        if (Transform* canvas = _canvas.Get()) canvas->gameObject().SetActive(false);
    }
}

void Stair::Save() { SecuredPrefs::SetString(SaveKey(), _purchase.ToJson()); }

// ---- authoring ----------------------------------------------------------------------------------------------

void Stair::CreateStairs(int32_t count) {
    Template* prefab = _stairSinglePrefab.Get();
    Transform* parent = _stairsParent ? _stairsParent.Get() : &transform();
    if (!prefab) return;
    // The steps are laid out with the parent unrotated, and the finished flight is then turned 45
    // degrees about the y axis. Any earlier rotation of the parent is lost.
    parent->SetRotation(QuaternionIdentity());
    _stairCount = count;
    Vector3 at = transform().position();
    for (int32_t i = 0; i < count; ++i) {
        GameObject& made = Instantiate(*prefab, at, QuaternionIdentity(), &transform());
        made.transform().SetParent(parent, true);
        StairSingle* step = made.GetComponent<StairSingle>();
        if (!step) continue;
        if (MeshRenderer* mesh = step->GetMeshRenderer()) mesh->SetEnabled(false);
        stairs.emplace_back(&made.transform());
        // The marker gives the offset to the next step, subtracted when going down. With an offset
        // of (0, 0.2, 0.3) the third step starts at (0, 0.4, 0.6) from the first. Without a marker
        // the next step lands on the same spot.
        const Vector3 next = step->GetNext() ? step->GetNext()->position() - made.transform().position() : vec3::zero;
        at += _isUp ? next : -next;
    }
    parent->SetRotation(Euler(0.0f, 45.0f, 0.0f));
}

void Stair::ClearStairs() {
    for (auto it = stairs.rbegin(); it != stairs.rend(); ++it) {
        if (Transform* step = it->Get()) Destroy(&step->gameObject());
    }
    stairs.clear();
}

namespace {
template <class F>
void EachStep(const std::vector<Ref<Transform>>& steps, F f) {
    for (const Ref<Transform>& ref : steps) {
        Transform* step = ref.Get();
        if (!step) continue;
        f(MeshOf(*step), ObstacleOf(*step));
    }
}
}  // namespace

// With its obstacle off a step counts as built, so UpdateStairs will skip it and leave its
// materials as they are.
void Stair::OpenMeshes() {
    EachStep(stairs, [](MeshRenderer* mesh, NavMeshObstacle* obstacle) {
        if (mesh) mesh->SetEnabled(true);
        if (obstacle) obstacle->SetEnabled(false);
    });
}

void Stair::CloseMeshes() {
    EachStep(stairs, [](MeshRenderer* mesh, NavMeshObstacle* obstacle) {
        if (mesh) mesh->SetEnabled(false);
        if (obstacle) obstacle->SetEnabled(true);
    });
}

// Only the look changes: the obstacles stay as they are, so which steps count as built does not.
void Stair::OpenMeshesWithOpacity() {
    EachStep(stairs, [this](MeshRenderer* mesh, NavMeshObstacle*) {
        if (!mesh) return;
        mesh->SetEnabled(true);
        mesh->SetSharedMaterials({opacityMaterial1, opacityMaterial2});
    });
}

// ---- declaration --------------------------------------------------------------------------------------------

void Stair::Declare(Declaration<Stair>& d) {
    // The quoted names tie scene data to the members, so they must keep matching the scene files.
    d.Field("_saveIndex", &Stair::_saveIndex)
        .Min(0)
        .Field("_isUp", &Stair::_isUp)
        .Field("_stairsParent", &Stair::_stairsParent)
        .Field("_stairSinglePrefab", &Stair::_stairSinglePrefab)
        .Field("stairs", &Stair::stairs)
        .Field("tower", &Stair::tower)
        .Field("stairMaterial1", &Stair::stairMaterial1)
        .Field("stairMaterial2", &Stair::stairMaterial2)
        .Field("opacityMaterial1", &Stair::opacityMaterial1)
        .Field("opacityMaterial2", &Stair::opacityMaterial2)
        .Field("_purchase", &Stair::_purchase)
        .Field("_price", &Stair::_price)
        .Min(0)
        .Field("_canvas", &Stair::_canvas)
        .Field("_priceText", &Stair::_priceText)
        .Field("_fillImage", &Stair::_fillImage)
        .Operation("UpdateStairs", &Stair::UpdateStairs)
        .Operation("OpenStairs", &Stair::OpenStairs)
        .Operation("ClearStairs", &Stair::ClearStairs)
        .Operation("OpenMeshes", &Stair::OpenMeshes)
        .Operation("CloseMeshes", &Stair::CloseMeshes)
        .Operation("OpenMeshesWithOpacity", &Stair::OpenMeshesWithOpacity)
        .Operation("Save", &Stair::Save);
}

}  // namespace ik
