// The flow state of one cell: what the latest connection checks found there (the colours that
// arrived, the delay and side of the arrival), whether its growth has finished, and whether its
// growth or drain animation runs. The connection check (GamePlayGroup) writes it; the cell's
// after step and per-frame step read it and move the drawn lines (CellLines).
#pragma once

#include "board/BoardTypes.h"
#include "engine/Math.h"

#include <vector>

namespace Korvel
{

class CellWater
{
public:
    // Growth and drain (per-cell constants).
    static constexpr float MAX_AMOUNT = 1.3f;
    static constexpr float RATIO_TIME_UP = 0.25f;
    static constexpr float RATIO_TIME_DOWN = 0.1f;

    CellWater() { m_ListWaterColor.reserve(8); }

    // The check reached the cell with `color` after `delayStart` steps.
    void SetConnect(int color, int delayStart)
    {
        m_DelayStart = delayStart;
        m_IsHaveWater = true;
        for (int held : m_ListWaterColor)
        {
            if (held == color)
            {
                return;
            }
        }
        m_ListWaterColor.push_back(color);
    }
    // The check's recorded step: wet, after `delayStart` steps, with one more colour (the check
    // has already left out the colours the cell holds).
    void SetReached(int delayStart)
    {
        m_DelayStart = delayStart;
        m_IsHaveWater = true;
    }
    void AddColor(int color) { m_ListWaterColor.push_back(color); }
    // This check's water becomes the previous check's.
    void StoreOld()
    {
        m_IsOldHaveWater = m_IsHaveWater;
        m_IsHaveWater = false;
        m_ListWaterColor.clear();
    }
    // Wet now, before and grown, in `color` (a source always is).
    void Fill(int color);
    // The water state of a fresh cell.
    void Clear();

    void SetStartWater(StartPoint point) { m_StartWater = point; }
    void SetDelayStart(int delayStart) { m_DelayStart = delayStart; }
    void SetHavingWater(bool isHavingWater) { m_IsHavingWater = isHavingWater; }
    // The growth (or drain) animation starts or ends.
    void SetScale(bool isScale, bool isGrowUp)
    {
        m_IsScale = isScale;
        m_IsGrowUp = isGrowUp;
    }
    void StopScale() { m_IsScale = false; }
    // The drawn colour the water moves towards.
    void SetNewColor(Engine::Color color) { m_NewColor = color; }

    bool IsHaveWater() const { return m_IsHaveWater; }
    bool IsOldHaveWater() const { return m_IsOldHaveWater; }
    bool IsHavingWater() const { return m_IsHavingWater; }
    int DelayStartSteps() const { return m_DelayStart; }
    StartPoint StartWater() const { return m_StartWater; }
    const std::vector<int>& ListWaterColor() const { return m_ListWaterColor; }
    bool IsScale() const { return m_IsScale; }
    bool IsGrowUp() const { return m_IsGrowUp; }
    Engine::Color NewColor() const { return m_NewColor; }

private:
    std::vector<int> m_ListWaterColor;
    bool m_IsHaveWater = false;
    bool m_IsOldHaveWater = false;
    bool m_IsHavingWater = false;
    bool m_IsScale = false;
    bool m_IsGrowUp = false;
    int m_DelayStart = 0;
    StartPoint m_StartWater = StartPoint::CENTER;
    Engine::Color m_NewColor;
};

} // namespace Korvel
