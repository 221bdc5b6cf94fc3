/*
 * Turns a tree of named sprites into a list of tiles, then tells whether they are all turned
 * correctly and how wide the level is. SetupLevel must run first, because it fills the m_Tiles
 * list that the other steps read. A tile's kind comes from the name lists, while its rotation is
 * worked out from the node's angle at each query. The list holds plain pointers to components on
 * the child nodes, so it has to be rebuilt after tiles are destroyed.
 */
#include "levels/BaseLevel.h"

#include "engine/Drawable.h"
#include "engine/Node.h"

#include <algorithm>
#include <cmath>

namespace Korvel
{

namespace
{
bool Contains(const std::vector<std::string>& list, std::string_view name)
{
    return std::find(list.begin(), list.end(), name) != list.end();
}
} // namespace

int BaseTile::CurrentRot() const
{
    // Clockwise turns are negative angles.
    long turns = std::lround(-GetNode().LocalRotation() / 90.0f);
    // The C++ remainder keeps its sign, so 4 is added to bring negative turns into 0-3: an angle
    // of 90 gives -1 turns, and (-1 + 4) % 4 is 3.
    return static_cast<int>(((turns % 4) + 4) % 4);
}

bool BaseTile::IsTrueRot() const
{
    switch (tile)
    {
    case Tile::Cross:
        return true;
    case Tile::Straight:
        // A straight looks the same after a half turn.
        return CurrentRot() % 2 == 0;
    default:
        return CurrentRot() == 0;
    }
}

const std::vector<std::string>& BaseLevel::LIST_NAME_STRAIGHT()
{
    static const std::vector<std::string> s_List = {"line_straight_horizontal", "line_straight_vertical",
                                                    "roads_sheet_02_4", "roads_sheet_02_11"};
    return s_List;
}

const std::vector<std::string>& BaseLevel::LIST_NAME_CORNER()
{
    static const std::vector<std::string> s_List = []
    {
        std::vector<std::string> list = {
            "line_coner_down_right", "line_coner_down_left", "line_coner_up_right", "line_coner_up_left",
            "roads_sheet_02_0",      "roads_sheet_02_1",     "roads_sheet_02_7",    "roads_sheet_02_10",
            "roads_sheet_02_9",      "roads_sheet_02_8"};
        // Adds numbers 12 to 29; number 11 is in the straight list.
        for (int n = 12; n <= 29; ++n)
        {
            list.push_back("roads_sheet_02_" + std::to_string(n));
        }
        return list;
    }();
    return s_List;
}

const std::vector<std::string>& BaseLevel::LIST_NAME_THREE()
{
    static const std::vector<std::string> s_List = {"line_three_down", "line_three_right", "line_three_up",
                                                    "line_three_left"};
    return s_List;
}

const std::vector<std::string>& BaseLevel::LIST_NAME_CROSS()
{
    static const std::vector<std::string> s_List = {"line_cross"};
    return s_List;
}

const std::vector<std::string>& BaseLevel::LIST_NAME_EMPTY()
{
    static const std::vector<std::string> s_List = {"line_empty"};
    return s_List;
}

Tile BaseLevel::GetTileKind(std::string_view spriteName)
{
    if (Contains(LIST_NAME_CROSS(), spriteName))
    {
        return Tile::Cross;
    }
    if (Contains(LIST_NAME_THREE(), spriteName))
    {
        return Tile::Three;
    }
    if (Contains(LIST_NAME_STRAIGHT(), spriteName))
    {
        return Tile::Straight;
    }
    if (Contains(LIST_NAME_CORNER(), spriteName))
    {
        return Tile::Corner;
    }
    return Tile::Source;
}

void BaseLevel::SetupLevel()
{
    // Starting from an empty list, and reusing a BaseTile that is already there, lets a repeated
    // call list each tile once.
    m_Tiles.clear();
    std::vector<Engine::SpriteRenderer*> sprites;
    GetNode().GetComponentsInChildren<Engine::SpriteRenderer>(sprites, true);
    for (Engine::SpriteRenderer* sprite : sprites)
    {
        Engine::Node& child = sprite->GetNode();
        // The search can also return a sprite on the level node itself, which is no tile.
        if (&child == &GetNode())
        {
            continue;
        }
        if (Contains(LIST_NAME_EMPTY(), sprite->sprite))
        {
            Engine::Node::Destroy(&child);
            continue;
        }
        BaseTile* tile = child.GetComponent<BaseTile>();
        if (!tile)
        {
            tile = child.AddComponent<BaseTile>();
        }
        tile->tile = GetTileKind(sprite->sprite);
        m_Tiles.push_back(tile);
    }
}

void BaseLevel::OnInit()
{
    for (BaseTile* tile : m_Tiles)
    {
        tile->OnInit(tile->tile);
    }
}

bool BaseLevel::IsGameOver() const
{
    // With no tiles the result is true, since all_of holds for an empty range.
    return std::all_of(m_Tiles.begin(), m_Tiles.end(), [](const BaseTile* t) { return t->IsTrueRot(); });
}

int BaseLevel::GetSize() const
{
    if (m_Tiles.empty())
    {
        return 0;
    }
    // Measures between the outermost node positions, not the picture edges: tiles from x = -2 to x
    // = 2 give 4.
    float lo = m_Tiles.front()->GetNode().Position().x;
    float hi = lo;
    for (const BaseTile* tile : m_Tiles)
    {
        float x = tile->GetNode().Position().x;
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    }
    return static_cast<int>(std::lround(std::fabs(hi - lo)));
}

} // namespace Korvel
