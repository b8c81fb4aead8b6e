#pragma once
// A label over a cart or tray that says what it holds: "n/capacity" in items (packs on a gun tray, whose
// stock counts bullets, four to a pack), or only "n" where there is no useful limit (the money tray), after a
// prefix: the localised text of "_prefixKey" and a space, or "_prefix" as it is when there is no key. The text
// is rewritten only when the numbers or the language change.
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"
#include "engine/ui/Text.h"
#include "production/ProductCarrier.h"

namespace ik {

/// Writes a carrier's stock onto a text.
class StockLabel : public Component {
public:
    /// The text it would show for `stock` items of `capacity` (capacity ≤ 0: the stock alone).
    static std::string Format(const std::string& prefix, int stock, int capacity);

    void Awake() override;
    void LateUpdate() override;

    /// Designer fields: "_carrier" (default: the carrier on this object or above), "_text", "_prefix",
    /// "_prefixKey", "_showCapacity".
    static void Declare(Declaration<StockLabel>& d);

private:
    Ref<ProductCarrier> _carrier;
    Ref<Text> _text;
    std::string _prefix;
    std::string _prefixKey;
    bool _showCapacity = true;
    int _shownStock = -1;
    int _shownCapacity = -1;
    unsigned _shownRevision = 0;
};

}  // namespace ik
