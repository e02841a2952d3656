#include "shop/shop_screens.h"

#include "shop/buy_dialog.h"
#include "shop/buy_skin_dialog.h"
#include "shop/item_acquire.h"
#include "shop/shop_controller.h"
#include "shop/shop_look.h"

namespace bf {

void RegisterShopScreens() {
    // Leads every price the player cannot pay yet (shop_look.h).
    SpriteAtlas::Register("short", Sprite(ui::UiSprite("short")));
    RegisterShopScene();
    RegisterBuyDialogScene();
    RegisterBuySkinDialogScene();
    RegisterItemAcquireScene();
}

}  // namespace bf
