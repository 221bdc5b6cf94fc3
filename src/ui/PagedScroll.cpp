/*
 * Turns pointer input into page changes by moving one content rectangle sideways. A press records
 * where the finger and the content are, drags offset the content from there, and the release
 * either clicks a button or picks a page. GoToScreen is the one place that sets the page, and it
 * keeps the page in range, the dots in step and a single snap running. Input arrives only between
 * OnEnable and OnDisable.
 */
#include "ui/PagedScroll.h"

#include "engine/App.h"
#include "engine/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTween.h"

#include <algorithm>
#include <cmath>

namespace Korvel
{

void PagedScroll::SetPageCount(int count)
{
    // There is at least one page, and a single page hides the dots. The current page is pulled
    // back if the count shrank: on page 4 with 3 pages left, it becomes 2.
    m_PageCount = std::max(count, 1);
    for (size_t i = 0; i < dots.size(); ++i)
    {
        BaseBehaviour_::SetActive(dots[i], static_cast<int>(i) < m_PageCount && m_PageCount > 1);
    }
    GoToScreen(std::min(m_Page, m_PageCount - 1), true);
}

void PagedScroll::GoToScreen(int page, bool instant)
{
    m_Page = std::clamp(page, 0, m_PageCount - 1);
    UpdateDots();
    if (!content)
    {
        return;
    }
    // The running snap must stop first, or it would go on writing the same x.
    m_Snap.Kill();
    // Pages lie to the right, so content moves left: page 2 at width 1000 gives -2000.
    float x = -static_cast<float>(m_Page) * pageWidth;
    if (instant)
    {
        content->anchoredPosition.x = x;
        return;
    }
    m_Snap = Engine::UiTween::AnchorPosX(content, x, SNAP_TIME).SetEase(Engine::Ease::OutCubic);
}

void PagedScroll::UpdateDots()
{
    for (size_t i = 0; i < dots.size(); ++i)
    {
        if (dots[i])
        {
            dots[i]->color = static_cast<int>(i) == m_Page ? dotOn : dotOff;
        }
    }
}

void PagedScroll::OnEnable()
{
    if (Engine::App* app = Engine::App::Current())
    {
        app->Inputs().Add(*this, Engine::InputOrder::Canvas);
    }
}

void PagedScroll::OnDisable()
{
    // A drag cut short here must not resume when the view is enabled again.
    m_Dragging = false;
    if (Engine::App* app = Engine::App::Current())
    {
        app->Inputs().Remove(*this);
    }
}

float PagedScroll::ToCanvas(float screenDx) const
{
    auto* rect = GetNode().GetComponent<Engine::RectTransform>();
    Engine::Canvas* canvas = rect ? rect->RootCanvas() : nullptr;
    // Dividing by the canvas scale makes drags comparable with pageWidth and TAP_SLOP: 60 pixels
    // at scale 2 are 30 units.
    return canvas ? screenDx / canvas->ScaleFactor() : screenDx;
}

bool PagedScroll::OnPointer(const Engine::PointerEvent& event)
{
    using Engine::PointerPhase;
    if (event.phase == PointerPhase::Press)
    {
        // Only a press whose top-most graphic is inside the view: a card over it keeps its own.
        Engine::Graphic* hit = Engine::EventSystem::Raycast(event.screen);
        if (!content || !hit || (&hit->GetNode() != &GetNode() && !hit->GetNode().IsChildOf(&GetNode())))
        {
            return false;
        }
        m_Dragging = true;
        m_Moved = false;
        m_PressScreen = event.screen;
        // Stopping the snap before reading x lets the finger catch the content wherever it is.
        m_Snap.Kill();
        m_PressContentX = content->anchoredPosition.x;
        return true;
    }
    if (!m_Dragging)
    {
        return false;
    }
    float dx = ToCanvas(event.screen.x - m_PressScreen.x);
    // Once past the slop, the gesture stays a drag even if the finger returns to its start.
    m_Moved = m_Moved || std::fabs(dx) > TAP_SLOP;
    if (event.phase == PointerPhase::Drag)
    {
        if (m_Moved)
        {
            // Past the first or last page the content follows at a third of the finger.
            float x = m_PressContentX + dx;
            // With three pages of 1000 the lower limit is -2000, so a pull to -2300 shows -2100.
            float low = -static_cast<float>(m_PageCount - 1) * pageWidth;
            if (x > 0.0f)
            {
                x /= 3.0f;
            }
            else if (x < low)
            {
                x = low + (x - low) / 3.0f;
            }
            content->anchoredPosition.x = x;
        }
        return true;
    }
    m_Dragging = false;
    if (!m_Moved)
    {
        Engine::Graphic* hit = Engine::EventSystem::Raycast(event.screen);
        if (Engine::Button* button = hit ? Engine::EventSystem::ButtonOf(hit) : nullptr;
            button && button->interactable)
        {
            button->Click();
        }
        return true;
    }
    int page = m_Page;
    // At width 1000 a release beyond 166.7 units turns one page, however long the drag; a shorter
    // one returns to the current page. GoToScreen clamps a step past either end.
    if (dx < -pageWidth / 6.0f)
    {
        page = m_Page + 1;
    }
    else if (dx > pageWidth / 6.0f)
    {
        page = m_Page - 1;
    }
    GoToScreen(page);
    return true;
}

} // namespace Korvel
