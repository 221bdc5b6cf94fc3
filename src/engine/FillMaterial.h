// The fill material: what the renderer reads from a sprite's material to draw its picture (or
// the named texture) filled part-way from an origin, tinted. The engine knows each parameter's
// role; the game names the parameters (the names its components write) and registers them in
// the picture catalogue it hands the renderer.
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace Korvel::Engine
{

enum class FillParam
{
    Texture,      // the picture drawn instead of the sprite's own
    DefaultColor, // the tint when Color is unset
    Color,        // the tint
    Origin,       // where the fill starts, a 4-vector in a colour slot (r, g, b, a = x, y, z, w)
    Amount,       // how far it has filled, 0 to 1
    Reverse,      // > 0.5: mirrored across
    Blank,        // > 0.5: nothing drawn but the fill
};

class FillMaterial
{
public:
    static constexpr size_t PARAM_COUNT = 7;

    // Registering a parameter again replaces its name.
    void Register(FillParam param, std::string name) { m_Names[Index(param)] = std::move(name); }
    // Empty for a parameter nothing registered.
    const std::string& Name(FillParam param) const { return m_Names[Index(param)]; }

private:
    static size_t Index(FillParam param) { return static_cast<size_t>(param); }

    std::array<std::string, PARAM_COUNT> m_Names;
};

} // namespace Korvel::Engine
