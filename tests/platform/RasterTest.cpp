// The rasterizer: coverage at the edges of every shape, blending and gradients.
#include "platform/Raster.h"
#include "platform/Artwork.h"

#include <gtest/gtest.h>

#include <string>

namespace Korvel::Platform
{
namespace
{

using Engine::Color;
using Engine::Vector2;

// Alpha (0..255) of a pixel.
int AlphaAt(const RgbaImage& img, int x, int y)
{
    return img.At(x, y)[3];
}

TEST(RasterTest, ShapesCoverInsideLeaveOutsideAndSmoothTheirEdges)
{
    struct Case
    {
        const char* name;
        // A plain function pointer takes only lambdas without captures, so each shape's
        // coordinates are written out in its own lambda.
        void (*draw)(Raster&, const Paint&);
        Vector2 inside;
        Vector2 outside;
    };
    const Paint white = Paint::Solid(Color::White());
    const Case cases[] = {
        {"disc",
         [](Raster& r, const Paint& p) {
             r.Disc({32.0f, 32.0f}, 10.0f, p);
         },
         {32, 32},
         {32, 45}},
        {"ring",
         [](Raster& r, const Paint& p) {
             // The first sample is 16 to the right of the centre, right on the radius; the second
             // is the centre, which must stay a hole.
             r.Ring({32.0f, 32.0f}, 16.0f, 4.0f, p);
         },
         {48, 32},
         {32, 32}},
        {"capsule",
         [](Raster& r, const Paint& p) {
             r.Capsule({10.0f, 32.0f}, {54.0f, 32.0f}, 4.0f, p);
         },
         {32, 32},
         {32, 40}},
        {"round box",
         [](Raster& r, const Paint& p) {
             r.RoundBox({32.0f, 32.0f}, {12.0f, 8.0f}, 4.0f, p);
         },
         {32, 32},
         {32, 42}},
        // A quarter arc from +x counter-clockwise (upwards on screen): the lower half stays empty.
        {"arc",
         [](Raster& r, const Paint& p) {
             // Both samples are sqrt(11 * 11 + 12 * 12), about 16.3, from the centre, so only the
             // angle decides: the first is up and to the right, the second is its mirror image
             // below.
             r.Arc({32.0f, 32.0f}, 16.0f, 4.0f, 0.0f, 90.0f, p);
         },
         {43, 20},
         {43, 44}},
        {"triangle",
         [](Raster& r, const Paint& p) {
             r.Triangle({10.0f, 50.0f}, {54.0f, 50.0f}, {32.0f, 10.0f}, p);
         },
         {32, 40},
         {5, 5}},
        {"triangle, other winding",
         [](Raster& r, const Paint& p) {
             // The last two corners are swapped, which turns the winding round; coverage must not
             // depend on it.
             r.Triangle({10.0f, 50.0f}, {32.0f, 10.0f}, {54.0f, 50.0f}, p);
         },
         {32, 40},
         {5, 5}},
    };
    for (const Case& c : cases)
    {
        RgbaImage img(64, 64);
        Raster r(img);
        c.draw(r, white);
        EXPECT_EQ(AlphaAt(img, static_cast<int>(c.inside.x), static_cast<int>(c.inside.y)), 255) << c.name;
        EXPECT_EQ(AlphaAt(img, static_cast<int>(c.outside.x), static_cast<int>(c.outside.y)), 0) << c.name;
        // Counts pixels that are neither empty nor full; an outline drawn without smoothing would
        // leave this at 0.
        int partial = 0;
        for (int y = 0; y < 64; ++y)
        {
            for (int x = 0; x < 64; ++x)
            {
                int a = AlphaAt(img, x, y);
                partial += (a > 0 && a < 255) ? 1 : 0;
            }
        }
        EXPECT_GT(partial, 0) << c.name << ": no smoothed edge";
    }
}

TEST(RasterTest, DiscCoverageMatchesItsArea)
{
    RgbaImage img(64, 64);
    Raster r(img);
    r.Disc({32.0f, 32.0f}, 20.0f, Paint::Solid(Color::White()));
    double sum = 0.0;
    for (int y = 0; y < 64; ++y)
    {
        for (int x = 0; x < 64; ++x)
        {
            sum += AlphaAt(img, x, y) / 255.0;
        }
    }
    // Summed coverage estimates the area, pi * 20 * 20 = 1256.6 pixels. The rim is about 126
    // pixels long, so an edge misplaced by 0.07 pixel would change the sum by about 8.8 and fail.
    EXPECT_NEAR(sum, 3.14159265 * 400.0, 8.0);
}

TEST(RasterTest, BlendingIsStraightAlphaOver)
{
    RgbaImage img(4, 4, Color(0.0f, 0.0f, 1.0f, 1.0f));
    Raster r(img);
    // Half coverage of opaque red keeps half of the blue below, and alpha becomes 0.5 + 1 * 0.5 =
    // 1.
    r.Blend(1, 1, Color(1.0f, 0.0f, 0.0f, 1.0f), 0.5f);
    Color p = img.Pixel(1, 1);
    EXPECT_NEAR(p.r, 0.5f, 0.01f);
    EXPECT_NEAR(p.b, 0.5f, 0.01f);
    EXPECT_FLOAT_EQ(p.a, 1.0f);
    // Over a transparent pixel the colour is the source's own, so filtered edges keep their hue.
    RgbaImage clear(2, 2);
    Raster(clear).Blend(0, 0, Color(1.0f, 0.0f, 0.0f, 1.0f), 0.25f);
    Color c = clear.Pixel(0, 0);
    EXPECT_NEAR(c.r, 1.0f, 0.01f);
    EXPECT_NEAR(c.g, 0.0f, 0.01f);
    EXPECT_NEAR(c.a, 0.25f, 0.01f);
    // Out of the picture: ignored.
    r.Blend(-1, 9, Color::White(), 1.0f);
}

TEST(RasterTest, GradientsRunBetweenTheirPoints)
{
    Paint p = Paint::Vertical(Color::Black(), 0.0f, Color::White(), 10.0f);
    // The position is clamped to the two ends: y -5 gives the first colour, y 20 the second, and y
    // 5 the middle. The x of 3 plays no part in a vertical gradient.
    EXPECT_FLOAT_EQ(p.At({3.0f, -5.0f}).r, 0.0f);
    EXPECT_FLOAT_EQ(p.At({3.0f, 5.0f}).r, 0.5f);
    EXPECT_FLOAT_EQ(p.At({3.0f, 20.0f}).r, 1.0f);
}

} // namespace
} // namespace Korvel::Platform
