// The procedural artwork of the game's pictures: every named sprite drawn at its size with
// visible pixels, pipes reaching their outlets, and skins replacing pictures by name.
#include "platform/Artwork.h"
#include "game/GamePictures.h"
#include "platform/Raster.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace Korvel::Platform
{
namespace
{

using Engine::Color;

// Alpha (0..255) of a pixel.
int AlphaAt(const RgbaImage& img, int x, int y)
{
    // Pixels are stored as red, green, blue, alpha, so index 3 is the alpha byte.
    return img.At(x, y)[3];
}

// The name must be in the catalogue, since the returned reference is made from the pointer Find
// gives.
const Engine::PictureDescription& Picture(std::string_view name)
{
    const Engine::PictureDescription* picture = GamePictures::Catalogue().Find(name);
    EXPECT_NE(picture, nullptr) << name;
    return *picture;
}

TEST(ArtworkTest, EveryPictureDrawsAtItsSizeWithVisiblePixels)
{
    const auto& pictures = GamePictures::Catalogue().All();
    ASSERT_GT(pictures.size(), 30u);
    for (const Engine::PictureDescription& picture : pictures)
    {
        const std::string& name = picture.name;
        // Density is pixels per unit. A world picture one unit wide becomes 64 pixels; a picture
        // in the other space that is 200 units wide becomes 100.
        float density = picture.space == Engine::PictureSpace::World ? 64.0f : 0.5f;
        SpriteImage s = Artwork::Draw(picture, density);
        ASSERT_FALSE(s.image.Empty()) << name;
        // One pixel of slack allows for rounding when size times density is not whole.
        EXPECT_NEAR(s.image.width, s.unitsWide * density, 1.0f) << name;
        EXPECT_NEAR(s.image.height, s.unitsHigh * density, 1.0f) << name;
        int opaque = 0;
        for (int y = 0; y < s.image.height; ++y)
        {
            for (int x = 0; x < s.image.width; ++x)
            {
                // Counts pixels above alpha 40 of 255, so a faint trace does not pass for a
                // visible picture.
                opaque += AlphaAt(s.image, x, y) > 40 ? 1 : 0;
            }
        }
        // Segments this artwork leaves blank are the only empty pictures.
        bool blank =
            name == "empty" || name.ends_with("_core") ||
            (name.find("_body_") != std::string::npos && name.back() != '0') ||
            (name.rfind("laser_", 0) == 0 &&
             (name.find("_source_") != std::string::npos || name.find("_target_") != std::string::npos) &&
             name.back() != '0');
        // Works both ways: a picture that should show must have pixels, and one listed as blank
        // must have none. A name with "_body_" ending in 0 has to draw, one ending in 1 has to
        // stay empty.
        EXPECT_EQ(opaque > 0, !blank) << name;
        if (s.Sliced())
        {
            // Strictly less, so at least one column is left between the borders to stretch; the
            // next check does the same for rows.
            EXPECT_LT(s.borderLeft + s.borderRight, s.image.width) << name;
            EXPECT_LT(s.borderTop + s.borderBottom, s.image.height) << name;
        }
    }
    EXPECT_EQ(GamePictures::Catalogue().Find("no such sprite"), nullptr);
    EXPECT_TRUE(Artwork::Draw(Picture("tile_border"), 0.0f).image.Empty());
}

TEST(ArtworkTest, PipesReachTheCellEdgesOfTheirOutlets)
{
    // A straight runs left to right through the middle row; a curve joins left and bottom.
    SpriteImage straight = Artwork::Draw(Picture("line_straight"), 64.0f);
    // At density 64 the cell spans pixels 0 to 63, so columns 0 and 63 are its outermost ones.
    // Full alpha there lets neighbouring pipes meet without a gap.
    EXPECT_EQ(AlphaAt(straight.image, 0, 32), 255);
    EXPECT_EQ(AlphaAt(straight.image, 63, 32), 255);
    EXPECT_EQ(AlphaAt(straight.image, 32, 2), 0);
    SpriteImage curve = Artwork::Draw(Picture("line_curve"), 64.0f);
    EXPECT_EQ(AlphaAt(curve.image, 0, 32), 255);
    // Rows count downwards: row 63 is the bottom edge and row 0 the top.
    EXPECT_EQ(AlphaAt(curve.image, 32, 63), 255);
    EXPECT_EQ(AlphaAt(curve.image, 63, 32), 0);
    EXPECT_EQ(AlphaAt(curve.image, 32, 0), 0);
}

TEST(ArtworkTest, ASkinReplacesThePictureOfItsName)
{
    // A copy, so the skin does not leak into the catalogue that other tests read.
    Engine::PictureCatalogue pictures = GamePictures::Catalogue();
    Engine::PictureDescription skin;
    skin.name = "bulb";
    skin.Flood(Color(1.0f, 0.0f, 0.0f, 1.0f));
    pictures.Add(skin);
    // An equal count shows that the skin took the place of the old "bulb" and was not added beside
    // it.
    EXPECT_EQ(pictures.All().size(), GamePictures::Catalogue().All().size());
    SpriteImage drawn = Artwork::Draw(*pictures.Find("bulb"), 16.0f);
    // A description with no size set is one unit wide, hence 16 pixels at density 16.
    EXPECT_EQ(drawn.image.width, 16);
    EXPECT_EQ(drawn.image.Pixel(3, 3), Color(1.0f, 0.0f, 0.0f, 1.0f));
}

} // namespace
} // namespace Korvel::Platform
