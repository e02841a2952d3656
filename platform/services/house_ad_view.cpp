#include "platform/services/house_ad_view.h"

#include "platform/services/house_ads.h"

namespace bf {

void BuildOverlayView(HouseAdOverlay& overlay) {
    GameObject* root = overlay.gameObject;
    if (root->Find("AdCloseButton")) return;
    CreateGameObject("AdCloseButton", root);
}

void RefreshOverlayView(HouseAdOverlay& overlay) {
    if (GameObject* close = overlay.gameObject->Find("AdCloseButton")) close->SetActive(overlay.CanClose());
}

void BuildBannerView(HouseAdBanner& banner) { (void)banner; }

}  // namespace bf
