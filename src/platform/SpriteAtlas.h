// The procedural artwork as textures of one renderer, drawn at the pixel densities the frame
// needs: world sprites at the camera's pixels per world unit, interface sprites at the canvas
// scale. A space is drawn again when its density moves by more than a few per cent (a resize,
// a level with another camera size), so textures are never scaled far from their size.
#pragma once

#include "platform/Artwork.h"
#include "platform/Renderer.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Korvel::Platform
{

class SpriteAtlas
{
public:
    struct Entry
    {
        TextureId texture = 0;
        int width = 0;
        int height = 0;
        float unitsWide = 1.0f;
        float unitsHigh = 1.0f;
        int borderLeft = 0;
        int borderRight = 0;
        int borderTop = 0;
        int borderBottom = 0;
        // Pixels per unit the picture was drawn at.
        float density = 1.0f;
        bool Sliced() const { return borderLeft + borderRight + borderTop + borderBottom > 0; }
    };

    explicit SpriteAtlas(IRenderer& renderer) : m_Renderer(renderer) {}
    ~SpriteAtlas();
    SpriteAtlas(const SpriteAtlas&) = delete;
    SpriteAtlas& operator=(const SpriteAtlas&) = delete;

    // Draws (again) the spaces whose density moved.
    void Prepare(float worldDensity, float uiDensity);
    // The sprite of that name (aliases followed), or null for an unknown name.
    const Entry* Find(std::string_view name) const;
    // Lets another name stand for one of the artwork's sprites.
    void SetAlias(std::string name, std::string artworkName);
    // Names that were asked for and are not known, each reported once (for a log line).
    const std::vector<std::string>& UnknownNames() const { return m_Unknown; }
    float WorldDensity() const { return m_WorldDensity; }
    float UiDensity() const { return m_UiDensity; }
    // How many times a space was drawn, for tests.
    int Builds() const { return m_Builds; }

private:
    void Build(ArtSpace space, float density);

    IRenderer& m_Renderer;
    std::unordered_map<std::string, Entry> m_Entries;
    std::unordered_map<std::string, std::string> m_Aliases;
    mutable std::vector<std::string> m_Unknown;
    mutable std::unordered_map<std::string, bool> m_UnknownSeen;
    float m_WorldDensity = 0.0f;
    float m_UiDensity = 0.0f;
    int m_Builds = 0;
};

} // namespace Korvel::Platform
