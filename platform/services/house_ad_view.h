// The look of the house ads: the full-screen overlay and the banner strip.
#pragma once

namespace bf {

class HouseAdOverlay;
class HouseAdBanner;

// Builds the overlay's widgets under its object (once) and brings them up to date.
void BuildOverlayView(HouseAdOverlay& overlay);
void RefreshOverlayView(HouseAdOverlay& overlay);
void BuildBannerView(HouseAdBanner& banner);

}  // namespace bf
