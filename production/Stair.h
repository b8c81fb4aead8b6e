#pragma once
// A staircase bought with iron in instalments. Whenever the hero stands at its foot all the iron he holds is
// paid in (up to what is still owed), the matching ore vanishes from the carts, iron pieces fly to the next
// unbuilt step, the price label counts down and the ring fills; half a second later the steps the amount
// covers turn solid one after another. When the whole price is paid the tower it leads to is unlocked and its
// heavy-metal objects pop in; from then on the hero who enters the staircase climbs it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"
#include "engine/scene/Template.h"
#include "engine/tween/Tween.h"
#include "gamecore/Purchase.h"

namespace ik {

class Image;
class Material;
class Player;
class StairSingle;
class Text;
class Tower;

/// A staircase paid with iron in instalments.
class Stair : public Component {
public:
    /// The step objects (each with a StairSingle), bottom to top, in building order.
    std::vector<Ref<Transform>> stairs;
    /// The tower this staircase opens.
    Ref<Tower> tower;
    /// The two materials of a built step.
    Ref<Material> stairMaterial1;
    Ref<Material> stairMaterial2;
    /// The two see-through materials of an unbuilt step.
    Ref<Material> opacityMaterial1;
    Ref<Material> opacityMaterial2;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    /// Pays in what the hero's iron allows and, half a second later, opens the steps it covers.
    void PurchaseStairs(Player* player);
    /// Animates the label and the ring from `startAmount` paid to `startAmount` + `increaseAmount` paid.
    void UpdateUI(int32_t startAmount, int32_t increaseAmount);
    /// Completes the record and unlocks the tower when the whole price has been paid.
    void CheckForUnlock();
    /// The next step to build: the first whose obstacle is still on, or the last when all are built.
    Transform* GetLastStair() const;
    /// Opens the steps the amount paid covers, 0.1 s apart; at the full price the tower opens.
    void UpdateStairs();
    /// Builds the steps the amount paid covers at once (a loaded record).
    void OpenStairs();
    /// Builds one step after `delay` seconds.
    void OpenStair(Transform* stairSingle, float delay);
    /// Pops in the tower's heavy-metal objects, if it has any.
    void OpenHeavyMetal();
    /// Removes `targetAmount` ore items from the level's carts, in list order, from the top.
    void DestroyIronsOnCarts(int32_t targetAmount);
    /// Reads the saved record and rebuilds what it paid for.
    void Load();
    /// Writes the record as compact JSON.
    void Save();
    /// Adds a payment to the record.
    void AddPaid(int32_t amount);

    /// Lays out `count` steps from the step template (an authoring step).
    void CreateStairs(int32_t count);
    /// Destroys every step, last first.
    void ClearStairs();
    /// Shows every step built.
    void OpenMeshes();
    /// Hides every step and blocks it.
    void CloseMeshes();
    /// Shows every step in the see-through look.
    void OpenMeshesWithOpacity();
    /// Does nothing.
    void SetText() {}

    /// The number that tells this staircase's saved key apart.
    int32_t saveIndex() const { return _saveIndex; }
    /// The preference key: "Stairs" followed by the save index.
    std::string SaveKey() const;
    /// The purchase record.
    const Purchase& purchase() const { return _purchase; }
    /// The full price in iron.
    int32_t price() const { return _price; }
    /// Steps the amount paid covers (as last computed).
    int32_t stairCount() const { return _stairCount; }
    /// Steps built now (their obstacles off).
    int32_t BuiltSteps() const;
    /// The number of steps an amount paid covers.
    int32_t StepsCoveredBy(int32_t paid) const;

    /// Scene-file fields and operations.
    static void Declare(Declaration<Stair>& d);

private:
    /// Gives a step the built materials and takes its obstacle away.
    void BuildStep(Transform& step);
    /// Recounts the steps the amount paid covers; returns how many of the step objects that is.
    std::size_t CoveredSteps();

    int32_t _saveIndex = 0;
    bool _isUp = true;
    Ref<Transform> _stairsParent;
    Ref<Template> _stairSinglePrefab;
    int32_t _stairCount = 0;
    Purchase _purchase;
    int32_t _price = 0;
    Ref<Transform> _canvas;
    Ref<Text> _priceText;
    Ref<Image> _fillImage;
    float _stairTimer = 0.0f;
    // The hero's iron when a payment last found nothing to take (-1: none refused). Standing on with the same
    // iron cannot pay either, so the staircase waits for the iron to change or for the hero to come back.
    int32_t _refusedAtIron = -1;
};

}  // namespace ik
