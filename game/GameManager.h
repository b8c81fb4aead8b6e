#pragma once
// The root component of a level in play: owns money and iron (saved after every change), creates the hero and
// starts the sibling managers in a fixed order.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"
#include "engine/scene/Template.h"
#include "gamecore/Purchase.h"

namespace ik {

class CameraManager;
class InputManager;
class Level;
class LevelList;
class LevelManager;
class PhaseManager;
class Player;
class ProductCarrier;
class TutorialManager;
class UIManager;

/// Money, iron, the hero and the start-up of a level; a single instance on the manager object.
class GameManager : public Component {
public:
    /// Progress of a purchase paid in instalments (a staircase or a helper station).
    using Purchase = ik::Purchase;

    /// Preference keys of the two counters.
    static constexpr std::string_view kMoneyKey = "CurrentMoney";
    static constexpr std::string_view kIronKey = "CurrentIron";

    /// The single instance; none when it is destroyed.
    inline static Ref<GameManager> instance;

    /// Staging switch: faster shooting animations, no tower opening on paid stairs, no phase enemies.
    bool isCreative = false;
    /// Whether the hero is created at start.
    bool canStartPlayer = true;
    /// The carrier whose upgrade panel is open.
    Ref<ProductCarrier> currentProductCarrier;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// The money counter.
    int32_t GetCurrentMoney() const { return _currentMoney; }
    /// The iron counter.
    int32_t GetCurrentIron() const { return _currentIron; }
    /// Money value of one money note.
    int32_t GetMoneyPerProduct() const { return _moneyPerProduct; }
    /// Iron value of one ore item.
    int32_t GetIronPerProduct() const { return _ironPerProduct; }
    /// True when at least `price` money is held.
    bool CanPurchase(int32_t price) const { return _currentMoney >= price; }
    /// True when at least `amount` iron is held.
    bool CanPurchaseIron(int32_t amount) const { return _currentIron >= amount; }

    /// Credits `moneyCount` notes' worth of money, saves and refreshes the HUD.
    void IncreaseMoney(int32_t moneyCount);
    /// Credits `ironCount` ore items' worth of iron, saves and refreshes the HUD.
    void IncreaseIron(int32_t ironCount);
    /// Takes `price` money without checking the balance, saves and refreshes the HUD.
    void PurchaseMoney(int32_t price);
    /// Takes `amount` iron without checking the balance, saves and refreshes the HUD.
    void PurchaseIron(int32_t amount);
    /// Takes at most `moneyAmount` (never more than held) and returns what was taken.
    int32_t RequestMoney(int32_t moneyAmount);
    /// Takes at most `ironAmount` (never more than held) and returns what was taken.
    int32_t RequestIron(int32_t ironAmount);

    /// Coins fly from the hero to a helper station; the counter is not touched.
    void SpendMoneyForInteractionArea(GameObject* target, int32_t moneyAmount);
    /// Iron pieces fly from the hero to a staircase; the counter is not touched.
    void SpendIronForStairs(GameObject* target, int32_t ironAmount);
    /// How many coins a money payment shows: one per 100, at least one.
    static int32_t CoinCount(int32_t moneyAmount);
    /// How many iron pieces an iron payment shows: one per ore item's worth, at least one.
    int32_t IronPieceCount(int32_t ironAmount) const;

    /// Creates the hero at the current tower's start point, or moves the existing hero back there.
    void InitPlayer();
    /// Buy button of the carrier upgrade panels.
    void UpgradeCarrier();
    /// Buy button of the hero upgrade panel.
    void UpgradePlayerStack();
    /// Enables input (for a start control).
    void OnGameStart();
    /// Writes both counters to the secured store.
    void Save();

    /// The hero, or null.
    Player* player() const;
    /// The level manager found beside this manager, or null.
    LevelManager* levelManager() const;
    /// The HUD found beside this manager, or null.
    UIManager* uiManager() const;
    /// The level in play (through the level manager), or null.
    Level* CurrentLevel() const;

    /// Scene-file fields and operations.
    static void Declare(Declaration<GameManager>& d);

private:
    /// Registration, sibling lookup and loading of the counters.
    void Register();
    void RefreshHud();
    /// A saved counter, brought into 0 .. the top of the 32-bit range.
    static int32_t LoadCounter(std::string_view key);

    Ref<LevelList> _levelList;
    Ref<Template> _moneyPrefab;
    std::vector<Ref<Template>> _ironPrefabs;
    int32_t _moneyPerProduct = 1;
    int32_t _currentMoney = 0;
    int32_t _ironPerProduct = 1;
    int32_t _currentIron = 0;
    Ref<Template> _playerPrefab;
    Ref<Player> _player;
    Ref<LevelManager> _levelManager;
    Ref<PhaseManager> _phaseManager;
    Ref<UIManager> _uiManager;
    Ref<InputManager> _inputManager;
    Ref<CameraManager> _cameraManager;
    Ref<TutorialManager> _tutorialManager;
    bool _registered = false;
};

}  // namespace ik
