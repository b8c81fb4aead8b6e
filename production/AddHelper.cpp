/*
 * Turns the hero's money into one hired helper, with _purchase as the saved state in between. A
 * full ring leads to OnRingFull, which takes a payment, starts the display tweens and saves.
 * CheckForUnlockHelper marks the record unlocked once the price is met, and NewHelper creates the
 * worker and destroys the station. Load, run from Start, joins the same path for a record already
 * paid. _isDone lets NewHelper do its work once, however many of these routes reach it.
 */
#include "production/AddHelper.h"

#include "characters/LevelInPlay.h"
#include "combat/MountedGun.h"
#include "combat/Tower.h"
#include "engine/core/Log.h"
#include "engine/graphics/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/SecuredPrefs.h"
#include "gamecore/Economy.h"

namespace ik {

// ---- paying -------------------------------------------------------------------------------------------------

// One payment per stay: the ring stays full (and the stay under way) until the hero moves or leaves.
void AddHelper::OnRingFull() {
    Economy* game = Economy::Current();
    if (!game) return;
    // With a price of 100, 30 paid and 50 granted, 70 is owed, the labels run from $70 to $20, the
    // ring grows to 0.8 and 80 is recorded. The display is updated before the paid amount changes,
    // because it needs the old amount as its start.
    const int32_t owed = std::max(_price - _purchase.paid, 0);
    const int32_t amount = game->RequestMoney(owed);
    game->SpendMoneyForInteractionArea(&gameObject(), amount);
    UpdateUI(_purchase.paid, amount);
    _purchase.paid += amount;
    Save();
    // No note flies for nothing paid, so a station that owes nothing completes here rather than never.
    if (amount == 0 && _purchase.paid >= _price) CheckForUnlockHelper();
}

void AddHelper::CheckForUnlockHelper() {
    if (_purchase.paid < _price) return;
    _purchase.isUnlocked = true;
    NewHelper(_targetTask, _main.Get(), _target.Get());
    Save();
}

void AddHelper::NewHelper(Helper::Tasks task, GameObject* main, GameObject* target) {
    if (_isDone) return;
    // Set before the checks below, so a station with a missing or unsuitable template warns once
    // and stays in place.
    _isDone = true;
    Template* prefab = _helperPrefab.Get();
    if (!prefab) {
        Log::Warning("#AddHelper: station '{}' has no helper template", gameObject().name);
        return;
    }
    Transform* spawn = _startPosition.Get();
    // A gun shooter appears at the gun's use point. Without a gun or a use point the station's own
    // pose serves, not _startPosition.
    if (task == Helper::Tasks::MountedGunShooter) {
        MountedGun* gun = main ? main->GetComponent<MountedGun>() : nullptr;
        spawn = gun ? gun->GetUsePoint() : nullptr;
    }
    const Vector3 at = spawn ? spawn->position() : transform().position();
    const Quaternion facing = spawn ? spawn->rotation() : transform().rotation();
    LevelInPlay* level = LevelInPlay::Current();
    // Created under the level rather than under the station, which is destroyed at the end.
    GameObject& created = Instantiate(*prefab, at, facing, level ? level->LevelTransform() : nullptr);
    Helper* helper = created.GetComponent<Helper>();
    if (!helper) {
        Log::Warning("#AddHelper: the helper template '{}' has no Helper", prefab->path);
        Destroy(&created);
        return;
    }
    helper->hiredBy = {_saveIndex, _price};
    helper->InitHelper(task, main, target, _tower.Get(), _startPosition.Get());
    Destroy(&gameObject());
}

// ---- the display --------------------------------------------------------------------------------------------

void AddHelper::WritePrice(int32_t paidNow) {
    const std::string label = "$" + std::to_string(_price - paidNow);
    if (Text* text = _priceText.Get()) text->SetText(label);
    if (Text* text = _priceText2.Get()) text->SetText(label);
}

void AddHelper::UpdateUI(int32_t startAmount, int32_t increaseAmount) {
    Ref<AddHelper> self(this);
    // A payment can come while the last count is still running; killing that count keeps two
    // tweens from writing the same labels.
    _priceTextTween.Kill();
    _priceTextTween = Tween::To([startAmount] { return startAmount; },
                                [self](const int32_t& paidNow) {
                                    if (AddHelper* station = self.Get()) station->WritePrice(paidNow);
                                },
                                startAmount + increaseAmount, kUiSeconds)
                          .SetTarget(*this);
    Image* ring = _fillImage.Get();
    if (!ring) return;
    // A station without a price shows its ring full.
    const float goal =
        _price > 0 ? static_cast<float>(startAmount + increaseAmount) / static_cast<float>(_price) : 1.0f;
    _imageFillTween.Kill();
    _imageFillTween = Tween::FillAmount(*ring, goal, kUiSeconds);
}

void AddHelper::Update() {
    Transform* canvas = _canvas.Get();
    Camera* camera = canvas ? Camera::main() : nullptr;
    if (!camera) return;
    // Turned again only after the price label or the camera moved: the same poses give the same turn.
    const Transform& view = camera->transform();
    if (_canvasFaced.Unmoved({canvas, &view})) return;
    // The canvas looks along the line from the camera to itself.
    canvas->SetRotation(LookRotation(Normalized(canvas->position() - view.position())));
    // Noted after the turn, so that the turn itself does not count as a move in the next frame.
    _canvasFaced.See({canvas, &view});
}

void AddHelper::Open() {
    if (Transform* canvas = _canvas.Get()) canvas->gameObject().SetActive(true);
    PopIn();
}

void AddHelper::Close() {
    if (Transform* canvas = _canvas.Get()) canvas->gameObject().SetActive(false);
    Hide();
}

// ---- the record ---------------------------------------------------------------------------------------------

std::string AddHelper::SaveKey() const { return std::string(kKeyPrefix) + std::to_string(_saveIndex); }

void AddHelper::Start() {
    // The scale is taken before Load, which may hire the helper and remove the station.
    _startScale = transform().lossyScale();
    Load();
}

// A record paid up to the price but not completed (the game closed while the last notes flew) is completed
// here, so that the money paid is never lost.
void AddHelper::Load() {
    // Stations that share a save index share one record.
    const std::string key = SaveKey();
    if (SecuredPrefs::HasKey(key)) {
        Purchase::FromJson(SecuredPrefs::GetString(key, ""), _purchase, _price);
        // Counting from 0 makes the labels run down from the full price to what is still owed.
        UpdateUI(0, _purchase.paid);
        if (!_purchase.isUnlocked && _purchase.paid >= _price) CheckForUnlockHelper();
    }
    // Also reached right after a completion above, where _isDone turns the second call away.
    // Without a saved record, this serves a scene record that is marked unlocked.
    if (_purchase.isUnlocked) NewHelper(_targetTask, _main.Get(), _target.Get());
}

void AddHelper::Save() { SecuredPrefs::SetString(SaveKey(), _purchase.ToJson()); }

void AddHelper::OnDestroy() {
    // The tweens write to the station's labels and ring, so they must not outlive it.
    _priceTextTween.Kill();
    _imageFillTween.Kill();
    StopRing();
}

// The quoted names are those used by scene files, so renaming a member must leave its string
// unchanged.
void AddHelper::Declare(Declaration<AddHelper>& d) {
    d.Inherit<StandStillZone>()
        .Field("_saveIndex", &AddHelper::_saveIndex)
        .Min(0)
        .Field("_price", &AddHelper::_price)
        .Min(0)
        .Field("_purchase", &AddHelper::_purchase)
        .Field("_tower", &AddHelper::_tower)
        .Field("_canvas", &AddHelper::_canvas)
        .Field("_priceText", &AddHelper::_priceText)
        .Field("_priceText2", &AddHelper::_priceText2)
        .Field("_fillImage", &AddHelper::_fillImage)
        .Field("_targetTask", &AddHelper::_targetTask)
        .Field("_main", &AddHelper::_main)
        .Field("_target", &AddHelper::_target)
        .Field("_helperPrefab", &AddHelper::_helperPrefab)
        .Field("_startPosition", &AddHelper::_startPosition)
        .Operation("CheckForUnlockHelper", &AddHelper::CheckForUnlockHelper)
        .Operation("OnInteractionStart", &AddHelper::OnInteractionStart)
        .Operation("OnInteractionEnd", &AddHelper::OnInteractionEnd)
        .Operation("Open", &AddHelper::Open)
        .Operation("Close", &AddHelper::Close)
        .Operation("Load", &AddHelper::Load)
        .Operation("Save", &AddHelper::Save);
}

}  // namespace ik
