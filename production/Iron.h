#pragma once
// Marks a product item as an ore lump dug at an ore site.
#include "production/Product.h"

namespace ik {

/// A product item of this kind; it adds nothing to Product.
class Iron : public Product {
public:
    /// Scene-file fields (those of Product).
    static void Declare(Declaration<Iron>& d) { d.Inherit<Product>(); }
};

}  // namespace ik
