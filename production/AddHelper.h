#pragma once
// A helper station: a pay zone that hires one helper worker once its price is paid in instalments.
#include <cstdint>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Declaration.h"
#include "game/GameManager.h"

namespace ik {

/// A station paid with money in instalments.
class AddHelper : public Component {
public:
    /// Completes the purchase when the whole price has been paid (idempotent).
    void CheckForUnlockHelper();
    /// The purchase record.
    const GameManager::Purchase& purchase() const { return _purchase; }
    /// The full price.
    int32_t price() const { return _price; }

    /// Scene-file fields.
    static void Declare(Declaration<AddHelper>& d);

private:
    int32_t _saveIndex = 0;
    int32_t _price = 0;
    GameManager::Purchase _purchase;
};

}  // namespace ik
