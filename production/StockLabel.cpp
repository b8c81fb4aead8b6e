/*
 * Shows a carrier's stock as text, with its capacity if wanted. Awake settles which carrier to
 * watch, and LateUpdate compares its numbers with those last shown and rewrites the text only on a
 * change.
 */
#include "production/StockLabel.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "foundation/Localisation.h"

namespace ik {
namespace {
constexpr int kBulletsPerPack = 4;
}  // namespace

std::string StockLabel::Format(const std::string& prefix, int stock, int capacity) {
    std::string s = prefix + std::to_string(stock);
    // Stock 3 with capacity 10 gives "3/10" after the prefix; capacity 0 leaves just "3".
    if (capacity > 0) s += "/" + std::to_string(capacity);
    return s;
}

void StockLabel::Awake() {
    if (_carrier) return;
    // Climbs from the label's own object towards the root, so the nearest carrier wins.
    for (Transform* t = &transform(); t && !_carrier; t = t->parent()) {
        _carrier = t->gameObject().GetComponent<ProductCarrier>();
    }
}

void StockLabel::LateUpdate() {
    const ProductCarrier* carrier = _carrier.Get();
    Text* text = _text.Get();
    if (!carrier || !text) return;
    const bool gunTray = carrier->carrierType == ProductCarrier::CarrierTypes::mountedGunTray;
    int stock = carrier->GetCurrentStock();
    // Rounds up to whole packs: 5 bullets give (5 + 3) / 4 = 2, and 0 stays 0.
    if (gunTray && !carrier->IsMoneyTray()) stock = (stock + kBulletsPerPack - 1) / kBulletsPerPack;
    const int capacity = _showCapacity ? carrier->GetMaxStock() : 0;
    // A label without a key keeps revision 0, so language changes do not redraw it.
    const unsigned revision = _prefixKey.empty() ? 0 : Localisation::revision();
    if (stock == _shownStock && capacity == _shownCapacity && revision == _shownRevision) return;
    _shownStock = stock;
    _shownCapacity = capacity;
    _shownRevision = revision;
    const std::string prefix = _prefixKey.empty() ? _prefix : Localisation::Text(_prefixKey) + " ";
    text->SetText(Format(prefix, stock, capacity));
}

void StockLabel::Declare(Declaration<StockLabel>& d) {
    d.Field("_carrier", &StockLabel::_carrier)
        .Field("_text", &StockLabel::_text)
        .Field("_prefix", &StockLabel::_prefix)
        .Field("_prefixKey", &StockLabel::_prefixKey)
        .Field("_showCapacity", &StockLabel::_showCapacity);
}

}  // namespace ik
