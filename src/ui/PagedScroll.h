// A horizontally paged view: its content holds one page per view width, a drag (mouse or touch)
// moves the content and the release snaps to the nearest page, or the next one in the drag's
// direction after a fling past a sixth of a page. A press that barely moves is a tap: it goes to
// the button under it. Page dots show the current page and go to their page when tapped.
#pragma once

#include "engine/InputChain.h"
#include "engine/Math.h"
#include "engine/Tween.h"
#include "frame/BaseBehaviour_.h"

#include <vector>

namespace Korvel
{

namespace Engine
{
class Image;
class RectTransform;
} // namespace Engine

class PagedScroll : public BaseBehaviour_, public Engine::IInputHandler
{
public:
    static constexpr float SNAP_TIME = 0.25f;
    // Canvas units a press may move and still be a tap.
    static constexpr float TAP_SLOP = 24.0f;

    Engine::RectTransform* content = nullptr;
    float pageWidth = 1000.0f;
    std::vector<Engine::Image*> dots;
    Engine::Color dotOn{1.0f, 1.0f, 1.0f, 1.0f};
    Engine::Color dotOff{1.0f, 1.0f, 1.0f, 0.3f};

    void SetPageCount(int count);
    int PageCount() const { return m_PageCount; }
    int CurrentPage() const { return m_Page; }
    // Scrolls to the page (clamped), animated unless `instant`.
    void GoToScreen(int page, bool instant = false);
    bool IsDragging() const { return m_Dragging; }

    void OnEnable() override;
    void OnDisable() override;
    bool OnPointer(const Engine::PointerEvent& event) override;

private:
    void UpdateDots();
    float ToCanvas(float screenDx) const;

    int m_PageCount = 1;
    int m_Page = 0;
    bool m_Dragging = false;
    bool m_Moved = false;
    Engine::Vector2 m_PressScreen;
    float m_PressContentX = 0.0f;
    Engine::Tween m_Snap;
};

} // namespace Korvel
