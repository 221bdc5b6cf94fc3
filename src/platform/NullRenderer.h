// A renderer that draws nothing: it hands out texture ids, counts the calls of a frame and
// measures text with a fixed advance, so the game and its drawing code run with no display.
#pragma once

#include "platform/Renderer.h"

#include <string>
#include <vector>

namespace Korvel::Platform
{

class NullRenderer final : public IRenderer
{
public:
    NullRenderer(int width = 450, int height = 800) : m_Width(width), m_Height(height) {}

    void SetSize(int width, int height)
    {
        m_Width = width;
        m_Height = height;
    }
    int Width() const override { return m_Width; }
    int Height() const override { return m_Height; }

    TextureId CreateTexture(const RgbaImage& image, bool opaque = false) override;
    void DestroyTexture(TextureId texture) override;
    void BeginFrame(Engine::Color clear) override;
    void DrawQuad(TextureId texture, const Quad& quad) override;
    void DrawGeometry(TextureId texture, const Vertex* vertices, int vertexCount, const int* indices,
                      int indexCount) override;
    void SetClip(const RectF* clip) override;
    void DrawText(std::string_view text, const TextStyle& style, const RectF& box) override;
    void EndFrame() override {}

    int LiveTextures() const { return m_Live; }
    int Quads() const { return m_Quads; }
    // The texts drawn this frame, in order.
    const std::vector<std::string>& Texts() const { return m_Texts; }

private:
    int m_Width;
    int m_Height;
    TextureId m_Next = 1;
    int m_Live = 0;
    int m_Quads = 0;
    std::vector<std::string> m_Texts;
};

} // namespace Korvel::Platform
