// Puts our desktop network's advert on screen: each frame it turns the network's state into the
// view the overlay pass draws, and while a full-screen advert shows it stands first in the input
// chain, taking every press (the game below sees none) and passing the close button on.
#pragma once

#include "engine/InputChain.h"
#include "services/AdvertView.h"

namespace Korvel
{

class DesktopAdNetwork;

class AdvertDisplay final : public Engine::IInputHandler
{
public:
    ~AdvertDisplay() override;
    // Reads the network (none: nothing on screen) and joins or leaves the input chain.
    void Update(DesktopAdNetwork* network, float bannerHeight);
    const AdvertView& View() const { return m_View; }
    bool OnPointer(const Engine::PointerEvent& event) override;

private:
    void Leave();

    AdvertView m_View;
    DesktopAdNetwork* m_Network = nullptr;
    Engine::InputChain* m_Chain = nullptr;
};

} // namespace Korvel
