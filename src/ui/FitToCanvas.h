// Keeps a part of the interface whole on any window: its node is laid out on at least `minimum`
// canvas units, above the banner's room, and scaled down as far as that needs (a short window
// shows a card or the shop smaller instead of cut off or under the banner). On a tall phone it
// simply covers the canvas above the banner's room.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace Korvel
{

class BannerAdsUI;

class FitToCanvas : public Engine::Component
{
public:
    // The layout size the content needs, in canvas units.
    Engine::Vector2 minimum{1080.0f, 1920.0f};
    // Leave the banner's room free below the content.
    bool aboveBanner = true;

    void OnEnable() override { Fit(); }
    void LateUpdate() override { Fit(); }
    void Fit();

private:
    BannerAdsUI* m_Room = nullptr;
    bool m_Searched = false;
};

} // namespace Korvel
