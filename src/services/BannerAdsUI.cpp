#include "services/BannerAdsUI.h"

#include "engine/App.h"
#include "engine/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace Korvel
{

void BannerAdsUI::SetSize(float size)
{
    float clamped = std::clamp(size, MIN_SIZE, MAX_SIZE);
    if (auto* rect = GetNode().GetComponent<Engine::RectTransform>())
    {
        rect->sizeDelta.y = clamped;
    }
    if (auto* layout = GetNode().GetComponent<Engine::LayoutElement>())
    {
        layout->minHeight = clamped;
    }
}

void BannerAdsUI::SetBannerPixels(float pixels)
{
    m_BannerPixels = pixels;
    Fit();
}

void BannerAdsUI::LateUpdate()
{
    if (m_BannerPixels >= 0.0f &&
        (Engine::Screen::Width() != m_FittedWidth || Engine::Screen::Height() != m_FittedHeight))
    {
        Fit();
    }
}

void BannerAdsUI::Fit()
{
    m_FittedWidth = Engine::Screen::Width();
    m_FittedHeight = Engine::Screen::Height();
    auto* rect = GetNode().GetComponent<Engine::RectTransform>();
    Engine::Canvas* canvas = rect ? rect->RootCanvas() : nullptr;
    // Pixels to canvas units by the canvas's own scale (which blends width and height), not by
    // the screen's height alone: that under-reserved on tall phones and let the banner cover
    // the bottom row.
    const float scale = canvas ? canvas->ScaleFactor() : 1.0f;
    SetSize(m_BannerPixels / std::max(0.0001f, scale) + 10.0f);
}

} // namespace Korvel
