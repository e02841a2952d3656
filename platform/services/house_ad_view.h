// The look of the house ads: the full-screen overlay and the banner strip.
#pragma once

#include <functional>
#include <string>

namespace bf {

// The ads speak the player's language: the game puts its text lookup here (English text in, the
// player's text out) and says when the language changes; the ads on screen then show their texts
// again (a banner stays up across screens, Settings included). Texts with a number are formats
// ("Reward in {0} s").
struct HouseAdTexts {
    static inline std::function<std::string(const std::string&)> translate;
    static void LanguageChanged();
};

class HouseAdOverlay;
class HouseAdBanner;

// Builds the overlay's widgets under its object (once) and brings them up to date.
void BuildOverlayView(HouseAdOverlay& overlay);
void RefreshOverlayView(HouseAdOverlay& overlay);
void BuildBannerView(HouseAdBanner& banner);

}  // namespace bf
