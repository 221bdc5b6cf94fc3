// Drawable state that game components set and the renderer reads. Nothing here draws: a sprite
// is a name of a procedural picture plus colour, size and ordering; a material is a named
// parameter block (the fill material's inputs, engine/FillMaterial.h); a particle effect is
// play/stop state with a simulated age, so tests can see effects spawn, play and finish.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Korvel::Engine
{

// Named shader parameters: floats, colours and one texture name. Lookups are linear over a
// handful of entries and never allocate once a name has been set.
class Material
{
public:
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name, float fallback = 0.0f) const;
    void SetColor(std::string_view name, Color value);
    Color GetColor(std::string_view name, Color fallback = Color::White()) const;
    void SetTexture(std::string_view name, std::string texture);
    const std::string& GetTexture(std::string_view name) const;

private:
    struct FloatEntry
    {
        std::string name;
        float value;
    };
    struct ColorEntry
    {
        std::string name;
        Color value;
    };
    struct TextureEntry
    {
        std::string name;
        std::string value;
    };
    std::vector<FloatEntry> m_Floats;
    std::vector<ColorEntry> m_Colors;
    std::vector<TextureEntry> m_Textures;
};

// A world-space picture on a node. `sprite` names a picture of the procedural atlas ("" draws
// nothing); size is in world units before the node's scale; higher sortingOrder draws on top.
class SpriteRenderer : public Component
{
public:
    std::string sprite;
    Color color = Color::White();
    Vector2 size{1.0f, 1.0f};
    int sortingOrder = 0;
    bool flipX = false;
    bool flipY = false;
    // Optional material: when set the renderer draws the material's fill.
    Material* material = nullptr;
};

// A particle effect's state. The renderer draws particles from (age, duration, color, seed);
// game code only plays, stops and recycles. Ticked by the App's frame through Update.
class ParticleEffect : public Component
{
public:
    std::string effect; // which effect picture ("impact", "progress", "confetti", "coin" ...)
    Color color = Color::White();
    float duration = 1.0f; // seconds of one emission
    bool loop = false;
    int sortingOrder = 10;
    uint32_t seed = 0;

    void Play();
    void Stop(bool clear = true);
    bool IsPlaying() const { return m_Playing; }
    // Playing, or with particles of the last emission still in the air.
    bool HasParticles() const { return m_Playing || m_Age < m_Duration + m_Tail; }
    float Age() const { return m_Age; }
    int PlayCount() const { return m_PlayCount; }

    void Update() override;

private:
    bool m_Playing = false;
    float m_Age = 0.0f;
    float m_Duration = 0.0f;
    float m_Tail = 0.0f;
    int m_PlayCount = 0;
};

} // namespace Korvel::Engine
