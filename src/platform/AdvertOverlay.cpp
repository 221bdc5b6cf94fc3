/*
 * Draws the advert described by m_View, either as a banner along the bottom edge or as a
 * full-screen page. Draw picks one of the two from the view's flags and passes on the renderer's
 * current size, from which the layouts are computed. Both take their texts and colours from the
 * same small table of creatives and build the picture from quads, discs and gradients. Nothing
 * here advances time or changes the view: the elapsed time, the countdown and the close state are
 * read as they stand, and later shapes are meant to cover earlier ones.
 */
#include "platform/AdvertOverlay.h"

#include "engine/Language.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace Korvel::Platform
{

namespace
{

using Engine::Color;
using Engine::Vector2;

// The texts are English keys, passed through Language::Translate when drawn. The top and bottom
// colours fill the full-screen gradient; glow tints the bulb, the pipes and the progress bar.
struct Creative
{
    const char* title;
    const char* line;
    Color top;
    Color bottom;
    Color glow;
};

// The house adverts: the shop's skins and themes.
constexpr std::array<Creative, 4> CREATIVES = {{
    {"Neon Pipes",
     "A glowing tile skin",
     {0.05f, 0.35f, 0.55f, 1.0f},
     {0.02f, 0.08f, 0.2f, 1.0f},
     {0.3f, 0.95f, 1.0f, 1.0f}},
    {"Golden Bulbs",
     "Light bulbs that shine gold",
     {0.55f, 0.35f, 0.05f, 1.0f},
     {0.18f, 0.08f, 0.02f, 1.0f},
     {1.0f, 0.85f, 0.3f, 1.0f}},
    {"Prism Laser",
     "A laser gun in every colour",
     {0.45f, 0.08f, 0.5f, 1.0f},
     {0.1f, 0.02f, 0.18f, 1.0f},
     {1.0f, 0.4f, 0.9f, 1.0f}},
    {"Midnight Theme",
     "Play under the stars",
     {0.1f, 0.12f, 0.4f, 1.0f},
     {0.01f, 0.02f, 0.08f, 1.0f},
     {0.6f, 0.7f, 1.0f, 1.0f}},
}};

// Wraps the index around the table: 5 gives 5 % 4 = 1, Golden Bulbs, and -5 gives the same. The
// sign goes first, as a negative value cast to size_t would turn into a huge one.
const Creative& CreativeOf(int index)
{
    return CREATIVES[static_cast<size_t>(index < 0 ? -index : index) % CREATIVES.size()];
}

// Takes the top left corner, while a Quad is placed by its centre: x 10 with width 4 gives a
// centre at 12.
void Box(IRenderer& r, float x, float y, float w, float h, Color c)
{
    Quad q;
    q.centre = {x + w * 0.5f, y + h * 0.5f};
    q.size = {w, h};
    q.color = c;
    r.DrawQuad(0, q);
}

void Bar(IRenderer& r, Vector2 centre, Vector2 size, float angle, Color c)
{
    Quad q;
    q.centre = centre;
    q.size = size;
    q.angleDeg = angle;
    q.color = c;
    r.DrawQuad(0, q);
}

// A filled disc whose colour runs from `inner` at the centre to `outer` at the rim.
void Disc(IRenderer& r, Vector2 c, float radius, Color inner, Color outer)
{
    // A fan of 40 triangles: vertex 0 is the centre, 1 to 40 lie on the rim, and the 120 indices
    // name three vertices per triangle.
    constexpr int SEGMENTS = 40;
    std::array<Vertex, SEGMENTS + 1> v{};
    std::array<int, static_cast<size_t>(SEGMENTS) * 3> idx{};
    v[0] = {c, inner, {0.0f, 0.0f}};
    for (int i = 0; i < SEGMENTS; ++i)
    {
        float a = static_cast<float>(i) * 6.2831853f / SEGMENTS;
        v[static_cast<size_t>(i + 1)] = {
            {c.x + std::cos(a) * radius, c.y + std::sin(a) * radius}, outer, {0.0f, 0.0f}};
        idx[static_cast<size_t>(i * 3)] = 0;
        idx[static_cast<size_t>(i * 3 + 1)] = i + 1;
        // The next rim vertex. The last step, i = 39, gives 40 % 40 + 1 = 1 and closes the circle.
        idx[static_cast<size_t>(i * 3 + 2)] = (i + 1) % SEGMENTS + 1;
    }
    r.DrawGeometry(0, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
}

// Top to bottom gradient over a rectangle.
void Gradient(IRenderer& r, float x, float y, float w, float h, Color top, Color bottom)
{
    std::array<Vertex, 4> v{
        {{{x, y}, top, {}}, {{x + w, y}, top, {}}, {{x + w, y + h}, bottom, {}}, {{x, y + h}, bottom, {}}}};
    // Two triangles sharing the diagonal from top left to bottom right; the corners run top left,
    // top right, bottom right, bottom left.
    std::array<int, 6> idx{0, 1, 2, 0, 2, 3};
    r.DrawGeometry(0, v.data(), 4, idx.data(), 6);
}

void Text(IRenderer& r, std::string_view text, float size, Color color, RectF box, bool bold = true,
          TextAlign align = TextAlign::Center)
{
    TextStyle style;
    style.size = size;
    style.color = color;
    style.bold = bold;
    style.align = align;
    r.DrawText(text, style, box);
}

// The picture of the advert: a lit bulb fed by two glowing pipes.
void Art(IRenderer& r, const Creative& c, Vector2 centre, float unit, float pulse)
{
    Color glow = c.glow;
    // The same colour with no alpha, so the halo fades out without shifting towards black at the
    // rim.
    Color faint(glow.r, glow.g, glow.b, 0.0f);
    // With pulse between -1 and 1 the halo's radius swings between 1.8 and 2.0 units.
    Disc(r, centre, unit * (1.9f + 0.1f * pulse), Color(glow.r, glow.g, glow.b, 0.35f), faint);
    Color pipe(0.75f, 0.8f, 0.9f, 1.0f);
    Bar(r, {centre.x - unit * 1.6f, centre.y}, {unit * 2.4f, unit * 0.42f}, 0.0f, pipe);
    Bar(r, {centre.x, centre.y + unit * 1.6f}, {unit * 0.42f, unit * 2.4f}, 0.0f, pipe);
    // Narrower bars over the two pipes give them a glowing core. The discs follow, so that the
    // bulb hides the pipe ends.
    Bar(r, {centre.x - unit * 1.6f, centre.y}, {unit * 2.4f, unit * 0.18f}, 0.0f, glow);
    Bar(r, {centre.x, centre.y + unit * 1.6f}, {unit * 0.18f, unit * 2.4f}, 0.0f, glow);
    Disc(r, centre, unit * 0.95f, Color(0.95f, 0.97f, 1.0f, 1.0f), Color(0.6f, 0.65f, 0.75f, 1.0f));
    Disc(r, centre, unit * 0.7f, Color(1.0f, 1.0f, 1.0f, 1.0f), glow);
}

} // namespace

void AdvertOverlay::Draw(IRenderer& renderer)
{
    float w = static_cast<float>(renderer.Width());
    float h = static_cast<float>(renderer.Height());
    // A full-screen advert suppresses the banner, even when the view asks for both.
    if (m_View.banner && !m_View.fullScreen)
    {
        DrawBanner(renderer, w, h);
    }
    if (m_View.fullScreen)
    {
        DrawFullScreen(renderer, w, h);
    }
}

void AdvertOverlay::DrawFullScreen(IRenderer& r, float w, float h)
{
    const Creative& c = CreativeOf(m_View.creative);
    // Sizes follow the shorter side, so the page fits portrait and landscape: 1080 by 1920 gives a
    // unit of 97.2.
    float unit = (w < h ? w : h) * 0.09f;
    Gradient(r, 0.0f, 0.0f, w, h, c.top, c.bottom);
    // The sine of three times the elapsed seconds makes one pulse last about 2.1 seconds.
    float pulse = std::sin(m_View.elapsed * 3.0f);
    Art(r, c, {w * 0.5f, h * 0.42f}, unit * 1.4f, pulse);

    Text(r, Engine::Language::Translate(c.title), unit * 0.95f, Color::White(),
         {0.0f, h * 0.62f, w, unit * 1.3f});
    Text(r, Engine::Language::Translate(c.line), unit * 0.45f, Color(1.0f, 1.0f, 1.0f, 0.8f),
         {0.0f, h * 0.62f + unit * 1.25f, w, unit * 0.7f}, false);
    // The call to action.
    float bw = w * 0.62f;
    float bh = unit * 1.15f;
    float bx = (w - bw) * 0.5f;
    float by = h * 0.78f;
    // The shadow is the same box moved down by 8% of its height, and has to be drawn before the
    // button.
    Box(r, bx, by + bh * 0.08f, bw, bh, Color(0.0f, 0.0f, 0.0f, 0.3f));
    Box(r, bx, by, bw, bh, Color(0.25f, 0.8f, 0.4f, 1.0f));
    Text(r, Engine::Language::Translate("Get it in the shop"), unit * 0.5f, Color::White(), {bx, by, bw, bh});

    // Label, countdown and close button along the top.
    const std::string label = Engine::Language::Translate("Ad") + " \xc2\xb7 " + std::string(m_View.source);
    Text(r, label, unit * 0.36f, Color(1.0f, 1.0f, 1.0f, 0.75f),
         {unit * 0.4f, unit * 0.35f, w * 0.6f, unit * 0.6f}, false, TextAlign::Left);
    Engine::OverlayCardView::Box close = Engine::OverlayCardView::CloseButton(w, h);
    if (m_View.timed)
    {
        float left = m_View.duration - m_View.elapsed;
        left = left < 0.0f ? 0.0f : left;
        // Without a duration the bar counts as full, which also avoids dividing by zero. At 4.2 of
        // 15 seconds the bar is at 0.28 and the text, rounded up from 10.8, says 11.
        float progress = m_View.duration > 0.0f ? m_View.elapsed / m_View.duration : 1.0f;
        progress = progress > 1.0f ? 1.0f : progress;
        Box(r, 0.0f, h - unit * 0.16f, w, unit * 0.16f, Color(0.0f, 0.0f, 0.0f, 0.4f));
        Box(r, 0.0f, h - unit * 0.16f, w * progress, unit * 0.16f, c.glow);
        Text(r,
             Engine::Language::Fill(Engine::Language::Translate("Reward in {0} s"),
                                    static_cast<int64_t>(std::ceil(left))),
             unit * 0.42f, Color::White(), {0.0f, h * 0.9f, w, unit * 0.8f});
    }
    // The cross and the countdown share the same box, so the button appears where the number was.
    if (m_View.closeAvailable)
    {
        Vector2 centre{close.x + close.w * 0.5f, close.y + close.h * 0.5f};
        Disc(r, centre, close.w * 0.5f, Color(0.0f, 0.0f, 0.0f, 0.55f), Color(0.0f, 0.0f, 0.0f, 0.55f));
        Bar(r, centre, {close.w * 0.55f, close.w * 0.1f}, 45.0f, Color::White());
        Bar(r, centre, {close.w * 0.55f, close.w * 0.1f}, -45.0f, Color::White());
    }
    else
    {
        // Rounded up, so 2.1 seconds left shows 3 and the count does not reach 0 while time
        // remains.
        std::string count = Engine::Language::Fill("{0}", static_cast<int64_t>(std::ceil(m_View.closeIn)));
        Vector2 centre{close.x + close.w * 0.5f, close.y + close.h * 0.5f};
        Disc(r, centre, close.w * 0.5f, Color(0.0f, 0.0f, 0.0f, 0.35f), Color(0.0f, 0.0f, 0.0f, 0.35f));
        Text(r, count, close.w * 0.5f, Color::White(), {close.x, close.y, close.w, close.h});
    }
}

void AdvertOverlay::DrawBanner(IRenderer& r, float w, float h)
{
    const Creative& c = CreativeOf(m_View.bannerCreative);
    // The banner's parts scale with its height, apart from the widths of the texts and the button,
    // which follow the screen.
    float bh = m_View.bannerHeight;
    float y = h - bh;
    Box(r, 0.0f, y, w, bh, Color::White());
    Box(r, 0.0f, y, w, 1.0f, Color(0.0f, 0.0f, 0.0f, 0.12f));
    float unit = bh * 0.32f;
    // The disc reaches to about 0.93 of the banner's height from the left, so the texts starting
    // at 1.15 clear it.
    Disc(r, {bh * 0.55f, y + bh * 0.5f}, unit * 1.2f, c.glow, c.top);
    Text(r, Engine::Language::Translate(c.title), bh * 0.34f, Color(0.1f, 0.12f, 0.2f, 1.0f),
         {bh * 1.15f, y + bh * 0.1f, w * 0.55f, bh * 0.45f}, true, TextAlign::Left);
    Text(r, Engine::Language::Translate(c.line), bh * 0.24f, Color(0.35f, 0.38f, 0.45f, 1.0f),
         {bh * 1.15f, y + bh * 0.52f, w * 0.55f, bh * 0.36f}, false, TextAlign::Left);
    float bw = w * 0.22f;
    // The right margin equals the gap above and below, 0.2 of the height. At 1080 by 100 the
    // button starts at 822.4, past the texts, which end at 709.
    Box(r, w - bw - bh * 0.2f, y + bh * 0.2f, bw, bh * 0.6f, Color(0.25f, 0.8f, 0.4f, 1.0f));
    Text(r, Engine::Language::Translate("Open"), bh * 0.3f, Color::White(),
         {w - bw - bh * 0.2f, y + bh * 0.2f, bw, bh * 0.6f});
}

} // namespace Korvel::Platform
