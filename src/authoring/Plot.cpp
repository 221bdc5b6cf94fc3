/*
 * Draws a chart into a plain RGB pixel buffer and encodes that buffer as an uncompressed PNG.
 * EffortCurve scales the levels to the plot area, paints from back to front (bands, axes, then the
 * curve) through Canvas, and passes the pixels to Png. Png assembles the file from chunks, each
 * framed by Chunk with its length and checksum. Nothing is blended: a later fill simply overwrites
 * an earlier one, so the drawing order decides what stays visible.
 */
#include "authoring/Plot.h"

#include <algorithm>
#include <array>
#include <fstream>

namespace Korvel::Authoring
{

namespace
{

// PNG and zlib store their numbers with the high byte first: 1000 (0x3E8) becomes 00 00 03 E8.
void Put32(std::string& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
    {
        out += static_cast<char>((v >> shift) & 0xFF);
    }
}

// The CRC-32 that PNG asks for, taken from byte `from` to the end. The table holds the result of
// eight bit steps for each byte value and is built once, on the first call.
uint32_t Crc(const std::string& data, size_t from)
{
    static const std::array<uint32_t, 256> s_Table = []
    {
        std::array<uint32_t, 256> table{};
        for (uint32_t n = 0; n < 256; ++n)
        {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
            {
                c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            table[n] = c;
        }
        return table;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = from; i < data.size(); ++i)
    {
        c = s_Table[(c ^ static_cast<unsigned char>(data[i])) & 0xFF] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFu;
}

// The length counts the body alone, but the checksum also covers the four type letters, so `start`
// is taken after the length is written.
void Chunk(std::string& png, const char* type, const std::string& body)
{
    Put32(png, static_cast<uint32_t>(body.size()));
    size_t start = png.size();
    png += type;
    png += body;
    Put32(png, Crc(png, start));
}

// `rgb` has to hold width * height * 3 bytes, since Fill clips to width and height and not to the
// vector's size.
struct Canvas
{
    int width;
    int height;
    std::vector<uint8_t> rgb;

    // The right and bottom edges are exclusive, and parts outside the canvas are cut off, so
    // callers may pass shapes that overlap the border.
    void Fill(int x0, int y0, int x1, int y1, std::array<uint8_t, 3> color)
    {
        for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
        {
            for (int x = std::max(0, x0); x < std::min(width, x1); ++x)
            {
                auto at = static_cast<size_t>((y * width + x) * 3);
                rgb[at] = color[0];
                rgb[at + 1] = color[1];
                rgb[at + 2] = color[2];
            }
        }
    }
    void Line(int x0, int y0, int x1, int y1, std::array<uint8_t, 3> color)
    {
        // One step per pixel of the longer axis leaves no gaps. The minimum of 1 keeps the
        // division below valid when both ends are the same point.
        int steps = std::max({std::abs(x1 - x0), std::abs(y1 - y0), 1});
        for (int i = 0; i <= steps; ++i)
        {
            int x = x0 + (x1 - x0) * i / steps;
            int y = y0 + (y1 - y0) * i / steps;
            Fill(x, y, x + 2, y + 2, color);
        }
    }
};

} // namespace

std::string Plot::Png(int width, int height, const std::vector<uint8_t>& rgb)
{
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    Put32(header, static_cast<uint32_t>(width));
    Put32(header, static_cast<uint32_t>(height));
    // The explicit length is needed because the zero bytes would otherwise end the string early.
    header += std::string("\x08\x02\x00\x00\x00", 5); // 8-bit RGB, no interlace
    Chunk(png, "IHDR", header);
    // The scanlines (filter byte 0 each) in stored deflate blocks, with the zlib frame.
    std::string raw;
    for (int y = 0; y < height; ++y)
    {
        raw += '\0';
        raw.append(reinterpret_cast<const char*>(rgb.data()) + static_cast<size_t>(y * width * 3),
                   static_cast<size_t>(width * 3));
    }
    std::string z = "\x78\x01";
    // A stored block holds at most 65535 bytes, as its length field has 16 bits. A 1000 x 500
    // image gives 500 * 3001 = 1500500 bytes, so 22 full blocks and a last one of 58730. The `at
    // == 0` case still writes one final block for an empty image.
    for (size_t at = 0; at < raw.size() || at == 0; at += 65535)
    {
        size_t n = std::min<size_t>(65535, raw.size() - at);
        // The first byte marks the last block; then come the length and its bitwise complement,
        // both low byte first, unlike the rest of the file.
        z += static_cast<char>(at + n >= raw.size() ? 1 : 0);
        z += static_cast<char>(n & 0xFF);
        z += static_cast<char>(n >> 8);
        z += static_cast<char>(~n & 0xFF);
        z += static_cast<char>((~n >> 8) & 0xFF);
        z.append(raw, at, n);
        if (raw.empty())
        {
            break;
        }
    }
    // Adler-32, the closing checksum of the zlib frame, is computed over the raw scanlines and not
    // over the block headers.
    uint32_t a = 1;
    uint32_t b = 0;
    for (char ch : raw)
    {
        a = (a + static_cast<unsigned char>(ch)) % 65521;
        b = (b + a) % 65521;
    }
    Put32(z, (b << 16) | a);
    Chunk(png, "IDAT", z);
    Chunk(png, "IEND", "");
    return png;
}

bool Plot::EffortCurve(const std::vector<RecordStats>& levels, const std::string& path, std::string& error)
{
    constexpr int WIDTH = 1000;
    constexpr int HEIGHT = 500;
    constexpr int LEFT = 40;
    constexpr int RIGHT = 20;
    constexpr int TOP = 20;
    constexpr int BOTTOM = 40;
    Canvas canvas{WIDTH, HEIGHT, std::vector<uint8_t>(static_cast<size_t>(WIDTH * HEIGHT * 3), 255)};
    // Starting at 1 keeps yOf from dividing by zero when the list is empty or no level has any
    // effort.
    int64_t most = 1;
    for (const RecordStats& s : levels)
    {
        most = std::max(most, s.effort);
    }
    const int plotW = WIDTH - LEFT - RIGHT;
    const int plotH = HEIGHT - TOP - BOTTOM;
    const size_t count = std::max<size_t>(levels.size(), 1);
    auto xOf = [&](size_t i)
    {
        // The middle of the level's slot. With 100 levels and a plot 940 wide, level 0 of the list
        // gets 40 + 940 / 200 = 44, inside its band from 40 to 49.
        return LEFT + static_cast<int>((2 * i + 1) * plotW / (2 * count));
    };
    auto yOf = [&](int64_t effort)
    {
        return TOP + plotH - static_cast<int>(effort * plotH / most);
    };
    // Bands: the board size of each level, lighter for smaller boards.
    for (size_t i = 0; i < levels.size(); ++i)
    {
        int x0 = LEFT + static_cast<int>(i * plotW / count);
        int x1 = LEFT + static_cast<int>((i + 1) * plotW / count);
        // Three rows or fewer give 250, five give 226, nine or more give 178.
        auto shade = static_cast<uint8_t>(250 - 12 * std::clamp(levels[i].rows - 3, 0, 6));
        canvas.Fill(x0, TOP, x1, TOP + plotH, {shade, shade, 255});
    }
    // Axes with a tick every ten levels and a longer one every fifty.
    const std::array<uint8_t, 3> ink = {40, 40, 40};
    canvas.Fill(LEFT - 2, TOP, LEFT, TOP + plotH + 2, ink);
    canvas.Fill(LEFT - 2, TOP + plotH, WIDTH - RIGHT, TOP + plotH + 2, ink);
    for (size_t i = 0; i < levels.size(); ++i)
    {
        // Ticks follow the level number and not the list position, so a list that starts at
        // another level is still marked correctly.
        if (levels[i].level % 10 == 0)
        {
            int length = levels[i].level % 50 == 0 ? 14 : 7;
            canvas.Fill(xOf(i), TOP + plotH, xOf(i) + 2, TOP + plotH + length, ink);
        }
    }
    // The effort: classic levels joined by a line, mix-colour levels as orange dots.
    int lastX = -1;
    int lastY = -1;
    for (size_t i = 0; i < levels.size(); ++i)
    {
        int x = xOf(i);
        int y = yOf(levels[i].effort);
        if (levels[i].mix)
        {
            canvas.Fill(x - 3, y - 3, x + 4, y + 4, {235, 130, 20});
            // Skipping the lastX update lets the line run on from the classic level before to the
            // next one.
            continue;
        }
        if (lastX >= 0)
        {
            canvas.Line(lastX, lastY, x, y, {30, 90, 200});
        }
        canvas.Fill(x - 2, y - 2, x + 3, y + 3, {20, 60, 160});
        lastX = x;
        lastY = y;
    }
    std::ofstream file(path, std::ios::binary);
    file << Png(WIDTH, HEIGHT, canvas.rgb);
    if (!file)
    {
        error = "cannot write '" + path + "'";
        return false;
    }
    return true;
}

} // namespace Korvel::Authoring
