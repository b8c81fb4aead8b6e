#include "production/AddHelper.h"

namespace ik {

void AddHelper::CheckForUnlockHelper() {
    if (_price == _purchase.paid) _purchase.isUnlocked = true;
}

void AddHelper::Declare(Declaration<AddHelper>& d) {
    d.Field("_saveIndex", &AddHelper::_saveIndex)
        .Field("_price", &AddHelper::_price)
        .Field("_purchase", &AddHelper::_purchase);
}

}  // namespace ik
