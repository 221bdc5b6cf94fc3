/*
 * Passes fill origin, amount and colour on to a cell's line segments and keeps the cell's own copy
 * of what is drawn. The two sides do not always move together: SetDefault and SetColorStartPos
 * store and push, the Update methods only push, and StepColor only stores. After StepColor returns
 * true, the new colour reaches the segments only through a call to UpdateColor.
 */
#include "board/CellLines.h"

#include "board/LineComponent.h"
#include "engine/Node.h"

namespace Korvel
{

using Engine::Color;

namespace
{
// The drawn colour stops moving once it is this close (squared distance over r, g, b, a).
bool ColorsClose(Color a, Color b)
{
    float dr = a.r - b.r;
    float dg = a.g - b.g;
    float db = a.b - b.b;
    float da = a.a - b.a;
    // The bound applies to the square, so colours count as equal within a distance of about
    // 0.00001.
    return dr * dr + dg * dg + db * db + da * da < 9.99999944e-11f;
}
} // namespace

void CellLines::InitOnce()
{
    // Later resets leave at once, so m_TotalSpr keeps the count from the first one.
    if (!m_IsFirstReset)
    {
        return;
    }
    m_IsFirstReset = false;
    m_TotalSpr = static_cast<int>(m_ListSprs.size());
    for (LineComponent* line : m_ListSprs)
    {
        line->OnInit();
    }
}

void CellLines::SetBlank(bool isHaveblank)
{
    for (LineComponent* line : m_ListSprs)
    {
        line->SetBlank(isHaveblank);
    }
}

void CellLines::ShowGlowLines(bool isShown)
{
    for (Engine::Node* glow : m_GlowLines)
    {
        if (glow)
        {
            glow->SetActive(isShown);
        }
    }
}

void CellLines::SetLaserTexture(size_t segment, size_t entry)
{
    if (segment < m_ListSprs.size() && m_ListSprs[segment] && entry < m_LaserLineTextures.size())
    {
        m_ListSprs[segment]->SetMainTex(m_LaserLineTextures[entry]);
    }
}

void CellLines::SetLaserTextureEach()
{
    // Stops at the shorter list: with 2 textures and 3 segments, the third segment keeps the
    // texture it had.
    for (size_t i = 0; i < m_LaserLineTextures.size() && i < m_ListSprs.size(); ++i)
    {
        m_ListSprs[i]->SetMainTex(m_LaserLineTextures[i]);
    }
}

void CellLines::SetBorders(const std::string& picture)
{
    for (Engine::SpriteRenderer* border : m_Borders)
    {
        if (border)
        {
            border->sprite = picture;
        }
    }
}

void CellLines::UpdatePos(Engine::Vector3 pos)
{
    for (LineComponent* line : m_ListSprs)
    {
        line->UpdatePos(pos);
    }
}

void CellLines::UpdateAmount(float amount)
{
    for (LineComponent* line : m_ListSprs)
    {
        line->UpdateAmount(amount);
    }
}

void CellLines::UpdateColor(Color color, bool isLaserLine)
{
    for (size_t i = 0; i < m_ListSprs.size(); ++i)
    {
        // With the default index of 1 and the laser look on, segment 0 is white and the rest take
        // the colour.
        bool white = isLaserLine && static_cast<int>(i) < m_StartLineIndex;
        m_ListSprs[i]->UpdateColor(white ? Color::White() : color);
    }
}

void CellLines::SetDefault(Color unlit, bool isLaserLine)
{
    m_Amount = 0.0f;
    m_ColorStartPos = Engine::Vector2(FAR_POINT, FAR_POINT);
    m_CurColor = unlit;
    UpdatePos(Engine::Vector3(FAR_POINT, FAR_POINT, 0.0f));
    UpdateColor(unlit, isLaserLine);
    UpdateAmount(0.0f);
}

void CellLines::SetColorStartPos(Engine::Vector2 pos)
{
    m_ColorStartPos = pos;
    UpdatePos(Engine::Vector3(pos));
}

bool CellLines::StepColor(Color target, float deltaTime)
{
    if (ColorsClose(m_CurColor, target))
    {
        return false;
    }
    // A frame of 0.02 s gives t = 0.4, closing 40% of the remaining gap. From 0.05 s upwards t is
    // capped at 1, so a long frame lands on the target instead of passing it.
    float t = deltaTime * 20.0f;
    m_CurColor = Color::Lerp(m_CurColor, target, t < 1.0f ? t : 1.0f);
    return true;
}

} // namespace Korvel
