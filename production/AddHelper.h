#pragma once
// A helper station: a pay zone that hires one helper worker for a fixed task. Each time the hero stands still
// in it until its ground ring fills, all the money he holds (up to what is still owed) is paid in, money
// notes fly to the station, its two price labels count down and its progress ring grows. When the notes of
// the payment that reaches the price land, the helper is created and the station goes for good. The record
// is saved under "InteractionArea" + the save index, so the helper is hired again at every later start.
#include <cstdint>
#include <string>

#include "characters/Helper.h"
#include "engine/scene/Template.h"
#include "engine/scene/Transform.h"
#include "gamecore/Purchase.h"
#include "production/StandStillZone.h"

namespace ik {

class Text;
class Tower;

/// A station paid with money in instalments that hires a helper.
class AddHelper : public StandStillZone {
public:
    /// Prefix of the saved key.
    static constexpr std::string_view kKeyPrefix = "InteractionArea";
    /// Seconds the labels and the progress ring take to show a payment.
    static constexpr float kUiSeconds = 0.5f;

    /// Records the world scale, reads the saved record and hires the helper of a paid one.
    void Start() override;
    /// Turns the price display towards the camera.
    void Update() override;
    /// Stops the label, ring and stand-still tweens.
    void OnDestroy() override;

    /// Completes the purchase when the whole price has been paid; calls after the first change nothing.
    void CheckForUnlockHelper();
    /// Creates the helper (once) and removes the station.
    void NewHelper(Helper::Tasks task, GameObject* main, GameObject* target);
    /// Counts the labels down and grows the progress ring from `startAmount` paid to `startAmount` +
    /// `increaseAmount` paid, over half a second.
    void UpdateUI(int32_t startAmount, int32_t increaseAmount);
    /// Shows the station with a pop and switches its trigger and display on.
    void Open();
    /// Hides the station, its trigger and its display.
    void Close();
    /// Reads the saved record (the scene's record serves without one).
    void Load();
    /// Writes the record as compact JSON.
    void Save();

    /// The preference key: "InteractionArea" followed by the save index.
    std::string SaveKey() const;
    /// The purchase record.
    const Purchase& purchase() const { return _purchase; }
    /// The full price.
    int32_t price() const { return _price; }
    int32_t saveIndex() const { return _saveIndex; }
    /// True once the helper has been created.
    bool isDone() const { return _isDone; }
    /// Accessors.
    Transform* GetModel() const { return _model.Get(); }
    Transform* GetStartPosition() const { return _startPosition.Get(); }
    Helper::Tasks GetTask() const { return _targetTask; }
    GameObject* GetMain() const { return _main.Get(); }
    GameObject* GetTarget() const { return _target.Get(); }

    /// Scene-file fields and operations.
    static void Declare(Declaration<AddHelper>& d);

private:
    /// Pays what the hero holds, up to what is owed.
    void OnRingFull() override;
    void WritePrice(int32_t paidNow);

    int32_t _saveIndex = 0;
    int32_t _price = 0;
    Purchase _purchase;
    Ref<Tower> _tower;
    Ref<Transform> _canvas;
    PoseWatch<2> _canvasFaced;  // the price label and the camera when the label was last turned
    Ref<Text> _priceText;
    Ref<Text> _priceText2;
    Ref<Image> _fillImage;
    Tween _imageFillTween;
    Tween _priceTextTween;
    bool _isDone = false;
    Helper::Tasks _targetTask = Helper::Tasks::Digger;
    Ref<GameObject> _main;
    Ref<GameObject> _target;
    Ref<Template> _helperPrefab;
    Ref<Transform> _startPosition;
};

}  // namespace ik
