#pragma once
// Money and iron as the game's folders see them: notes and ore credit them, upgrades and the bullet machine
// take them, staircases and helper stations are paid from them. The game manager keeps the counters and
// provides this interface while it is in the scene.
#include <cstdint>

#include "gamecore/Provided.h"

namespace ik {

class GameObject;

/// The money and iron counters of the level in play.
class Economy : public Provided<Economy> {
public:
    /// The money counter.
    virtual int32_t GetCurrentMoney() const = 0;
    /// The iron counter.
    virtual int32_t GetCurrentIron() const = 0;
    /// Money value of one money note.
    virtual int32_t GetMoneyPerProduct() const = 0;
    /// Iron value of one ore item.
    virtual int32_t GetIronPerProduct() const = 0;
    /// True when at least `price` money is held.
    virtual bool CanPurchase(int32_t price) const = 0;
    /// True when at least `amount` iron is held.
    virtual bool CanPurchaseIron(int32_t amount) const = 0;

    /// Credits `moneyCount` notes' worth of money.
    virtual void IncreaseMoney(int32_t moneyCount) = 0;
    /// Credits `ironCount` ore items' worth of iron.
    virtual void IncreaseIron(int32_t ironCount) = 0;
    /// Takes `price` money without checking the balance.
    virtual void PurchaseMoney(int32_t price) = 0;
    /// Takes `amount` iron without checking the balance.
    virtual void PurchaseIron(int32_t amount) = 0;
    /// Takes at most `moneyAmount` (never more than held) and returns what was taken.
    virtual int32_t RequestMoney(int32_t moneyAmount) = 0;
    /// Takes at most `ironAmount` (never more than held) and returns what was taken.
    virtual int32_t RequestIron(int32_t ironAmount) = 0;
    /// Coins fly from the hero to a helper station; the counter is not touched.
    virtual void SpendMoneyForInteractionArea(GameObject* target, int32_t moneyAmount) = 0;
    /// Iron pieces fly from the hero to a staircase; the counter is not touched.
    virtual void SpendIronForStairs(GameObject* target, int32_t ironAmount) = 0;

protected:
    ~Economy() = default;
};

}  // namespace ik
