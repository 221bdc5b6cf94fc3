// Text the way each language needs it, over SDL2_ttf (built with HarfBuzz): a font per script
// (Latin and Cyrillic, Arabic, and the Japanese, Korean or Simplified Chinese face of the CJK
// collection), Arabic shaped right to left with its numbers and Latin words kept left to right,
// lines broken at spaces (and between CJK characters), and a text that is too long for its box
// shrunk until it fits, down to MIN_SCALE of its size.
#pragma once

#include "platform/Renderer.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace Korvel::Platform
{

// Where the fonts come from: each script's list is tried in order, the first file that opens is
// used. The defaults are the subsets made at build time, then Debian's fonts.
struct FontSettings
{
    struct Face
    {
        std::string path;
        long index = 0; // the face inside a collection (.ttc)
    };
    std::vector<Face> latin;
    std::vector<Face> latinBold;
    std::vector<Face> arabic;
    std::vector<Face> arabicBold;
    // One list per CJK language: Japanese, Korean, Simplified Chinese.
    std::vector<Face> japanese, japaneseBold, korean, koreanBold, chinese, chineseBold;

    static FontSettings Defaults();
    // Only the subsets in FOLDER (a build that carries its own fonts, like the page).
    static FontSettings Subsets(const std::string& folder);
};

class TextEngine
{
public:
    static constexpr float MIN_SCALE = 0.55f;
    // A box at least this many times the text's size tall takes more than one line.
    static constexpr float WRAP_HEIGHT = 2.6f;

    // One line of a laid-out text: pieces in the order they are drawn from left to right.
    struct Piece
    {
        std::string text;
        TTF_Font* font = nullptr;
        int width = 0;
    };
    struct Line
    {
        std::vector<Piece> pieces;
        int width = 0;
        // Above and below the baseline, over the faces of its pieces.
        int ascent = 0;
        int descent = 0;
    };
    struct Laid
    {
        std::vector<Line> lines;
        int pixelSize = 0;
        int lineSkip = 0;
        int width = 0;  // the widest line
        int height = 0; // every line
        // False when even at MIN_SCALE the text runs outside its box.
        bool fits = true;
    };

    explicit TextEngine(FontSettings fonts = FontSettings::Defaults());
    ~TextEngine();
    TextEngine(const TextEngine&) = delete;
    TextEngine& operator=(const TextEngine&) = delete;

    // False when SDL2_ttf or the Latin font could not start (text is then not drawn).
    bool Ready();

    // Lays the text out for a box of boxW x boxH pixels at `size` pixels, wrapping and shrinking
    // as needed (a box of 0 x 0 takes the text on one line at its size). `language` is the shown
    // language's tag, which picks the CJK face.
    Laid Layout(std::string_view text, float size, bool bold, float boxW, float boxH,
                const std::string& language);
    // The laid-out text in white on a transparent surface (the caller frees it); lines aligned
    // in the surface as `align` says. Null when nothing could be drawn.
    SDL_Surface* Render(const Laid& laid, TextAlign align);

private:
    enum class Script
    {
        Latin,
        Arabic,
        // The Arabic face set left to right, for the Arabic-Indic digits of a number.
        ArabicDigits,
        Japanese,
        Korean,
        Chinese,
    };
    // The face for the script, set to pixelSize (null when no font opens).
    TTF_Font* Font(Script script, bool bold, int pixelSize);
    void SetSize(TTF_Font* font, int pixelSize);
    // The pieces of one line of logical text, in visual order.
    Line Shape(std::string_view text, bool bold, int pixelSize, const std::string& language);
    Laid LayoutAt(std::string_view text, bool bold, int pixelSize, float boxW, const std::string& language);

    FontSettings m_Fonts;
    bool m_Started = false;
    bool m_LatinFailed = false;
    std::map<std::tuple<int, bool, int>, TTF_Font*> m_Open;
    std::map<TTF_Font*, int> m_Sizes;               // every font opened, at its current size
    std::map<std::pair<int, bool>, bool> m_Missing; // scripts whose fonts did not open (logged once)
};

} // namespace Korvel::Platform
