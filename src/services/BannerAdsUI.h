// Room an interface element leaves for the bottom banner: its rectangle's height (and its
// layout element's minimum height) follow the banner, never below 100 or above 400 canvas units.
// Screens hang their bottom row on such an element, so the row rises with the banner.
#pragma once

#include "engine/Component.h"

namespace Korvel
{

class BannerAdsUI : public Engine::Component
{
public:
    static constexpr float MIN_SIZE = 100.0f;
    static constexpr float MAX_SIZE = 400.0f;
    void SetSize(float size);
    // The banner's height in screen pixels: the room becomes that many pixels in this canvas's
    // units plus 10, and follows when the screen changes size (a window made shorter).
    void SetBannerPixels(float pixels);
    void LateUpdate() override;

private:
    void Fit();
    float m_BannerPixels = -1.0f;
    int m_FittedWidth = 0;
    int m_FittedHeight = 0;
};

} // namespace Korvel
