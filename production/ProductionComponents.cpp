/*
 * Makes the production components available to scene files by entering each type in the shared
 * component registry under the string name that stands for it. The whole job is done by the first
 * call, and later calls return at once.
 */
#include "production/ProductionComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "production/AddHelper.h"
#include "production/BulletPack.h"
#include "production/InteractionArea.h"
#include "production/Iron.h"
#include "production/Money.h"
#include "production/Producer.h"
#include "production/Product.h"
#include "production/ProductCarrier.h"
#include "production/Stair.h"
#include "production/StairSingle.h"
#include "production/StockLabel.h"

namespace ik {

void RegisterProductionComponents() {
    // Set before the registrations run, so a repeated call cannot enter the same names a second
    // time.
    static bool done = false;
    if (done) return;
    done = true;
    auto& registry = ComponentRegistry::Instance();
    registry.Register<Product>("Product");
    registry.Register<Iron>("Iron");
    registry.Register<Money>("Money");
    registry.Register<BulletPack>("BulletPack");
    registry.Register<Producer>("Producer");
    registry.Register<ProductCarrier>("ProductCarrier");
    registry.Register<InteractionArea>("InteractionArea");
    registry.Register<AddHelper>("AddHelper");
    registry.Register<Stair>("Stair");
    registry.Register<StockLabel>("StockLabel");
    registry.Register<StairSingle>("StairSingle");
}

}  // namespace ik
