#include "shop/shop_screens.h"

#include "shop/buy_dialog.h"
#include "shop/item_acquire.h"

namespace bf {

void RegisterShopScreens() {
    RegisterBuyDialogScene();
    RegisterItemAcquireScene();
}

}  // namespace bf
