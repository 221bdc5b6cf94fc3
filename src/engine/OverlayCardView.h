// A card over the whole screen and a strip along its bottom, as plain data: the game fills it,
// a platform overlay draws it in the overlay pass, and the same layout tells the input side
// where the close button is. Sizes are screen pixels, origin top-left.
#pragma once

#include <string_view>

namespace Korvel::Engine
{

struct OverlayCardView
{
    struct Box
    {
        float x = 0.0f;
        float y = 0.0f;
        float w = 0.0f;
        float h = 0.0f;
        bool Contains(float px, float py) const { return px >= x && py >= y && px < x + w && py < y + h; }
    };

    bool fullScreen = false; // the card is up
    bool timed = false;      // it runs for `duration`, its progress and time left shown
    int creative = 0;        // which of the overlay's designs
    std::string_view source; // who filled it (text owned by whoever fills the view)
    float elapsed = 0.0f;    // seconds on screen
    float duration = 0.0f;   // a timed card's length
    float closeIn = 0.0f;    // seconds until the close button shows
    bool closeAvailable = false;
    bool banner = false; // the strip along the bottom
    float bannerHeight = 0.0f;
    int bannerCreative = 0;

    // The close button of the card on a screen of this size.
    static Box CloseButton(float width, float height)
    {
        float side = (width < height ? width : height) * 0.12f;
        return {width - side * 1.35f, side * 0.35f + height * 0.02f, side, side};
    }
};

} // namespace Korvel::Engine
