/*
 * Turns a list of level statistics into a PNG chart. RegisterPlotWriter gives Draw to the
 * command-line code, which calls it through that pointer. Draw scales the effort axis with Step,
 * then paints from back to front through Painter: bands, grid, axes, data and captions, each
 * covering what came before. Coordinates are pixels of the offscreen target with y growing
 * downwards. A failure is returned as false with its reason in error.
 */
#include "PlotCurve.h"

#include "authoring/AuthoringCli.h"
#include "platform/SdlRenderer.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Korvel::Authoring
{

namespace
{

constexpr int WIDTH = 1200;
constexpr int HEIGHT = 600;
// Margins around the plot, which leave it 1200 - 80 - 30 = 1090 pixels wide and 600 - 70 - 60 =
// 470 high. The axis numbers, title and captions are drawn in them.
constexpr float LEFT = 80.0f;
constexpr float RIGHT = 30.0f;
constexpr float TOP = 70.0f;
constexpr float BOTTOM = 60.0f;

const Engine::Color BACKGROUND = Engine::Color::FromBytes(0xFA, 0xFA, 0xFC);
const Engine::Color INK = Engine::Color::FromBytes(0x30, 0x30, 0x38);
const Engine::Color GRID = Engine::Color::FromBytes(0xDD, 0xDD, 0xE4);
const Engine::Color CLASSIC = Engine::Color::FromBytes(0x1E, 0x5A, 0xC8);
const Engine::Color MIX = Engine::Color::FromBytes(0xEB, 0x82, 0x14);
const Engine::Color TRIAL = Engine::Color::FromBytes(0xC8, 0x1E, 0x3C);

// Draws shapes as stretched quads of a single white pixel, tinted with the wanted colour. It owns
// that texture, so it cannot be copied, and it must be destroyed before the renderer it refers to.
class Painter
{
public:
    explicit Painter(Platform::SdlRenderer& renderer) : m_Renderer(renderer)
    {
        m_White = renderer.CreateTexture(Platform::RgbaImage(1, 1, Engine::Color::White()), true);
    }
    ~Painter() { m_Renderer.DestroyTexture(m_White); }
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    void Box(float x0, float y0, float x1, float y1, Engine::Color color)
    {
        Platform::Quad quad;
        quad.centre = {(x0 + x1) * 0.5f, (y0 + y1) * 0.5f};
        quad.size = {x1 - x0, y1 - y0};
        quad.color = color;
        m_Renderer.DrawQuad(m_White, quad);
    }
    // A box as long as the line, turned about its middle. The extra half width of length lets
    // joined segments overlap a little at a bend. The factor 57.29578 is 180 / pi, from radians to
    // degrees.
    void Line(float x0, float y0, float x1, float y1, float width, Engine::Color color)
    {
        Platform::Quad quad;
        quad.centre = {(x0 + x1) * 0.5f, (y0 + y1) * 0.5f};
        quad.size = {std::hypot(x1 - x0, y1 - y0) + width * 0.5f, width};
        quad.angleDeg = std::atan2(y1 - y0, x1 - x0) * 57.29578f;
        quad.color = color;
        m_Renderer.DrawQuad(m_White, quad);
    }
    void Text(const std::string& text, float x, float y, float size, Platform::TextAlign align,
              Engine::Color color = INK, bool bold = false)
    {
        Platform::TextStyle style;
        style.size = size;
        style.color = color;
        style.align = align;
        style.bold = bold;
        // The text gets a box 600 wide, placed so that x is its left edge, right edge or middle.
        // For right-aligned text at x = 70 the box runs from -530 to 70.
        float w = 600.0f;
        float left = align == Platform::TextAlign::Left    ? x
                     : align == Platform::TextAlign::Right ? x - w
                                                           : x - w / 2;
        m_Renderer.DrawText(text, style, {left, y - size, w, size * 2.0f});
    }

private:
    Platform::SdlRenderer& m_Renderer;
    Platform::TextureId m_White;
};

// A round step for the effort axis: 1, 2 or 5 times a power of ten, at most five lines.
int64_t Step(int64_t most)
{
    // Tries 1, 2, 5, 10, 20, 50 and so on and takes the first that fits. For 37 the step 5 gives
    // 7, too many, and 10 gives 3. The division drops the remainder, so 59 still passes with 10.
    for (int64_t power = 1;; power *= 10)
    {
        for (int64_t factor : {1, 2, 5})
        {
            if (most / (power * factor) <= 5)
            {
                return power * factor;
            }
        }
    }
}

bool Draw(const std::vector<RecordStats>& levels, const std::string& path, std::string& error)
{
    Platform::OffscreenTarget target(WIDTH, HEIGHT);
    // An empty list must be refused here: further on, the count is a divisor and the first and
    // last entries are read.
    if (!target.Valid() || levels.empty())
    {
        error = levels.empty() ? "no levels to draw" : "the software renderer did not start";
        return false;
    }
    Platform::SdlRenderer& renderer = target.Renderer();
    renderer.BeginFrame(BACKGROUND);
    {
        // Lives in its own block, so its texture is released after the frame has ended and before
        // the target goes.
        Painter paint(renderer);
        // Starts at 1, so that levels which all have 0 rounds do not make yOf divide by zero.
        int64_t most = 1;
        for (const RecordStats& s : levels)
        {
            most = std::max(most, static_cast<int64_t>(s.rounds));
        }
        const int64_t step = Step(most);
        // Rounded up to a whole number of steps, so that the top grid line lies on the plot's
        // upper edge: 37 with step 10 gives 46 / 10 * 10 = 40.
        most = (most + step - 1) / step * step;
        const float plotW = WIDTH - LEFT - RIGHT;
        const float plotH = HEIGHT - TOP - BOTTOM;
        const auto count = static_cast<float>(levels.size());
        // The middle of the level's slot. With 100 levels a slot is 10.9 pixels wide and the first
        // point lies at 80 + 5.45.
        auto xOf = [&](size_t i)
        {
            return LEFT + (static_cast<float>(i) + 0.5f) * plotW / count;
        };
        // Subtracts because y grows downwards: 0 rounds lies at 540, the bottom, and the highest
        // value at 70.
        auto yOf = [&](int64_t rounds)
        {
            return TOP + plotH - static_cast<float>(rounds) * plotH / static_cast<float>(most);
        };
        // Bands: the board size of each level, darker for larger boards.
        for (size_t i = 0; i < levels.size(); ++i)
        {
            // Three rows or fewer give 1.0, five give 0.93, and nine or more stay at 0.79.
            float shade = 1.0f - 0.035f * static_cast<float>(std::clamp(levels[i].rows - 3, 0, 6));
            // Both edges are rounded by the same formula, so a band ends exactly where the next
            // begins, without a gap or a seam.
            paint.Box(std::floor(LEFT + static_cast<float>(i) * plotW / count), TOP,
                      std::floor(LEFT + static_cast<float>(i + 1) * plotW / count), TOP + plotH,
                      Engine::Color(shade * 0.93f, shade * 0.95f, shade, 1.0f));
        }
        for (int64_t e = 0; e <= most; e += step)
        {
            paint.Line(LEFT, yOf(e), LEFT + plotW, yOf(e), 1.0f, GRID);
            paint.Text(std::to_string(e), LEFT - 10.0f, yOf(e), 14.0f, Platform::TextAlign::Right);
        }
        paint.Box(LEFT - 2.0f, TOP, LEFT, TOP + plotH + 2.0f, INK);
        paint.Box(LEFT - 2.0f, TOP + plotH, LEFT + plotW, TOP + plotH + 2.0f, INK);
        for (size_t i = 0; i < levels.size(); ++i)
        {
            int level = levels[i].level;
            // Ticks follow the level number, not the position in the list. The first entry always
            // gets a labelled one, so a list from level 7 on has ticks at 7, 10, 20 and so on.
            if (level % 10 == 0 || i == 0)
            {
                bool major = level % 50 == 0 || i == 0;
                paint.Box(xOf(i) - 1.0f, TOP + plotH, xOf(i) + 1.0f, TOP + plotH + (major ? 10.0f : 5.0f),
                          INK);
                if (major)
                {
                    paint.Text(std::to_string(level), xOf(i), TOP + plotH + 22.0f, 14.0f,
                               Platform::TextAlign::Center);
                }
            }
        }
        // Classic levels joined by a line, mix-colour levels (the calendar's own) as dots.
        bool started = false;
        // The last classic point drawn, which is where the next line segment starts.
        float lastX = 0.0f;
        float lastY = 0.0f;
        for (size_t i = 0; i < levels.size(); ++i)
        {
            float x = xOf(i);
            float y = yOf(levels[i].rounds);
            // Stands before the mix branch, so that both kinds of level get their red tick.
            if (levels[i].depth >= 1)
            {
                paint.Box(x - 1.5f, TOP + plotH - 9.0f, x + 1.5f, TOP + plotH - 2.0f, TRIAL);
            }
            if (levels[i].mix)
            {
                paint.Box(x - 3.5f, y - 3.5f, x + 3.5f, y + 3.5f, MIX);
                // Skips the update of the last point, so the line runs straight from the classic
                // level before to the one after.
                continue;
            }
            if (started)
            {
                paint.Line(lastX, lastY, x, y, 2.0f, CLASSIC);
            }
            // Keeps a classic level visible even when it has no neighbour to be joined to.
            paint.Box(x - 2.5f, y - 2.5f, x + 2.5f, y + 2.5f, CLASSIC);
            started = true;
            lastX = x;
            lastY = y;
        }
        paint.Text("Rounds of deduction per level, levels " + std::to_string(levels.front().level) + "-" +
                       std::to_string(levels.back().level),
                   LEFT, 24.0f, 22.0f, Platform::TextAlign::Left, INK, true);
        paint.Text(
            "line: classic   dots: mix colour   red ticks: needs a trial   shading: board size (darker is "
            "larger)",
            LEFT, 44.0f, 14.0f, Platform::TextAlign::Left);
        paint.Text("rounds", 12.0f, TOP - 10.0f, 13.0f, Platform::TextAlign::Left);
        paint.Text("level", LEFT + plotW, TOP + plotH + 44.0f, 14.0f, Platform::TextAlign::Right);
        renderer.EndFrame(); // while the painter's texture still lives
    }
    if (!target.SavePng(path))
    {
        error = "cannot write '" + path + "'";
        return false;
    }
    return true;
}

} // namespace

// Draw is private to this source, so this call is how the command-line code gets hold of it. It
// has to run before a plot is asked for.
void RegisterPlotWriter()
{
    AuthoringCli::SetPlotWriter(&Draw);
}

} // namespace Korvel::Authoring
