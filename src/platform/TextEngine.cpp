// Index: fonts · characters and scripts · one line's pieces (bidirectional runs) · wrapping and
// shrinking · drawing.
#include "platform/TextEngine.h"

#include "engine/Log.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>

namespace Korvel::Platform
{

// ---- fonts ---------------------------------------------------------------------------------------

namespace
{

// The faces scripts/subset-fonts makes, by script and weight.
struct SubsetFaces
{
    const char* latin = "LumenLatin-Regular.ttf";
    const char* latinBold = "LumenLatin-Bold.ttf";
    const char* arabic = "LumenArabic-Regular.ttf";
    const char* arabicBold = "LumenArabic-Bold.ttf";
    const char* japanese = "LumenJapanese-Regular.otf";
    const char* japaneseBold = "LumenJapanese-Bold.otf";
    const char* korean = "LumenKorean-Regular.otf";
    const char* koreanBold = "LumenKorean-Bold.otf";
    const char* chinese = "LumenChinese-Regular.otf";
    const char* chineseBold = "LumenChinese-Bold.otf";
};

} // namespace

FontSettings FontSettings::Defaults()
{
    const std::string noto = "/usr/share/fonts/truetype/noto/";
    const std::string cjkRegular = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
    const std::string cjkBold = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";
    const std::string dejavu = "/usr/share/fonts/truetype/dejavu/";
#ifdef LUMEN_FONT_SUBSETS
    const std::string subsets = std::string(LUMEN_FONT_SUBSETS) + "/";
#else
    const std::string subsets;
#endif
    auto with = [&subsets](const char* subset, std::vector<Face> system)
    {
        if (!subsets.empty())
        {
            system.insert(system.begin(), Face{subsets + subset, 0});
        }
        return system;
    };
    const SubsetFaces cut;
    FontSettings f;
    f.latin = with(cut.latin, {{noto + "NotoSans-Regular.ttf"}, {dejavu + "DejaVuSans.ttf"}});
    f.latinBold = with(cut.latinBold, {{noto + "NotoSans-Bold.ttf"}, {dejavu + "DejaVuSans-Bold.ttf"}});
    f.arabic = with(cut.arabic, {{noto + "NotoSansArabic-Regular.ttf"}});
    f.arabicBold = with(cut.arabicBold, {{noto + "NotoSansArabic-Bold.ttf"}});
    // The collection holds the Japanese (0), Korean (1) and Simplified Chinese (2) faces.
    f.japanese = with(cut.japanese, {{cjkRegular, 0}});
    f.japaneseBold = with(cut.japaneseBold, {{cjkBold, 0}});
    f.korean = with(cut.korean, {{cjkRegular, 1}});
    f.koreanBold = with(cut.koreanBold, {{cjkBold, 1}});
    f.chinese = with(cut.chinese, {{cjkRegular, 2}});
    f.chineseBold = with(cut.chineseBold, {{cjkBold, 2}});
    return f;
}

FontSettings FontSettings::Subsets(const std::string& folder)
{
    const std::string at = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    const SubsetFaces cut;
    FontSettings f;
    f.latin = {{at + cut.latin}};
    f.latinBold = {{at + cut.latinBold}};
    f.arabic = {{at + cut.arabic}};
    f.arabicBold = {{at + cut.arabicBold}};
    f.japanese = {{at + cut.japanese}};
    f.japaneseBold = {{at + cut.japaneseBold}};
    f.korean = {{at + cut.korean}};
    f.koreanBold = {{at + cut.koreanBold}};
    f.chinese = {{at + cut.chinese}};
    f.chineseBold = {{at + cut.chineseBold}};
    return f;
}

TextEngine::TextEngine(FontSettings fonts) : m_Fonts(std::move(fonts))
{
    if (TTF_Init() == 0)
    {
        m_Started = true;
    }
    else
    {
        Engine::Debug::LogError(std::string("text: TTF_Init failed: ") + TTF_GetError());
    }
}

TextEngine::~TextEngine()
{
    for (auto& [font, size] : m_Sizes)
    {
        TTF_CloseFont(font);
    }
    if (m_Started)
    {
        TTF_Quit();
    }
}

bool TextEngine::Ready()
{
    return m_Started && Font(Script::Latin, false, 24) != nullptr;
}

TTF_Font* TextEngine::Font(Script script, bool bold, int pixelSize)
{
    if (!m_Started)
    {
        return nullptr;
    }
    // One font object per face, set to the size asked for (opening a face again for every size
    // would read the large CJK collection each time).
    const auto key = std::make_tuple(static_cast<int>(script), bold, 0);
    auto it = m_Open.find(key);
    if (it != m_Open.end())
    {
        if (it->second && m_Sizes[it->second] != pixelSize)
        {
            TTF_SetFontSize(it->second, pixelSize);
            m_Sizes[it->second] = pixelSize;
        }
        return it->second;
    }
    const std::vector<FontSettings::Face>* faces = nullptr;
    switch (script)
    {
    case Script::Latin:
        faces = bold ? &m_Fonts.latinBold : &m_Fonts.latin;
        break;
    case Script::Arabic:
    case Script::ArabicDigits:
        faces = bold ? &m_Fonts.arabicBold : &m_Fonts.arabic;
        break;
    case Script::Japanese:
        faces = bold ? &m_Fonts.japaneseBold : &m_Fonts.japanese;
        break;
    case Script::Korean:
        faces = bold ? &m_Fonts.koreanBold : &m_Fonts.korean;
        break;
    case Script::Chinese:
        faces = bold ? &m_Fonts.chineseBold : &m_Fonts.chinese;
        break;
    }
    TTF_Font* font = nullptr;
    for (const FontSettings::Face& face : *faces)
    {
        std::error_code ec;
        if (face.path.empty() || !std::filesystem::exists(face.path, ec))
        {
            continue;
        }
        font = TTF_OpenFontIndex(face.path.c_str(), pixelSize, face.index);
        if (font)
        {
            m_Sizes[font] = pixelSize;
            break;
        }
    }
    if (!font && bold)
    {
        font = Font(script, false, pixelSize); // a regular face stands in for a missing bold one
        m_Open[key] = font;
        return font;
    }
    if (!font && script != Script::Latin)
    {
        if (!m_Missing[{static_cast<int>(script), bold}])
        {
            m_Missing[{static_cast<int>(script), bold}] = true;
            Engine::Debug::LogWarning("text: no font for script " + std::to_string(static_cast<int>(script)) +
                                      " opened (install fonts-noto-core and fonts-noto-cjk); the Latin font "
                                      "stands in");
        }
        font = Font(Script::Latin, bold, pixelSize);
        m_Open[key] = font;
        return font;
    }
    if (!font)
    {
        if (!m_LatinFailed)
        {
            m_LatinFailed = true;
            Engine::Debug::LogError("text: cannot open a font (text is not drawn; install fonts-noto-core or "
                                    "fonts-dejavu-core)");
        }
        m_Open[key] = nullptr;
        return nullptr;
    }
    if (script == Script::Arabic)
    {
        // Shaped right to left: the letters join and the run comes out in visual order.
        TTF_SetFontDirection(font, TTF_DIRECTION_RTL);
        TTF_SetFontScriptName(font, "Arab");
    }
    m_Open[key] = font;
    return font;
}

void TextEngine::SetSize(TTF_Font* font, int pixelSize)
{
    auto it = m_Sizes.find(font);
    if (it != m_Sizes.end() && it->second != pixelSize)
    {
        TTF_SetFontSize(font, pixelSize);
        it->second = pixelSize;
    }
}

// ---- characters and scripts ---------------------------------------------------------------------

namespace
{

// The code point at `at` (advanced past it); a broken sequence gives U+FFFD and one byte.
uint32_t NextCodePoint(std::string_view text, size_t& at)
{
    const auto b0 = static_cast<unsigned char>(text[at]);
    int length = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || at + static_cast<size_t>(length) > text.size())
    {
        ++at;
        return 0xFFFD;
    }
    uint32_t cp = length == 1 ? b0 : length == 2 ? (b0 & 0x1Fu) : length == 3 ? (b0 & 0x0Fu) : (b0 & 0x07u);
    for (int i = 1; i < length; ++i)
    {
        cp = (cp << 6) | (static_cast<unsigned char>(text[at + static_cast<size_t>(i)]) & 0x3Fu);
    }
    at += static_cast<size_t>(length);
    return cp;
}

bool IsArabicLetter(uint32_t cp)
{
    const bool digit = (cp >= 0x0660 && cp <= 0x0669) || (cp >= 0x06F0 && cp <= 0x06F9);
    return !digit && ((cp >= 0x0600 && cp <= 0x06FF && cp != 0x066A && cp != 0x066B && cp != 0x066C) ||
                      (cp >= 0x0750 && cp <= 0x077F) || (cp >= 0x08A0 && cp <= 0x08FF) ||
                      (cp >= 0xFB50 && cp <= 0xFDFF) || (cp >= 0xFE70 && cp <= 0xFEFF));
}

bool IsKana(uint32_t cp)
{
    return cp >= 0x3040 && cp <= 0x30FF;
}

bool IsHangul(uint32_t cp)
{
    return (cp >= 0x1100 && cp <= 0x11FF) || (cp >= 0x3130 && cp <= 0x318F) || (cp >= 0xAC00 && cp <= 0xD7AF);
}

bool IsCjk(uint32_t cp)
{
    return IsKana(cp) || IsHangul(cp) || (cp >= 0x2E80 && cp <= 0x2FFF) || (cp >= 0x3000 && cp <= 0x303F) ||
           (cp >= 0x3400 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFFEF);
}

// Left to right inside right-to-left text: digits (Western and Arabic-Indic) and Latin letters.
bool IsStrongLeft(uint32_t cp)
{
    return (cp >= '0' && cp <= '9') || (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z') ||
           (cp >= 0x00C0 && cp <= 0x024F && cp != 0x00D7 && cp != 0x00F7) || (cp >= 0x0370 && cp <= 0x04FF) ||
           (cp >= 0x0660 && cp <= 0x0669) || (cp >= 0x06F0 && cp <= 0x06F9);
}

// A place a line may break before (CJK text breaks between its characters, but not before
// closing punctuation).
bool IsCjkBreakable(uint32_t cp)
{
    static constexpr uint32_t NO_BREAK_BEFORE[] = {0x3001, 0x3002, 0xFF01, 0xFF0C, 0xFF1F, 0xFF09,
                                                   0x300D, 0x30FC, 0xFF1A, 0x3009, 0x300F, 0x3011};
    return IsCjk(cp) &&
           std::find(std::begin(NO_BREAK_BEFORE), std::end(NO_BREAK_BEFORE), cp) == std::end(NO_BREAK_BEFORE);
}

} // namespace

// ---- one line's pieces ---------------------------------------------------------------------------

namespace
{

bool IsArabicNumeral(uint32_t cp)
{
    return (cp >= 0x0660 && cp <= 0x066C) || (cp >= 0x06F0 && cp <= 0x06F9);
}

// Which scripts' characters a text holds.
struct ScriptsUsed
{
    bool arabic = false;
    bool cjk = false;
    bool kana = false;
    bool hangul = false;
};

ScriptsUsed ScanScripts(std::string_view text)
{
    ScriptsUsed used;
    for (size_t at = 0; at < text.size();)
    {
        uint32_t cp = NextCodePoint(text, at);
        used.arabic = used.arabic || IsArabicLetter(cp) || IsArabicNumeral(cp);
        used.cjk = used.cjk || IsCjk(cp);
        used.kana = used.kana || IsKana(cp);
        used.hangul = used.hangul || IsHangul(cp);
    }
    return used;
}

struct DirectedChar
{
    size_t begin;
    size_t end;
    uint32_t cp;
    int dir; // 1 right to left, 0 left to right, -1 not yet known
};

// The direction of the strong character nearest to `i` on one side (`step` -1 before, 1 after),
// right to left (the paragraph's) when there is none.
int NeighbourDirection(const std::vector<DirectedChar>& chars, size_t i, int step)
{
    if (step < 0)
    {
        for (size_t k = i; k-- > 0;)
        {
            if (chars[k].dir >= 0)
            {
                return chars[k].dir;
            }
        }
        return 1;
    }
    for (size_t k = i + 1; k < chars.size(); ++k)
    {
        if (chars[k].dir >= 0)
        {
            return chars[k].dir;
        }
    }
    return 1;
}

// Every character of right-to-left text with its direction: Arabic letters right to left, digits
// and Latin letters left to right, the spaces and signs between them as their neighbours when both
// run left to right, else right to left (unless the Arabic face lacks them).
std::vector<DirectedChar> Directions(std::string_view text, TTF_Font* arabicFont)
{
    std::vector<DirectedChar> chars;
    for (size_t at = 0; at < text.size();)
    {
        size_t begin = at;
        uint32_t cp = NextCodePoint(text, at);
        chars.push_back({begin, at, cp, IsArabicLetter(cp) ? 1 : IsStrongLeft(cp) ? 0 : -1});
    }
    for (size_t i = 0; i < chars.size(); ++i)
    {
        if (chars[i].dir >= 0)
        {
            continue;
        }
        const int before = NeighbourDirection(chars, i, -1);
        const int after = NeighbourDirection(chars, i, 1);
        chars[i].dir = before == 0 && after == 0 ? 0 : 1;
        if (chars[i].dir == 1 && arabicFont && !TTF_GlyphIsProvided32(arabicFont, chars[i].cp))
        {
            chars[i].dir = 0; // a sign the Arabic face lacks comes from the Latin one
        }
    }
    return chars;
}

// The runs of one direction, from the rightmost (the first read) to the leftmost.
std::vector<std::pair<std::string, int>> RunsRightToLeft(std::string_view text,
                                                         const std::vector<DirectedChar>& chars)
{
    std::vector<std::pair<std::string, int>> runs;
    for (const DirectedChar& c : chars)
    {
        if (runs.empty() || runs.back().second != c.dir)
        {
            runs.push_back({std::string(), c.dir});
        }
        runs.back().first.append(text.substr(c.begin, c.end - c.begin));
    }
    std::reverse(runs.begin(), runs.end());
    return runs;
}

bool HasArabicNumerals(std::string_view text)
{
    bool found = false;
    for (size_t at = 0; at < text.size();)
    {
        uint32_t cp = NextCodePoint(text, at);
        found = found || IsArabicNumeral(cp);
    }
    return found;
}

} // namespace

TextEngine::Line TextEngine::Shape(std::string_view text, bool bold, int pixelSize,
                                   const std::string& language)
{
    Line line;
    const ScriptsUsed used = ScanScripts(text);
    auto piece = [&](std::string part, Script script)
    {
        Piece p;
        p.font = Font(script, bold, pixelSize);
        p.text = std::move(part);
        if (p.font && !p.text.empty())
        {
            int w = 0;
            int h = 0;
            TTF_SizeUTF8(p.font, p.text.c_str(), &w, &h);
            p.width = w;
        }
        if (p.font)
        {
            line.ascent = std::max(line.ascent, TTF_FontAscent(p.font));
            line.descent = std::max(line.descent, -TTF_FontDescent(p.font));
        }
        line.width += p.width;
        line.pieces.push_back(std::move(p));
    };
    if (!used.arabic)
    {
        Script script = Script::Latin;
        if (used.cjk)
        {
            // The shown language picks the face (the same character is drawn differently in
            // Japanese and Chinese); otherwise the characters do.
            const std::string primary = language.substr(0, language.find('-'));
            script = primary == "ja"   ? Script::Japanese
                     : primary == "ko" ? Script::Korean
                     : primary == "zh" ? Script::Chinese
                     : used.kana       ? Script::Japanese
                     : used.hangul     ? Script::Korean
                                       : Script::Chinese;
        }
        piece(std::string(text), script);
        return line;
    }

    // Right-to-left text: runs of Arabic letters (with the spaces and signs between them) are
    // shaped right to left; numbers and Latin words stay left to right; the runs are then laid
    // from right to left.
    const std::vector<DirectedChar> chars = Directions(text, Font(Script::Arabic, bold, pixelSize));
    for (auto& [part, dir] : RunsRightToLeft(text, chars))
    {
        const bool arabicNumerals = dir == 0 && HasArabicNumerals(part);
        piece(std::move(part), dir == 1         ? Script::Arabic
                               : arabicNumerals ? Script::ArabicDigits
                                                : Script::Latin);
    }
    return line;
}

// ---- wrapping and shrinking ----------------------------------------------------------------------

namespace
{

// Where a paragraph's lines may end: after a space, or before a breakable CJK character, and at
// its end.
std::vector<size_t> BreakOpportunities(std::string_view paragraph)
{
    std::vector<size_t> breaks;
    for (size_t at = 0; at < paragraph.size();)
    {
        size_t begin = at;
        uint32_t cp = NextCodePoint(paragraph, at);
        if (cp == ' ' && at < paragraph.size())
        {
            breaks.push_back(at);
        }
        else if (begin > 0 && IsCjkBreakable(cp))
        {
            breaks.push_back(begin);
        }
    }
    breaks.push_back(paragraph.size());
    return breaks;
}

} // namespace

TextEngine::Laid TextEngine::LayoutAt(std::string_view text, bool bold, int pixelSize, float boxW,
                                      const std::string& language)
{
    Laid laid;
    laid.pixelSize = pixelSize;
    TTF_Font* base = Font(Script::Latin, bold, pixelSize);
    laid.lineSkip = base ? TTF_FontLineSkip(base) : pixelSize;
    // Paragraphs at '\n'; inside one, break where a line would grow past the box.
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find('\n', start);
        std::string_view paragraph =
            text.substr(start, end == std::string_view::npos ? text.npos : end - start);
        const std::vector<size_t> breaks = BreakOpportunities(paragraph);
        size_t lineStart = 0;
        while (lineStart < paragraph.size() || (lineStart == 0 && paragraph.empty()))
        {
            // The longest run of words from lineStart that fits (at least one word).
            size_t chosen = 0;
            Line best;
            for (size_t b : breaks)
            {
                if (b <= lineStart)
                {
                    continue;
                }
                std::string_view candidate = paragraph.substr(lineStart, b - lineStart);
                while (!candidate.empty() && candidate.back() == ' ')
                {
                    candidate.remove_suffix(1);
                }
                Line line = Shape(candidate, bold, pixelSize, language);
                if (chosen != 0 && boxW > 0.0f && static_cast<float>(line.width) > boxW)
                {
                    break;
                }
                chosen = b;
                best = std::move(line);
                if (boxW <= 0.0f)
                {
                    continue;
                }
            }
            if (chosen == 0)
            {
                laid.lines.push_back(Shape("", bold, pixelSize, language));
                break;
            }
            laid.width = std::max(laid.width, best.width);
            laid.lines.push_back(std::move(best));
            lineStart = chosen;
        }
        if (end == std::string_view::npos)
        {
            break;
        }
        start = end + 1;
    }
    // Lines are a line skip apart, or further when a face of theirs is taller.
    laid.height = 0;
    for (size_t i = 0; i < laid.lines.size(); ++i)
    {
        const Line& line = laid.lines[i];
        const int own = line.ascent + line.descent;
        laid.height += i + 1 < laid.lines.size() ? std::max(laid.lineSkip, own) : own;
    }
    return laid;
}

