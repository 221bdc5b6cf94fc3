// The cut-down fonts the page carries (scripts/subset-fonts, made by the build into fonts/): every
// character of every language table has a glyph in the face of that table's script, so no text
// of the page falls back to empty boxes. A text with a character the source face lacks fails here.
#include "platform/TextEngine.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace Korvel::Platform
{
namespace
{

// The code points of a UTF-8 text (the tables are checked for valid UTF-8 elsewhere).
std::vector<char32_t> CodePoints(const std::string& text)
{
    std::vector<char32_t> out;
    for (size_t i = 0; i < text.size();)
    {
        const auto lead = static_cast<unsigned char>(text[i]);
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t point = length == 1 ? lead : lead & (0x7Fu >> length);
        for (size_t k = 1; k < length && i + k < text.size(); ++k)
        {
            point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
        }
        out.push_back(point);
        i += length;
    }
    return out;
}

TEST(FontSubsets, EveryCharacterOfEveryTableHasAGlyphInTheFaceThatDrawsIt)
{
    const std::string folder = std::string(LUMEN_BINARY_DIR) + "/fonts";
    ASSERT_TRUE(std::filesystem::exists(folder + "/LumenLatin-Regular.ttf"))
        << folder << ": the subsets were not made (scripts/subset-fonts needs python3-fonttools)";
    TextEngine text(FontSettings::Subsets(folder));
    ASSERT_TRUE(text.Ready());
    int tables = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(LUMEN_SOURCE_DIR) + "/content/languages"))
    {
        if (entry.path().extension() != ".json")
        {
            continue;
        }
        ++tables;
        std::ifstream in(entry.path());
        const nlohmann::json table = nlohmann::json::parse(in);
        const std::string code = table.at("code").get<std::string>();
        std::vector<std::string> texts = {table.at("name").get<std::string>()};
        for (const auto& [key, words] : table.at("texts").items())
        {
            texts.push_back(words.get<std::string>());
        }
        std::string missing;
        for (bool bold : {false, true})
        {
            for (const std::string& words : texts)
            {
                // Laid out as the game lays it out: each piece in the face the engine picks for it.
                for (const TextEngine::Line& line : text.Layout(words, 20.0f, bold, 0.0f, 0.0f, code).lines)
                {
                    for (const TextEngine::Piece& piece : line.pieces)
                    {
                        ASSERT_NE(piece.font, nullptr) << words;
                        for (char32_t point : CodePoints(piece.text))
                        {
                            if (point > 0x20 &&
                                TTF_GlyphIsProvided32(piece.font, static_cast<Uint32>(point)) == 0)
                            {
                                missing += " U+" + std::to_string(static_cast<unsigned>(point)) + " in \"" +
                                           words + "\"" + (bold ? " (bold)" : "") + ";";
                            }
                        }
                    }
                }
            }
        }
        EXPECT_EQ(missing, "") << entry.path().filename();
    }
    EXPECT_EQ(tables, 12);
}

} // namespace
} // namespace Korvel::Platform
