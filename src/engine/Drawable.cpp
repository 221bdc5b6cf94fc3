/*
 * Holds the state a renderer can read: named material parameters in small vectors, and the clock
 * of a particle effect. Setters overwrite the entry of that name or append one, so a name occurs
 * once per vector. Play restarts the effect's clock, and Update advances it until emission and
 * tail have passed.
 */
#include "engine/Drawable.h"

#include "engine/Time.h"

namespace Korvel::Engine
{

namespace
{
// Returns a pointer into the vector, const for a const vector, or null. A later push_back may
// invalidate it.
template <typename Vec> auto* FindEntry(Vec& entries, std::string_view name)
{
    decltype(&entries[0]) found = nullptr;
    for (auto& entry : entries)
    {
        if (entry.name == name)
        {
            found = &entry;
            break;
        }
    }
    return found;
}
} // namespace

void Material::SetFloat(std::string_view name, float value)
{
    if (auto* entry = FindEntry(m_Floats, name))
    {
        entry->value = value;
        return;
    }
    m_Floats.push_back({std::string(name), value});
}

float Material::GetFloat(std::string_view name, float fallback) const
{
    const auto* entry = FindEntry(m_Floats, name);
    return entry ? entry->value : fallback;
}

void Material::SetColor(std::string_view name, Color value)
{
    if (auto* entry = FindEntry(m_Colors, name))
    {
        entry->value = value;
        return;
    }
    m_Colors.push_back({std::string(name), value});
}

Color Material::GetColor(std::string_view name, Color fallback) const
{
    const auto* entry = FindEntry(m_Colors, name);
    return entry ? entry->value : fallback;
}

void Material::SetTexture(std::string_view name, std::string texture)
{
    if (auto* entry = FindEntry(m_Textures, name))
    {
        entry->value = std::move(texture);
        return;
    }
    m_Textures.push_back({std::string(name), std::move(texture)});
}

const std::string& Material::GetTexture(std::string_view name) const
{
    static const std::string s_Empty;
    const auto* entry = FindEntry(m_Textures, name);
    return entry ? entry->value : s_Empty;
}

void ParticleEffect::Play()
{
    m_Playing = true;
    m_Age = 0.0f;
    m_Duration = duration;
    // The tail is half the emission: with duration 1 the particles last until age 1.5. Changing
    // duration later takes effect at the next Play.
    m_Tail = duration * 0.5f;
    ++m_PlayCount;
}

void ParticleEffect::Stop(bool clear)
{
    m_Playing = false;
    if (clear)
    {
        // Jumping to the end makes HasParticles false at once; without clear, Update lets the tail
        // run out.
        m_Age = m_Duration + m_Tail;
    }
}

void ParticleEffect::Update()
{
    if (!m_Playing && m_Age >= m_Duration + m_Tail)
    {
        return;
    }
    m_Age += Time::DeltaTime();
    if (m_Playing && m_Age >= m_Duration)
    {
        if (loop)
        {
            m_Age = 0.0f;
        }
        else
        {
            m_Playing = false;
        }
    }
}

} // namespace Korvel::Engine
