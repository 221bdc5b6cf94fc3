// The older, sprite-built level form: a level node whose child sprites are named after their
// artwork. SetupLevel gives every child sprite a tile whose kind follows from the picture's
// name; the play flow builds its boards from text records instead and does not use this.
#pragma once

#include "frame/BaseBehaviour_.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace Korvel
{

enum class Tile : int32_t
{
    Straight = 0,
    Corner = 1,
    Three = 2,
    Cross = 3,
    Source = 4,
    Target = 5,
};

// A tile of a sprite-built level: its kind, turned by its node's angle.
class BaseTile : public BaseBehaviour_
{
public:
    Tile tile = Tile::Source;

    void OnInit(Tile kind) { tile = kind; }
    // Clockwise quarter turns of the node, 0-3.
    int CurrentRot() const;
    // A cross always is; a straight at rotation 0 or 2; any other kind at rotation 0.
    bool IsTrueRot() const;
};

class BaseLevel : public BaseBehaviour_
{
public:
    static const std::vector<std::string>& LIST_NAME_STRAIGHT();
    static const std::vector<std::string>& LIST_NAME_CORNER();
    static const std::vector<std::string>& LIST_NAME_THREE();
    static const std::vector<std::string>& LIST_NAME_CROSS();
    static const std::vector<std::string>& LIST_NAME_EMPTY();

    // The tile kind of a picture name: cross, three-way, straight and corner lists in that
    // order; any other name is a source.
    static Tile GetTileKind(std::string_view spriteName);

    // Removes the "line_empty" sprites and gives every other child sprite its tile.
    void SetupLevel();
    // Initialises every tile.
    void OnInit();
    bool IsGameOver() const;
    // Horizontal extent of the tiles in world units, rounded to the nearest integer.
    int GetSize() const;
    const std::vector<BaseTile*>& Tiles() const { return m_Tiles; }

private:
    std::vector<BaseTile*> m_Tiles;
};

} // namespace Korvel
