#pragma once
// Marks a product item as a money note dropped by an enemy.
#include "production/Product.h"

namespace ik {

/// A product item of this kind; it adds nothing to Product.
class Money : public Product {
public:
    /// Scene-file fields (those of Product).
    static void Declare(Declaration<Money>& d) { d.Inherit<Product>(); }
};

}  // namespace ik
