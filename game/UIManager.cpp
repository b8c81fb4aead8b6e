/*
 * Runs the HUD: the money and ore readouts, the four upgrade panels and the fail screen with its
 * respawn countdown. Gameplay does not call most of this directly; carriers and the hero raise
 * signals, and ObserveGameplay turns them into calls on the HUD. Opening a panel takes two steps,
 * first showing it alone and then filling it through SetButton, which gathers the panel's widgets
 * into a PanelGroup for DrawPanel. Prices and purchasing power are asked for at drawing time, so a
 * panel shows the state of its last draw. When the countdown ends, the hero is respawned from
 * here.
 */
#include "game/UIManager.h"

#include "characters/Player.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "foundation/LanguageSetterText.h"
#include "foundation/Localisation.h"
#include "foundation/SceneSingleton.h"
#include "game/GameManager.h"
#include "game/Level.h"
#include "production/ProductCarrier.h"

namespace ik {
namespace {
// An unset or destroyed reference is skipped, so callers can switch optional parts of the HUD
// without testing them first.
void Show(const Ref<GameObject>& object, bool shown) {
    if (GameObject* o = object.Get()) o->SetActive(shown);
}
void Write(const Ref<Text>& text, std::string value) {
    if (Text* t = text.Get()) t->SetText(std::move(value));
}
// A button word from the language tables; it follows a change of language when the text has a setter.
void WriteWord(Text* text, const char* key) {
    if (!text) return;
    if (auto* setter = text->GetComponent<LanguageSetterText>()) {
        setter->SetKey(key);
    } else {
        text->SetText(Localisation::Text(key));
    }
}
// A price, which no language changes.
void WritePrice(Text* text, std::string value) {
    if (!text) return;
    // The same button text carries a word at one time and a price at another, so a price takes the
    // same route through the setter as WriteWord does.
    if (auto* setter = text->GetComponent<LanguageSetterText>()) {
        setter->SetText(value, true);
    } else {
        text->SetText(std::move(value));
    }
}

// The HUD observes the carriers' upgrade areas and the hero: a panel opens for a carrier, the panels close,
// the fail screen shows when the hero dies. Connected once; each call goes to the HUD in play.
void ObserveGameplay() {
    // The initialiser of a function-local static runs once for the whole process. A HUD created
    // later calls this again without adding second handlers, which would make each signal act
    // twice. The handlers capture nothing and look up the instance on each call, so they also
    // reach that later HUD.
    static const bool connected = [] {
        ProductCarrier::panelOpened.Connect([](ProductCarrier& carrier, ProductCarrier::CarrierTypes panel) {
            UIManager* ui = UIManager::instance.Get();
            if (!ui) return;
            switch (panel) {
                case ProductCarrier::CarrierTypes::ironCart:
                    ui->OnCartUpgrade();
                    break;
                case ProductCarrier::CarrierTypes::bulletMachineTray:
                    ui->OnBulletUpgrade();
                    break;
                case ProductCarrier::CarrierTypes::mountedGunTray:
                    ui->OnMountedUpgrade();
                    break;
            }
            // Follows the switch that shows the panel and fills it for the carrier that raised the
            // signal, since the same panel may serve different carriers of one type.
            ui->SetButton(&carrier);
        });
        ProductCarrier::panelClosed.Connect([] {
            if (UIManager* ui = UIManager::instance.Get()) ui->CloseAll();
        });
        // The fail screen belongs to the HUD beside the game manager, which respawns the hero when it ends.
        Player::died.Connect([](Player&) {
            GameManager* game = GameManager::instance.Get();
            if (UIManager* ui = game ? game->uiManager() : nullptr) ui->OnFail();
        });
        return true;
    }();
    (void)connected;
}
}  // namespace

void UIManager::Awake() {
    // A duplicate that fails to claim the slot stops here and connects nothing.
    if (!ClaimInstance(instance, *this)) return;
    ObserveGameplay();
}

void UIManager::OnDestroy() { ReleaseInstance(instance, *this); }

// Brings the HUD to its starting state: home screen and joystick visible, all upgrade panels
// closed, and both readouts filled from the game manager.
void UIManager::InitUIManager() {
    Show(_home, true);
    Show(_joystick, true);
    CloseAll();
    SetResources();
}

void UIManager::CloseAll() {
    Show(_bulletMachinePop, false);
    Show(_mountedGunPop, false);
    Show(_cartPop, false);
    Show(_playerPop, false);
}

// Sets all four panels in one pass, so that at most the given one is visible. If the given panel
// is null, every panel that is set gets hidden.
void UIManager::ShowOnly(GameObject* panel) {
    for (const Ref<GameObject>* p : {&_bulletMachinePop, &_mountedGunPop, &_cartPop, &_playerPop}) {
        Show(*p, p->Get() == panel);
    }
}

void UIManager::OnBulletUpgrade() { ShowOnly(_bulletMachinePop.Get()); }
void UIManager::OnCartUpgrade() { ShowOnly(_cartPop.Get()); }
void UIManager::OnMountedUpgrade() { ShowOnly(_mountedGunPop.Get()); }
void UIManager::OnPlayerUpgrade() { ShowOnly(_playerPop.Get()); }

// The counterpart of the carriers' panel signal for the hero: the panel is shown first, then
// filled by the SetButton overload without a carrier.
void UIManager::UpgradePlayerPop() {
    OnPlayerUpgrade();
    SetButton();
}

void UIManager::SetResources() {
    GameManager* game = GameManager::instance.Get();
    // Without a game manager the readouts keep their last text. With 250 money the first one reads
    // "$250".
    if (!game) return;
    Write(_moneyText, "$" + std::to_string(game->GetCurrentMoney()));
    Write(_ironText, std::to_string(game->GetCurrentIron()));
}

// Collects the widgets of one carrier panel as plain pointers for immediate drawing; any of them
// may be null, which DrawPanel allows for.
UIManager::PanelGroup UIManager::Group(ProductCarrier::CarrierTypes type) const {
    switch (type) {
        case ProductCarrier::CarrierTypes::bulletMachineTray:
            return {_bulletMachineUpgradeButton.Get(), _bulletMachineUpgradeButtonText.Get(),
                    _bulletMachineUpgradeCurrentLevelText.Get(), _bulletMachineUpgradeArrow.Get(),
                    _bulletMachineUpgradeNextLevelText.Get()};
        case ProductCarrier::CarrierTypes::mountedGunTray:
            return {_mountedGunUpgradeButton.Get(), _mountedGunUpgradeButtonText.Get(),
                    _mountedGunUpgradeCurrentLevelText.Get(), _mountedGunUpgradeArrow.Get(),
                    _mountedGunUpgradeNextLevelText.Get()};
        // The cart's group is returned after the switch, so every path through the method returns
        // a value.
        case ProductCarrier::CarrierTypes::ironCart:
            break;
    }
    return {_cartUpgradeButton.Get(), _cartUpgradeButtonText.Get(), _cartUpgradeCurrentLevelText.Get(),
            _cartUpgradeArrow.Get(), _cartUpgradeNextLevelText.Get()};
}

UIManager::PanelGroup UIManager::PlayerGroup() const {
    // The values are given by position, in the same order as in Group. The two level texts have
    // the same type, so swapping them would compile and show the levels the wrong way round.
    return {_playerUpgradeButton.Get(), _playerUpgradeButtonText.Get(), _playerUpgradeCurrentLevelText.Get(),
            _playerUpgradeArrow.Get(), _playerUpgradeNextLevelText.Get()};
}

// Draws one of two forms. While an upgrade remains, the button shows its price and whether it can
// be paid for; at the top level it shows the maximum word and the level texts and arrow are
// hidden. The first form does not show those parts again, so a panel drawn at its maximum keeps
// them hidden.
void UIManager::DrawPanel(const PanelGroup& group, bool canUpgrade, int32_t price, const std::string& current,
                          const std::string& next, bool freeWhenZero) {
    if (group.currentLevelText) group.currentLevelText->SetText(current);
    if (group.nextLevelText) group.nextLevelText->SetText(next);
    if (canUpgrade) {
        GameManager* game = GameManager::instance.Get();
        // A price of 0 reads as the word for free only where the caller allows it. Carrier panels
        // do, while the player's panel passes false and would show "$0".
        if (price == 0 && freeWhenZero) {
            WriteWord(group.buttonText, "panel.free");
        } else {
            WritePrice(group.buttonText, "$" + std::to_string(price));
        }
        if (group.button) {
            // The on image needs both a game manager and enough money for the price; otherwise the
            // button looks switched off.
            group.button->SetSprite(game && game->CanPurchase(price) ? _buttonOnImage.Get() : _buttonOffImage.Get());
        }
        return;
    }
    if (group.button) group.button->SetSprite(_buttonOffImage.Get());
    WriteWord(group.buttonText, "panel.max");
    if (group.currentLevelText) group.currentLevelText->gameObject().SetActive(false);
    if (group.arrow) group.arrow->SetActive(false);
    if (group.nextLevelText) group.nextLevelText->gameObject().SetActive(false);
}

// Fills the player's panel. Without a game manager or a hero there is nothing to show, and the
// panel keeps what it had.
void UIManager::SetButton() {
    GameManager* game = GameManager::instance.Get();
    Player* hero = game ? game->player() : nullptr;
    if (!hero) return;
    const bool canUpgrade = hero->CanUpgradeStack();
    // The price is asked for only while an upgrade remains. The 0 passed otherwise is not shown,
    // because DrawPanel then takes its maximum branch.
    DrawPanel(PlayerGroup(), canUpgrade, canUpgrade ? hero->GetUpgradePrice() : 0, hero->StackCurrentLevel(),
              hero->StackNextLevel(), false);
    if (!canUpgrade) {
        // The game manager needs no new test here, because the hero was obtained through it. With
        // the stack at its top level the current level is told to end its player upgrades.
        if (Level* level = game->CurrentLevel()) level->DisablePlayerUpgrades();
    }
}

// Fills the panel that belongs to the carrier's type. Drawing comes before the area is removed, so
// the panel already shows the maximum when the carrier has nothing more to sell.
void UIManager::SetButton(ProductCarrier* productCarrier) {
    if (!productCarrier) return;
    const bool canUpgrade = productCarrier->CanUpgrade();
    DrawPanel(Group(productCarrier->carrierType), canUpgrade, canUpgrade ? productCarrier->GetUpgradePrice() : 0,
              productCarrier->GetCurrentLevel(), productCarrier->GetNextLevel(), true);
    if (!canUpgrade) productCarrier->DestroyUpgradeArea();
}

// Swaps the joystick for the fail screen and runs _respawnTimer down to 0 over kRespawnSeconds.
// The tween's callbacks update the display on the way and respawn the hero at the end.
void UIManager::OnFail() {
    Show(_joystick, false);
    Show(_fail, true);
    // The callbacks hold a Ref instead of the bare pointer, so a HUD destroyed during the
    // countdown is noticed and they return without touching it.
    Ref<UIManager> self(this);
    _respawnTween = Tween::To(*this, &UIManager::_respawnTimer, 0.0f, kRespawnSeconds)
                        .OnUpdate([self] {
                            UIManager* ui = self.Get();
                            if (!ui) return;
                            if (Image* ring = ui->_circleFill.Get())
                                ring->SetFillAmount(ui->_respawnTimer / kRespawnSeconds);
                            // Adding 1 before cutting off the fraction makes the counter show
                            // seconds that have begun: 2.3 left reads 3, and 0.4 left reads 1.
                            Write(ui->_counterText, std::to_string(static_cast<int>(ui->_respawnTimer + 1.0f)));
                        })
                        .OnComplete([self] {
                            UIManager* ui = self.Get();
                            if (!ui) return;
                            // Rewinds the timer, which the tween has left at 0, so the next death
                            // counts down from the full time again.
                            ui->_respawnTimer = kRespawnSeconds;
                            Show(ui->_fail, false);
                            Show(ui->_joystick, true);
                            GameManager* game = GameManager::instance.Get();
                            // The hero is looked up now and not when the countdown began, so one
                            // that no longer exists is not respawned.
                            if (Player* hero = game ? game->player() : nullptr) hero->Respawn();
                        });
}

Text* UIManager::moneyText() const { return _moneyText.Get(); }
Text* UIManager::ironText() const { return _ironText.Get(); }

// Panels, texts and images come from the scene file. A panel or text left unset there is
// tolerated, as the drawing helpers test each one before use. The running tween is not declared,
// since OnFail creates it.
void UIManager::Declare(Declaration<UIManager>& d) {
    d.Field("_home", &UIManager::_home)
        .Field("_joystick", &UIManager::_joystick)
        .Field("_bulletMachinePop", &UIManager::_bulletMachinePop)
        .Field("_mountedGunPop", &UIManager::_mountedGunPop)
        .Field("_cartPop", &UIManager::_cartPop)
        .Field("_playerPop", &UIManager::_playerPop)
        .Field("_fail", &UIManager::_fail)
        .Field("_counterText", &UIManager::_counterText)
        .Field("_circleFill", &UIManager::_circleFill)
        .Field("_respawnTimer", &UIManager::_respawnTimer)
        .Field("_moneyText", &UIManager::_moneyText)
        .Field("_ironText", &UIManager::_ironText)
        .Field("_buttonOnImage", &UIManager::_buttonOnImage)
        .Field("_buttonOffImage", &UIManager::_buttonOffImage)
        .Field("_bulletMachineUpgradeButton", &UIManager::_bulletMachineUpgradeButton)
        .Field("_bulletMachineUpgradeButtonText", &UIManager::_bulletMachineUpgradeButtonText)
        .Field("_bulletMachineUpgradeCurrentLevelText", &UIManager::_bulletMachineUpgradeCurrentLevelText)
        .Field("_bulletMachineUpgradeArrow", &UIManager::_bulletMachineUpgradeArrow)
        .Field("_bulletMachineUpgradeNextLevelText", &UIManager::_bulletMachineUpgradeNextLevelText)
        .Field("_cartUpgradeButton", &UIManager::_cartUpgradeButton)
        .Field("_cartUpgradeButtonText", &UIManager::_cartUpgradeButtonText)
        .Field("_cartUpgradeCurrentLevelText", &UIManager::_cartUpgradeCurrentLevelText)
        .Field("_cartUpgradeArrow", &UIManager::_cartUpgradeArrow)
        .Field("_cartUpgradeNextLevelText", &UIManager::_cartUpgradeNextLevelText)
        .Field("_mountedGunUpgradeButton", &UIManager::_mountedGunUpgradeButton)
        .Field("_mountedGunUpgradeButtonText", &UIManager::_mountedGunUpgradeButtonText)
        .Field("_mountedGunUpgradeCurrentLevelText", &UIManager::_mountedGunUpgradeCurrentLevelText)
        .Field("_mountedGunUpgradeArrow", &UIManager::_mountedGunUpgradeArrow)
        .Field("_mountedGunUpgradeNextLevelText", &UIManager::_mountedGunUpgradeNextLevelText)
        .Field("_playerUpgradeButton", &UIManager::_playerUpgradeButton)
        .Field("_playerUpgradeButtonText", &UIManager::_playerUpgradeButtonText)
        .Field("_playerUpgradeCurrentLevelText", &UIManager::_playerUpgradeCurrentLevelText)
        .Field("_playerUpgradeArrow", &UIManager::_playerUpgradeArrow)
        .Field("_playerUpgradeNextLevelText", &UIManager::_playerUpgradeNextLevelText)
        .Operation("InitUIManager", &UIManager::InitUIManager)
        .Operation("CloseAll", &UIManager::CloseAll)
        .Operation("OnBulletUpgrade", &UIManager::OnBulletUpgrade)
        .Operation("OnCartUpgrade", &UIManager::OnCartUpgrade)
        .Operation("OnMountedUpgrade", &UIManager::OnMountedUpgrade)
        .Operation("OnPlayerUpgrade", &UIManager::OnPlayerUpgrade)
        .Operation("UpgradePlayerPop", &UIManager::UpgradePlayerPop)
        .Operation("SetResources", &UIManager::SetResources)
        .Operation("OnFail", &UIManager::OnFail);
}

}  // namespace ik
