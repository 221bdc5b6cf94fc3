// What the advert on screen and the bottom banner look like this frame, as plain data: the
// advert service fills it, a platform overlay draws it in the overlay pass, and the same layout
// tells the input side where the close button is. Sizes are screen pixels, origin top-left.
#pragma once

#include <string_view>

namespace Korvel::Engine
{

struct AdvertView
{
    enum class Kind
    {
        None,
        Interstitial,
        Rewarded,
    };
    struct Box
    {
        float x = 0.0f;
        float y = 0.0f;
        float w = 0.0f;
        float h = 0.0f;
        bool Contains(float px, float py) const { return px >= x && py >= y && px < x + w && py < y + h; }
    };

    Kind kind = Kind::None;
    int creative = 0;         // which house advert
    std::string_view network; // the network that filled it (text owned by the advert service)
    float elapsed = 0.0f;     // seconds on screen
    float duration = 0.0f;    // a rewarded advert's length
    float closeIn = 0.0f;     // seconds until the close button shows
    bool closeAvailable = false;
    bool personalised = true; // false: the player declined personalised adverts
    bool banner = false;
    float bannerHeight = 0.0f;
    int bannerCreative = 0;

    // The close button of a full-screen advert on a screen of this size.
    static Box CloseButton(float width, float height)
    {
        float side = (width < height ? width : height) * 0.12f;
        return {width - side * 1.35f, side * 0.35f + height * 0.02f, side, side};
    }
};

} // namespace Korvel::Engine
