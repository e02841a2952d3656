/*
 * Gathers the registration of the shop scene and its three dialogs behind one call.
 */
#include "shop/shop_screens.h"

#include "shop/buy_dialog.h"
#include "shop/buy_skin_dialog.h"
#include "shop/item_acquire.h"
#include "shop/shop_controller.h"

namespace bf {

void RegisterShopScreens() {
    RegisterShopScene();
    RegisterBuyDialogScene();
    RegisterBuySkinDialogScene();
    RegisterItemAcquireScene();
}

}  // namespace bf
