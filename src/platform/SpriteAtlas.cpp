#include "platform/SpriteAtlas.h"

#include "engine/Log.h"

#include <cmath>

namespace Korvel::Platform
{

namespace
{
constexpr float REBUILD_RATIO = 1.12f;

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

SpriteAtlas::~SpriteAtlas()
{
    for (auto& [name, e] : m_Entries)
    {
        m_Renderer.DestroyTexture(e.texture);
    }
}

void SpriteAtlas::Prepare(float worldDensity, float uiDensity)
{
    if (worldDensity > 0.0f && Moved(m_WorldDensity, worldDensity))
    {
        Build(ArtSpace::World, worldDensity);
        m_WorldDensity = worldDensity;
    }
    if (uiDensity > 0.0f && Moved(m_UiDensity, uiDensity))
    {
        Build(ArtSpace::Ui, uiDensity);
        m_UiDensity = uiDensity;
    }
}

void SpriteAtlas::Build(ArtSpace space, float density)
{
    ++m_Builds;
    for (const std::string& name : Artwork::Names())
    {
        if (Artwork::SpaceOf(name) != space)
        {
            continue;
        }
        SpriteImage art = Artwork::Draw(name, density);
        Entry& e = m_Entries[name];
        m_Renderer.DestroyTexture(e.texture);
        e.texture = m_Renderer.CreateTexture(art.image);
        e.width = art.image.width;
        e.height = art.image.height;
        e.unitsWide = art.unitsWide;
        e.unitsHigh = art.unitsHigh;
        e.borderLeft = art.borderLeft;
        e.borderRight = art.borderRight;
        e.borderTop = art.borderTop;
        e.borderBottom = art.borderBottom;
        e.density = art.unitsWide > 0.0f ? static_cast<float>(art.image.width) / art.unitsWide : density;
    }
}

const SpriteAtlas::Entry* SpriteAtlas::Find(std::string_view name) const
{
    if (name.empty())
    {
        return nullptr;
    }
    std::string key(name);
    if (auto alias = m_Aliases.find(key); alias != m_Aliases.end())
    {
        key = alias->second;
    }
    auto it = m_Entries.find(key);
    if (it != m_Entries.end())
    {
        return &it->second;
    }
    if (!m_UnknownSeen[key])
    {
        m_UnknownSeen[key] = true;
        m_Unknown.push_back(key);
        Engine::Debug::LogWarning("renderer: no sprite named \"" + key + "\" (drawn as nothing)");
    }
    return nullptr;
}

void SpriteAtlas::SetAlias(std::string name, std::string artworkName) { m_Aliases[std::move(name)] = std::move(artworkName); }

} // namespace Korvel::Platform