TextEngine::Laid TextEngine::Layout(std::string_view text, float size, bool bold, float boxW, float boxH,
                                    const std::string& language)
{
    const int full = std::max(1, static_cast<int>(std::lround(size)));
    const int smallest = std::max(1, static_cast<int>(std::floor(static_cast<float>(full) * MIN_SCALE)));
    const bool hasBox = boxW > 0.0f && boxH > 0.0f;
    // A box drawn for one line (a button, a title) shrinks its text; only a taller one takes
    // more lines (a paragraph, a caption), or a text that breaks its own lines.
    const bool wraps = hasBox && (boxH >= WRAP_HEIGHT * static_cast<float>(full) ||
                                  text.find('\n') != std::string_view::npos);
    Laid laid;
    for (int px = full;;
         px = std::max(smallest, static_cast<int>(std::floor(static_cast<float>(px) * 0.93f))))
    {
        laid = LayoutAt(text, bold, px, wraps ? boxW : 0.0f, language);
        // A single line needs the letters' size in its box; more lines need their whole height
        // (the boxes are drawn for one line with room round the letters).
        const int n = static_cast<int>(laid.lines.size());
        const float needed =
            n <= 1 ? static_cast<float>(px) : static_cast<float>((n - 1) * laid.lineSkip + px);
        laid.fits = !hasBox || (static_cast<float>(laid.width) <= boxW + 0.5f && needed <= boxH + 0.5f);
        if (laid.fits || px <= smallest)
        {
            break;
        }
    }
    return laid;
}

