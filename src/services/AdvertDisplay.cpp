/*
 * Copies the network's state into a fresh view on every Update and answers pointer events from
 * that stored view. Membership of the input chain follows the view: it is joined when a
 * full-screen advert appears and left when none is up, or on destruction. The network pointer is
 * kept between updates, so the network must live until the next one.
 */
#include "services/AdvertDisplay.h"

#include "board/GameSounds.h"
#include "engine/App.h"
#include "engine/Sound.h"
#include "services/AdFormats.h"
#include "services/DesktopAdNetwork.h"

#include <algorithm>

namespace Korvel
{

AdvertDisplay::~AdvertDisplay()
{
    Leave();
}

void AdvertDisplay::Leave()
{
    // The chain refers to this object, so it has to be taken out before destruction; clearing
    // m_Chain makes a second call do nothing.
    if (m_Chain)
    {
        m_Chain->Remove(*this);
        m_Chain = nullptr;
    }
}

void AdvertDisplay::Update(DesktopAdNetwork* network, float bannerHeight)
{
    m_Network = network;
    AdvertView view;
    if (network)
    {
        DesktopAdNetwork::View state = network->GetView();
        const AdNetworkConfig& config = network->Config();
        if (state.showing)
        {
            const AdFormatInfo& format = AdFormatOf(state.format);
            bool reward = format.Rewarded();
            view.SetKind(format.viewKind);
            view.creative = state.creative;
            view.source =
                config.networkNames[static_cast<size_t>(state.network) % config.networkNames.size()];
            view.elapsed = state.elapsed;
            view.duration = state.duration;
            view.closeAvailable = state.closeAvailable;
            view.personalised = state.personalised;
            // With a limit of 5 seconds, 2 elapsed leaves 3 and 7 elapsed leaves 0; a rewarded
            // advert gets 0 here.
            view.closeIn = reward ? 0.0f : std::max(0.0f, config.interstitialCloseSeconds - state.elapsed);
        }
        // Set outside the showing branch, since the banner can be up without a full-screen advert.
        view.banner = state.bannerVisible;
        view.bannerHeight = bannerHeight;
        view.bannerCreative = state.bannerCreative;
    }
    m_View = view;
    Engine::App* app = Engine::App::Current();
    if (m_View.kind != AdvertView::Kind::None && app)
    {
        // Joining only when the chain differs keeps repeated updates from adding this handler
        // twice.
        if (m_Chain != &app->Inputs())
        {
            Leave();
            m_Chain = &app->Inputs();
            m_Chain->Add(*this, Engine::InputOrder::Overlay);
        }
    }
    else
    {
        Leave();
    }
}

bool AdvertDisplay::OnPointer(const Engine::PointerEvent& event)
{
    if (m_View.kind == AdvertView::Kind::None)
    {
        return false;
    }
    if (event.phase == Engine::PointerPhase::Release && m_View.closeAvailable && m_Network)
    {
        float w = static_cast<float>(Engine::Screen::Width());
        float h = static_cast<float>(Engine::Screen::Height());
        AdvertView::Box close = AdvertView::CloseButton(w, h);
        // Pointer events count from the bottom; the view's layout from the top.
        if (close.Contains(event.screen.x, h - event.screen.y))
        {
            Engine::Sound::Play(GameSounds::ADVERT_CLOSE);
            m_Network->PressClose();
        }
    }
    return true;
}

} // namespace Korvel
