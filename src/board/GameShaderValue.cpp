/*
 * Hands the renderer's fill seven pairs, each tying one of its parts to a parameter name of the
 * line material.
 */
#include "board/GameShaderValue.h"

#include <string>

namespace Korvel
{

void GameShaderValue::RegisterGameShader(Engine::FillMaterial& fill)
{
    using Engine::FillParam;
    // A string view does not convert to std::string implicitly, so each name is copied explicitly.
    fill.Register(FillParam::Texture, std::string(SHADER_MAIN_TEX));
    fill.Register(FillParam::DefaultColor, std::string(SHADER_DEFAULT_COLOR));
    fill.Register(FillParam::Color, std::string(SHADER_COLOR));
    fill.Register(FillParam::Origin, std::string(SHADER_POS));
    fill.Register(FillParam::Amount, std::string(SHADER_FILL_AMOUNT));
    fill.Register(FillParam::Reverse, std::string(SHADER_REVERSE));
    fill.Register(FillParam::Blank, std::string(SHADER_BLANK));
}

} // namespace Korvel