// ---- drawing -------------------------------------------------------------------------------------

SDL_Surface* TextEngine::Render(const Laid& laid, TextAlign align)
{
    if (laid.lines.empty() || laid.width <= 0)
    {
        return nullptr;
    }
    SDL_Surface* out =
        SDL_CreateRGBSurfaceWithFormat(0, laid.width, std::max(1, laid.height), 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out)
    {
        return nullptr;
    }
    SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, 255, 255, 255, 0));
    int y = 0;
    for (size_t i = 0; i < laid.lines.size(); ++i)
    {
        const Line& line = laid.lines[i];
        int x = align == TextAlign::Left    ? 0
                : align == TextAlign::Right ? laid.width - line.width
                                            : (laid.width - line.width) / 2;
        for (const Piece& piece : line.pieces)
        {
            if (!piece.font || piece.text.empty())
            {
                continue;
            }
            SetSize(piece.font, laid.pixelSize);
            SDL_Surface* part =
                TTF_RenderUTF8_Blended(piece.font, piece.text.c_str(), SDL_Color{255, 255, 255, 255});
            if (!part)
            {
                Engine::Debug::LogWarning(std::string("text: cannot render: ") + TTF_GetError());
                continue;
            }
            // Pieces of a line never overlap, so each is copied as it is (no blending into the
            // transparent surface, which would darken the letters' edges).
            SDL_SetSurfaceBlendMode(part, SDL_BLENDMODE_NONE);
            // Faces of different scripts sit on one baseline.
            SDL_Rect dst{x, y + line.ascent - TTF_FontAscent(piece.font), part->w, part->h};
            SDL_BlitSurface(part, nullptr, out, &dst);
            x += piece.width;
            SDL_FreeSurface(part);
        }
        y += std::max(laid.lineSkip, line.ascent + line.descent);
    }
    return out;
}

} // namespace Korvel::Platform
