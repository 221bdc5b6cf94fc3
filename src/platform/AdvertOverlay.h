// Draws the overlay's card in the overlay pass: a full-screen house advert (one of the shop's
// skins or themes) with its countdown and close button, and the white banner at the bottom.
#pragma once

#include "engine/OverlayCardView.h"
#include "platform/Overlay.h"

namespace Korvel::Platform
{

class AdvertOverlay final : public IOverlay
{
public:
    explicit AdvertOverlay(const Engine::OverlayCardView& view) : m_View(view) {}
    void Draw(IRenderer& renderer) override;

private:
    void DrawFullScreen(IRenderer& renderer, float w, float h);
    void DrawBanner(IRenderer& renderer, float w, float h);

    const Engine::OverlayCardView& m_View;
};

} // namespace Korvel::Platform
