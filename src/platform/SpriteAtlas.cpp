/*
 * Draws described pictures into textures at the pixel density the screen needs and hands them out
 * by name. Prepare compares the wanted densities of the world and the UI with those last built,
 * and has Build redraw a space that has drifted too far. Build fills the entries that Find returns
 * and keeps the world pictures' pixels, from which Turned makes quarter-turned textures on first
 * request. A rebuild destroys the old textures, so ids taken before Prepare must be fetched again.
 */
#include "platform/SpriteAtlas.h"

#include "engine/Log.h"

#include <algorithm>
#include <cmath>

namespace Korvel::Platform
{

namespace
{
constexpr float REBUILD_RATIO = 1.12f;

// True when nothing is built yet (a density of zero) or the wanted one is over 12% off: built at
// 100, a wish for 110 or 90 keeps the textures, 115 or 85 redraws them.
bool Moved(float have, float want)
{
    if (!(have > 0.0f))
    {
        return true;
    }
    float ratio = want / have;
    return ratio > REBUILD_RATIO || ratio < 1.0f / REBUILD_RATIO;
}
} // namespace

namespace
{
// Cuts the picture to the box of its visible pixels and notes where the box's centre lies.
void Trim(SpriteImage& art, SpriteAtlas::Entry& e)
{
    const RgbaImage& img = art.image;
    int x0 = img.width, y0 = img.height, x1 = -1, y1 = -1;
    for (int y = 0; y < img.height; ++y)
    {
        for (int x = 0; x < img.width; ++x)
        {
            if (img.At(x, y)[3] != 0)
            {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
    }
    // x1 is still -1 when no pixel had any alpha; the picture then stays uncut and is only marked
    // blank.
    if (x1 < 0)
    {
        e.blank = true;
        return;
    }
    if (x0 == 0 && y0 == 0 && x1 == img.width - 1 && y1 == img.height - 1)
    {
        return;
    }
    // Units per pixel, taken before the cut so that the smaller picture keeps its scale.
    float ux = art.unitsWide / static_cast<float>(img.width);
    float uy = art.unitsHigh / static_cast<float>(img.height);
    RgbaImage cut(x1 - x0 + 1, y1 - y0 + 1);
    for (int y = 0; y < cut.height; ++y)
    {
        const uint8_t* row = img.At(x0, y0 + y);
        std::copy(row, row + static_cast<ptrdiff_t>(cut.width) * 4, cut.At(0, y));
    }
    // Offset from the old centre to the box's, in units, with y upwards. In a picture 100 pixels
    // and 50 units wide, visible columns 60 to 79 centre on 70, so trimX is (70 - 50) * 0.5 = 10.
    e.trimX = ((static_cast<float>(x0 + x1 + 1) * 0.5f) - static_cast<float>(img.width) * 0.5f) * ux;
    e.trimY = (static_cast<float>(img.height) * 0.5f - static_cast<float>(y0 + y1 + 1) * 0.5f) * uy;
    art.unitsWide = static_cast<float>(cut.width) * ux;
    art.unitsHigh = static_cast<float>(cut.height) * uy;
    art.image = std::move(cut);
}
} // namespace

// Calls into the renderer, which must therefore outlive the atlas.
SpriteAtlas::~SpriteAtlas()
{
    for (auto& [name, e] : m_Entries)
    {
        m_Renderer.DestroyTexture(e.texture);
        for (TextureId t : e.turned)
        {
            m_Renderer.DestroyTexture(t);
        }
    }
}

TextureId SpriteAtlas::Turned(const Entry& entry, int quarterTurns) const
{
    // The remainder keeps its sign in C++, so -1 becomes 3: one clockwise turn is three
    // counter-clockwise ones.
    int k = ((quarterTurns % 4) + 4) % 4;
    if (k == 0)
    {
        return entry.texture;
    }
    TextureId& slot = entry.turned[k - 1];
    if (slot != 0)
    {
        return slot;
    }
    auto it = m_Drawn.find(entry.name);
    // UI pictures keep no pixels, so turning one gives 0.
    if (it == m_Drawn.end())
    {
        return 0;
    }
    // Each counter-clockwise quarter turn: new(x', y') = old(w - 1 - y', x'), width and height swap.
    RgbaImage picture = it->second;
    for (int turn = 0; turn < k; ++turn)
    {
        RgbaImage next(picture.height, picture.width);
        for (int y = 0; y < next.height; ++y)
        {
            for (int x = 0; x < next.width; ++x)
            {
                const uint8_t* src = picture.At(picture.width - 1 - y, x);
                std::copy(src, src + 4, next.At(x, y));
            }
        }
        picture = std::move(next);
    }
    slot = m_Renderer.CreateTexture(picture);
    return slot;
}

// Drift is measured from the last built density, not the last requested one, so small zoom steps
// add up until they trigger a redraw. A density of zero or less leaves its space alone.
void SpriteAtlas::Prepare(float worldDensity, float uiDensity)
{
    if (worldDensity > 0.0f && Moved(m_WorldDensity, worldDensity))
    {
        Build(Engine::PictureSpace::World, worldDensity);
        m_WorldDensity = worldDensity;
    }
    if (uiDensity > 0.0f && Moved(m_UiDensity, uiDensity))
    {
        Build(Engine::PictureSpace::Ui, uiDensity);
        m_UiDensity = uiDensity;
    }
}

void SpriteAtlas::Build(Engine::PictureSpace space, float density)
{
    ++m_Builds;
    const bool world = space == Engine::PictureSpace::World;
    for (const Engine::PictureDescription& picture : m_Pictures.All())
    {
        if (picture.space != space)
        {
            continue;
        }
        const std::string& name = picture.name;
        SpriteImage art = Artwork::Draw(picture, density);
        Entry& e = m_Entries[name];
        // Entries are reused between builds, and Trim writes these only when it cuts or finds
        // nothing visible.
        e.trimX = e.trimY = 0.0f;
        e.blank = false;
        // Trim doesn't adjust borders, so sliced pictures stay whole.
        if (world && !art.Sliced() && !art.image.Empty())
        {
            Trim(art, e);
        }
        m_Renderer.DestroyTexture(e.texture);
        // Zeroed slots make Turned start again from the new pixels.
        for (TextureId& t : e.turned)
        {
            m_Renderer.DestroyTexture(t);
            t = 0;
        }
        e.name = name;
        e.texture = m_Renderer.CreateTexture(art.image);
        e.width = art.image.width;
        e.height = art.image.height;
        e.world = world;
        e.unitsWide = art.unitsWide;
        e.unitsHigh = art.unitsHigh;
        e.borderLeft = art.borderLeft;
        e.borderRight = art.borderRight;
        e.borderTop = art.borderTop;
        e.borderBottom = art.borderBottom;
        e.density = art.unitsWide > 0.0f ? static_cast<float>(art.image.width) / art.unitsWide : density;
        if (world)
        {
            // Moves the pixels away, so it has to follow every use of art.image above.
            m_Drawn[name] = std::move(art.image);
        }
    }
}

// Follows one alias step only; an alias of an alias is not resolved. An unknown name gives null
// and is logged just the first time.
const SpriteAtlas::Entry* SpriteAtlas::Find(std::string_view name) const
{
    if (name.empty())
    {
        return nullptr;
    }
    std::string_view key = name;
    if (auto alias = m_Aliases.find(key); alias != m_Aliases.end())
    {
        key = alias->second;
    }
    auto it = m_Entries.find(key);
    if (it != m_Entries.end())
    {
        return &it->second;
    }
    if (m_UnknownSeen.find(key) == m_UnknownSeen.end())
    {
        m_UnknownSeen.emplace(std::string(key), true);
        m_Unknown.emplace_back(key);
        Engine::Debug::LogWarning("renderer: no sprite named \"" + std::string(key) +
                                  "\" (drawn as nothing)");
    }
    return nullptr;
}

void SpriteAtlas::SetAlias(std::string name, std::string artworkName)
{
    m_Aliases[std::move(name)] = std::move(artworkName);
}

} // namespace Korvel::Platform
