// Colour mixing of the flow and the pairing of border walls with pipes.
#pragma once

#include <algorithm>
#include <iterator>
#include <vector>

namespace Korvel
{

class BaseComponent;
class GamePlayGroup;

class GridHelper
{
public:
    // The colour of a cell from the distinct colours that reached it, in arrival order: one
    // colour is itself; two mix (GetMix2Colors); three give 7 when they are 1, 2 and 3, else mix
    // as two; four or more give the first. An empty list gives 0. Any sized range of colour
    // numbers will do (the game's cells keep std::vector<int>, the authoring board int8_t spans).
    template <typename Colors> static int GetColorIndex(const Colors& colors)
    {
        switch (std::size(colors))
        {
        case 0:
            return 0;
        case 1:
            return *std::begin(colors);
        case 2:
            return GetMix2Colors(colors);
        case 3:
            if (Holds(colors, 1) && Holds(colors, 2) && Holds(colors, 3))
            {
                return 7;
            }
            return GetMix2Colors(colors);
        default:
            return *std::begin(colors);
        }
    }
    // 4 for 1 + 2, else 5 for 2 + 3, else 6 for 1 + 3, else 0.
    template <typename Colors> static int GetMix2Colors(const Colors& colors)
    {
        return MixOfPrimaries(Holds(colors, 1), Holds(colors, 2), Holds(colors, 3));
    }
    // The mix of two of the primary colours 1, 2 and 3 by which of them are present: 1 + 2 give
    // 4, 2 + 3 give 5, 1 + 3 give 6, anything else 0.
    static constexpr int MixOfPrimaries(bool has1, bool has2, bool has3)
    {
        return has1 && has2 ? 4 : has2 && has3 ? 5 : has1 && has3 ? 6 : 0;
    }
    // The wall on the opposite border (top <-> bottom in the same column, left <-> right in the
    // same row) when it exists and accepts the colour.
    static BaseComponent* GetOppositeWall(int row, int col, int color, const GamePlayGroup& gameplay);

private:
    template <typename Colors> static bool Holds(const Colors& colors, int color)
    {
        return std::find(std::begin(colors), std::end(colors), color) != std::end(colors);
    }
};

} // namespace Korvel
