/*
 * Answers the economy, level, phase and movement interfaces by forwarding each call to the manager
 * instance in play. ProvideGameServices installs one provider per interface, which gives the
 * adapter while its manager exists and null otherwise. The adapters hold no state and mostly
 * dereference the instance unchecked, so a caller has to get its adapter from the provider and not
 * use it after the manager is gone.
 */
#include "game/GameServices.h"

#include "characters/LevelInPlay.h"
#include "combat/Tower.h"
#include "engine/scene/GameObject.h"
#include "game/GameManager.h"
#include "game/InputManager.h"
#include "game/Level.h"
#include "game/PhaseManager.h"
#include "game/TutorialManager.h"
#include "gamecore/Economy.h"
#include "gamecore/MoveInput.h"
#include "gamecore/PhaseTable.h"

namespace ik {
namespace {

// Valid only while a game manager exists, which the economy and level providers test before they
// hand out an adapter.
GameManager& Game() { return *GameManager::instance.Get(); }

class GameEconomy final : public Economy {
public:
    int32_t GetCurrentMoney() const override { return Game().GetCurrentMoney(); }
    int32_t GetCurrentIron() const override { return Game().GetCurrentIron(); }
    int32_t GetMoneyPerProduct() const override { return Game().GetMoneyPerProduct(); }
    int32_t GetIronPerProduct() const override { return Game().GetIronPerProduct(); }
    bool CanPurchase(int32_t price) const override { return Game().CanPurchase(price); }
    bool CanPurchaseIron(int32_t amount) const override { return Game().CanPurchaseIron(amount); }
    void IncreaseMoney(int32_t moneyCount) override { Game().IncreaseMoney(moneyCount); }
    void IncreaseIron(int32_t ironCount) override { Game().IncreaseIron(ironCount); }
    // Takes the price whatever the balance: 30 held and a price of 50 leave -20, so a caller asks
    // CanPurchase first.
    void PurchaseMoney(int32_t price) override { Game().PurchaseMoney(price); }
    void PurchaseIron(int32_t amount) override { Game().PurchaseIron(amount); }
    // Pays what is there: with 30 held and 50 asked, 30 is taken and returned, so the caller must
    // count the result, not its request.
    int32_t RequestMoney(int32_t moneyAmount) override { return Game().RequestMoney(moneyAmount); }
    int32_t RequestIron(int32_t ironAmount) override { return Game().RequestIron(ironAmount); }
    void SpendMoneyForInteractionArea(GameObject* target, int32_t moneyAmount) override {
        Game().SpendMoneyForInteractionArea(target, moneyAmount);
    }
    void SpendIronForStairs(GameObject* target, int32_t ironAmount) override {
        Game().SpendIronForStairs(target, ironAmount);
    }
};

// A game manager can exist without a current level, so the level is looked up on each call and its
// absence gives null, or no effect in the setter.
class GameLevelInPlay final : public LevelInPlay {
public:
    Player* hero() const override { return Game().player(); }
    Tower* CurrentTower() const override {
        Level* level = Game().CurrentLevel();
        return level ? level->currentTower.Get() : nullptr;
    }
    void SetCurrentTower(Tower* tower) override {
        if (Level* level = Game().CurrentLevel()) level->currentTower = tower;
    }
    Tower* StartTower() const override {
        Level* level = Game().CurrentLevel();
        return level ? level->startTower.Get() : nullptr;
    }
    Transform* EnemyParent() const override {
        Level* level = Game().CurrentLevel();
        GameObject* parent = level ? level->GetEnemyParent() : nullptr;
        return parent ? &parent->transform() : nullptr;
    }
    // Without a tutorial manager nothing is left to teach, so this counts as done.
    bool AllTutorialsDone() const override {
        TutorialManager* tutorial = TutorialManager::instance.Get();
        return !tutorial || tutorial->AllTutorialsDone();
    }
    // Points at the level's own list rather than a copy; null means no level, which differs from a
    // level with an empty list.
    const std::vector<Ref<ProductCarrier>>* Carts() const override {
        Level* level = Game().CurrentLevel();
        return level ? &level->GetCarts() : nullptr;
    }
    Transform* LevelTransform() const override {
        Level* level = Game().CurrentLevel();
        return level ? &level->transform() : nullptr;
    }
    bool isCreative() const override { return Game().isCreative; }
    // Moves a living hero back to his tower's start point, or creates one if there is none.
    void ResetHero() override { Game().InitPlayer(); }
};

class GamePhaseTables final : public PhaseTables {
public:
    const PhaseState& GetActiveState() const override { return Phases().GetActiveState(); }
    const PhaseState& GetDeactiveState() const override { return Phases().GetDeactiveState(); }
    void IncreaseTotalKilledEnemy() override { Phases().IncreaseTotalKilledEnemy(); }
    // Does not go through Phases(), so it gives null instead of dereferencing a missing manager.
    Component* holder() const override { return PhaseManager::instance.Get(); }

private:
    static PhaseManager& Phases() { return *PhaseManager::instance.Get(); }
};

class GameMoveInput final : public MoveInput {
public:
    bool isMoving() const override { return InputManager::instance.Get()->isMoving; }
};

// One shared object per interface is enough: with no data of their own, they serve whichever
// manager is the current instance.
GameEconomy gEconomy;
GameLevelInPlay gLevelInPlay;
GamePhaseTables gPhaseTables;
GameMoveInput gMoveInput;

}  // namespace

// The providers test the instance each time they run, not once here, so they stay right when a
// level's managers are destroyed and others take over. Each looks at its own manager: movement
// input can be absent while the economy is present.
void ProvideGameServices() {
    Economy::Provide([]() -> Economy* { return GameManager::instance ? &gEconomy : nullptr; });
    LevelInPlay::Provide([]() -> LevelInPlay* { return GameManager::instance ? &gLevelInPlay : nullptr; });
    MoveInput::Provide([]() -> MoveInput* { return InputManager::instance ? &gMoveInput : nullptr; });
    PhaseTables::Provide([]() -> PhaseTables* { return PhaseManager::instance ? &gPhaseTables : nullptr; });
}

}  // namespace ik
