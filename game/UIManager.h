#pragma once
// The screen interface: money and iron read-outs, the four upgrade panels (at most one shown) and the fail
// screen with its respawn countdown.
#include <cstdint>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"
#include "engine/tween/Tween.h"
#include "production/ProductCarrier.h"

namespace ik {

class Image;
class Sprite;
class Text;

/// The HUD; a single instance on the manager object.
class UIManager : public Component {
public:
    /// Seconds of the fail countdown.
    static constexpr float kRespawnSeconds = 3.0f;

    /// The single instance; none when it is destroyed.
    inline static Ref<UIManager> instance;

    void Awake() override;
    void OnDestroy() override;

    /// Shows the HUD and the joystick, hides the panels and writes the resources.
    void InitUIManager();
    /// Hides all four panels.
    void CloseAll();
    /// Show exactly one panel.
    void OnBulletUpgrade();
    void OnCartUpgrade();
    void OnMountedUpgrade();
    void OnPlayerUpgrade();
    /// Opens and redraws the hero panel.
    void UpgradePlayerPop();
    /// Writes the money ("$" and the amount) and the iron read-outs.
    void SetResources();
    /// Redraws the hero upgrade panel.
    void SetButton();
    /// Redraws a carrier's upgrade panel.
    void SetButton(ProductCarrier* productCarrier);
    /// The fail screen and its countdown; the hero respawns when it ends.
    void OnFail();

    /// The countdown value in seconds.
    float respawnTimer() const { return _respawnTimer; }
    /// The read-outs, or null.
    Text* moneyText() const;
    Text* ironText() const;

    /// Scene-file fields and operations.
    static void Declare(Declaration<UIManager>& d);

private:
    /// The five elements of one upgrade panel.
    struct PanelGroup {
        Image* button;
        Text* buttonText;
        Text* currentLevelText;
        GameObject* arrow;
        Text* nextLevelText;
    };
    PanelGroup Group(ProductCarrier::CarrierTypes type) const;
    PanelGroup PlayerGroup() const;
    void ShowOnly(GameObject* panel);
    void DrawPanel(const PanelGroup& group, bool canUpgrade, int32_t price, const std::string& current,
                   const std::string& next, bool freeWhenZero);

    Ref<GameObject> _home;
    Ref<GameObject> _joystick;
    Ref<GameObject> _bulletMachinePop;
    Ref<GameObject> _mountedGunPop;
    Ref<GameObject> _cartPop;
    Ref<GameObject> _playerPop;
    Ref<GameObject> _fail;
    Ref<Text> _counterText;
    Ref<Image> _circleFill;
    float _respawnTimer = kRespawnSeconds;
    Ref<Text> _moneyText;
    Ref<Text> _ironText;
    Ref<Sprite> _buttonOnImage;
    Ref<Sprite> _buttonOffImage;
    Ref<Image> _bulletMachineUpgradeButton;
    Ref<Text> _bulletMachineUpgradeButtonText;
    Ref<Text> _bulletMachineUpgradeCurrentLevelText;
    Ref<GameObject> _bulletMachineUpgradeArrow;
    Ref<Text> _bulletMachineUpgradeNextLevelText;
    Ref<Image> _cartUpgradeButton;
    Ref<Text> _cartUpgradeButtonText;
    Ref<Text> _cartUpgradeCurrentLevelText;
    Ref<GameObject> _cartUpgradeArrow;
    Ref<Text> _cartUpgradeNextLevelText;
    Ref<Image> _mountedGunUpgradeButton;
    Ref<Text> _mountedGunUpgradeButtonText;
    Ref<Text> _mountedGunUpgradeCurrentLevelText;
    Ref<GameObject> _mountedGunUpgradeArrow;
    Ref<Text> _mountedGunUpgradeNextLevelText;
    Ref<Image> _playerUpgradeButton;
    Ref<Text> _playerUpgradeButtonText;
    Ref<Text> _playerUpgradeCurrentLevelText;
    Ref<GameObject> _playerUpgradeArrow;
    Ref<Text> _playerUpgradeNextLevelText;
    Tween _respawnTween;
};

}  // namespace ik
