#pragma once
// Marks a product item as a bullet pack made by the bullet machine.
#include "production/Product.h"

namespace ik {

/// A product item of this kind; it adds nothing to Product.
class BulletPack : public Product {
public:
    /// Scene-file fields (those of Product).
    static void Declare(Declaration<BulletPack>& d) { d.Inherit<Product>(); }
};

}  // namespace ik
