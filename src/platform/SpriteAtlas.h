// The catalogue's pictures as textures of one renderer, drawn at the pixel densities the frame
// needs: world sprites at the camera's pixels per world unit, interface sprites at the canvas
// scale. A space is drawn again when its density moves by more than a few per cent (a resize,
// a level with another camera size), so textures are never scaled far from their size.
#pragma once

#include "engine/Picture.h"
#include "platform/Artwork.h"
#include "platform/Renderer.h"

#include <functional>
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
        bool world = true; // sized in world units (else canvas units)
        // The picture turned counter-clockwise by 1, 2 and 3 quarter turns, made when first
        // asked for (0: not yet). A turned cell then draws as a plain copy, which is much
        // cheaper than a turned one for the software renderer.
        mutable TextureId turned[3] = {0, 0, 0};
        std::string name;
        // World pictures are cut to their visible pixels (the software renderer pays for every
        // pixel of a copy, seen or not): the cut's centre from the picture's centre, in units,
        // y up. unitsWide/High and width/height describe the cut. blank: nothing visible.
        float trimX = 0.0f;
        float trimY = 0.0f;
        bool blank = false;
        bool Sliced() const { return borderLeft + borderRight + borderTop + borderBottom > 0; }
    };

    // The catalogue must outlive the atlas.
    SpriteAtlas(IRenderer& renderer, const Engine::PictureCatalogue& pictures)
        : m_Renderer(renderer), m_Pictures(pictures)
    {
    }
    ~SpriteAtlas();
    SpriteAtlas(const SpriteAtlas&) = delete;
    SpriteAtlas& operator=(const SpriteAtlas&) = delete;

    // Draws (again) the spaces whose density moved.
    void Prepare(float worldDensity, float uiDensity);
    // The sprite of that name (aliases followed), or null for an unknown name.
    const Entry* Find(std::string_view name) const;
    // The texture of an entry turned counter-clockwise by quarterTurns (0..3).
    TextureId Turned(const Entry& entry, int quarterTurns) const;
    // Lets another name stand for one of the catalogue's pictures.
    void SetAlias(std::string name, std::string artworkName);
    // Names that were asked for and are not known, each reported once (for a log line).
    const std::vector<std::string>& UnknownNames() const { return m_Unknown; }
    float UiDensity() const { return m_UiDensity; }
    // How many times a space was drawn, for tests.
    int Builds() const { return m_Builds; }

private:
    // Lets a map keyed by string be searched by a string_view without making a string.
    struct NameHash
    {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    template <typename T> using NameMap = std::unordered_map<std::string, T, NameHash, std::equal_to<>>;

    void Build(Engine::PictureSpace space, float density);

    IRenderer& m_Renderer;
    const Engine::PictureCatalogue& m_Pictures;
    // The drawn world pictures, kept for the turned copies.
    NameMap<RgbaImage> m_Drawn;
    NameMap<Entry> m_Entries;
    NameMap<std::string> m_Aliases;
    mutable std::vector<std::string> m_Unknown;
    mutable NameMap<bool> m_UnknownSeen;
    float m_WorldDensity = 0.0f;
    float m_UiDensity = 0.0f;
    int m_Builds = 0;
};

} // namespace Korvel::Platform
