// The parameter names of the line material: written by the game's line and mask components, read
// by the renderer's fill once RegisterGameShader has told it which name plays which part.
#pragma once

#include "engine/FillMaterial.h"

#include <string_view>

namespace Korvel
{

struct GameShaderValue
{
    static constexpr std::string_view SHADER_MAIN_TEX = "_MainTex";
    static constexpr std::string_view SHADER_DEFAULT_COLOR = "_DefaultColor";
    static constexpr std::string_view SHADER_REVERSE = "_Reverse";
    static constexpr std::string_view SHADER_BLANK = "_Blank";
    // A 4-vector (x, y, z, 0); carried in a colour slot of the block (r, g, b, a = x, y, z, w).
    static constexpr std::string_view SHADER_POS = "_Pos";
    static constexpr std::string_view SHADER_FILL_AMOUNT = "_FillAmount";
    static constexpr std::string_view SHADER_COLOR = "_MainColor";

    // Names every fill parameter in `fill` by the names above.
    static void RegisterGameShader(Engine::FillMaterial& fill);
};

} // namespace Korvel
