/*
 * Keeps counts in place of drawing: calls, quads and texts start afresh in BeginFrame, while the
 * number of live textures carries over between frames.
 */
#include "platform/NullRenderer.h"

namespace Korvel::Platform
{

TextureId NullRenderer::CreateTexture(const RgbaImage& image, bool /*opaque*/)
{
    // Id 0 stands for no texture, so an empty image leaves the live count alone and DestroyTexture
    // ignores it.
    if (image.Empty())
    {
        return 0;
    }
    ++m_Live;
    return m_Next++;
}

void NullRenderer::DestroyTexture(TextureId texture)
{
    if (texture > 0)
    {
        --m_Live;
    }
}

void NullRenderer::BeginFrame(Engine::Color /*clear*/)
{
    m_DrawCalls = 0;
    m_Quads = 0;
    m_Texts.clear();
}

void NullRenderer::DrawQuad(TextureId /*texture*/, const Quad& /*quad*/)
{
    ++m_DrawCalls;
    ++m_Quads;
}

void NullRenderer::DrawGeometry(TextureId /*texture*/, const Vertex* /*vertices*/, int /*vertexCount*/,
                                const int* /*indices*/, int /*indexCount*/)
{
    // Counts as a draw call but not as a quad.
    ++m_DrawCalls;
}

void NullRenderer::SetClip(const RectF* /*clip*/)
{
}

void NullRenderer::DrawText(std::string_view text, const TextStyle& /*style*/, const RectF& /*box*/)
{
    ++m_DrawCalls;
    m_Texts.emplace_back(text);
}

} // namespace Korvel::Platform
