// The shop's screens and dialogs: "BuyDialog", "ItemAcquire" and the runner's scene data for them.
#pragma once

namespace bf {

void RegisterShopScreens();

}  // namespace bf
