/*
 * Answers each load and show with one of the shared AdsEventArgs instances, passing it to the
 * callback through Post.
 */
#include "services/AdsMock.h"

#include "engine/App.h"
#include "engine/Dispatcher.h"

namespace Korvel
{

void AdsMock::Post(AdsCallback callback, const AdsEventArgs& outcome)
{
    if (!callback)
    {
        return;
    }
    // Only the address is kept until the posted action runs, so outcome must be a static instance
    // such as AdsEventArgs::DONE; a temporary would be gone by then.
    const AdsEventArgs* shared = &outcome;
    if (m_Dispatcher)
    {
        m_Dispatcher->Post([callback = std::move(callback), shared]() { callback(*shared); });
    }
    else
    {
        callback(*shared);
    }
}

void AdsMock::Load(AdsEnum, AdsCallback loadCallback)
{
    Post(std::move(loadCallback), m_IsTestLoaded ? AdsEventArgs::DONE : AdsEventArgs::FAIL);
}

void AdsMock::Show(AdsEnum, AdsCallback showCallback)
{
    Post(std::move(showCallback), AdsEventArgs::DONE_NO_SKIP);
}

float AdsMock::GetBannerHeight()
{
    // A height of 50 density-independent units in pixels: at 320 dpi, 320 / 160 * 50 = 100.
    return Engine::Screen::Dpi() / 160.0f * 50.0f;
}

} // namespace Korvel
