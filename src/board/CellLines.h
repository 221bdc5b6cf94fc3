// The drawn lines of one cell: its line segments (set in the template), the border pictures
// that take the tile skin, the glow lines and textures of the laser line look, and what the
// segments show: the fill colour, where the fill starts and how far it has spread.
#pragma once

#include "engine/Drawable.h"
#include "engine/Math.h"

#include <string>
#include <vector>

namespace Korvel
{

class LineComponent;

class CellLines
{
public:
    // Where an unlit line's fill starts: far outside any board.
    static constexpr float FAR_POINT = 30.0f;

    // The first reset only: counts the segments and initialises each one.
    void InitOnce();
    // "_Blank" on every segment (applied with the next update).
    void SetBlank(bool isHaveblank);
    // The laser line look's glow lines are shown exactly while it is on.
    void ShowGlowLines(bool isShown);
    // Segment `segment` takes laser line texture `entry` (nothing when either is missing).
    void SetLaserTexture(size_t segment, size_t entry);
    // Each segment takes the laser line texture of its own index (targets).
    void SetLaserTextureEach();
    // Every border picture takes `picture`.
    void SetBorders(const std::string& picture);

    // Push a value to every segment.
    void UpdatePos(Engine::Vector3 pos);
    void UpdateAmount(float amount);
    // Segments before StartLineIndex stay white while the laser line look is on.
    void UpdateColor(Engine::Color color, bool isLaserLine);
    // Unlit: no fill, its origin far away, the drawn colour `unlit`; pushed to the segments.
    void SetDefault(Engine::Color unlit, bool isLaserLine);
    // The fill starts from `pos` (pushed at once).
    void SetColorStartPos(Engine::Vector2 pos);
    void SetAmount(float amount) { m_Amount = amount; }
    // The drawn colour one frame closer to `target`; false when it was already there (it is
    // not pushed to the segments).
    bool StepColor(Engine::Color target, float deltaTime);
    void SetStartLineIndex(int index) { m_StartLineIndex = index; }

    bool IsEmpty() const { return m_ListSprs.empty(); }
    float Amount() const { return m_Amount; }
    Engine::Color CurColor() const { return m_CurColor; }
    Engine::Vector2 ColorStartPos() const { return m_ColorStartPos; }
    int TotalSpr() const { return m_TotalSpr; }
    int StartLineIndex() const { return m_StartLineIndex; }
    const std::vector<LineComponent*>& ListSprs() const { return m_ListSprs; }
    const std::vector<Engine::Node*>& GlowLines() const { return m_GlowLines; }

private:
    friend class BoardBuilder;
    friend struct CellTemplateBuild;

    std::vector<LineComponent*> m_ListSprs;
    // The cell's border pictures, which take the tile skin.
    std::vector<Engine::SpriteRenderer*> m_Borders;
    std::vector<Engine::Node*> m_GlowLines; // shown only with the laser line effect
    // Textures of the laser line skin: entry 2 straight, 1 cross, 0 curve (targets: one per segment).
    std::vector<std::string> m_LaserLineTextures;
    int m_TotalSpr = 0;
    bool m_IsFirstReset = true;
    int m_StartLineIndex = 1;
    Engine::Color m_CurColor;
    Engine::Vector2 m_ColorStartPos;
    float m_Amount = 0.0f;
};

} // namespace Korvel
