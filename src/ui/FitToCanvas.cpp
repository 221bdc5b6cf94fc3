#include "ui/FitToCanvas.h"

#include "engine/App.h"
#include "engine/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "services/BannerAdsUI.h"

#include <algorithm>

namespace Korvel
{

void FitToCanvas::Fit()
{
    auto* rect = GetNode().GetComponent<Engine::RectTransform>();
    Engine::Canvas* canvas = rect ? rect->RootCanvas() : nullptr;
    if (!canvas)
    {
        return;
    }
    if (!m_Searched && aboveBanner)
    {
        // The in-game screen's room, which the advert controller sizes for the banner.
        m_Searched = true;
        if (Engine::App* app = Engine::App::Current())
        {
            std::vector<BannerAdsUI*> rooms = app->FindObjectsOfType<BannerAdsUI>(true);
            m_Room = rooms.empty() ? nullptr : rooms.front();
        }
    }
    Engine::UiRect parent;
    Engine::Affine2 toCanvas;
    rect->ParentFrame(parent, toCanvas);
    float reserve = 0.0f;
    // Only a part laid over the whole canvas stands above the banner (one inside a panel of an
    // already fitted screen fits its panel).
    const bool overCanvas = parent.height >= canvas->Size().y - 1.0f;
    if (m_Room && overCanvas)
    {
        if (auto* roomRect = m_Room->GetNode().GetComponent<Engine::RectTransform>())
        {
            reserve = roomRect->sizeDelta.y;
        }
    }
    const float width = std::max(1.0f, parent.width);
    const float height = std::max(1.0f, parent.height - reserve);
    const float scale = std::min({1.0f, width / minimum.x, height / minimum.y});
    rect->anchorMin = {0.5f, 0.5f};
    rect->anchorMax = {0.5f, 0.5f};
    rect->pivot = {0.5f, 0.5f};
    rect->sizeDelta = {width / scale, height / scale};
    rect->anchoredPosition = {0.0f, reserve * 0.5f};
    GetNode().SetLocalScale({scale, scale, 1.0f});
}

} // namespace Korvel
