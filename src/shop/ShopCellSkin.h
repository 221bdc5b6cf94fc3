// The board's view of the selected skins: the player's selected item of each category, looked
// up in the shop configuration at every call (a selection changes at once).
#pragma once

#include "board/CellSkin.h"

namespace Korvel
{

class ShopConfig;

class ShopCellSkin final : public ICellSkin
{
public:
    explicit ShopCellSkin(const ShopConfig& config) : m_Config(config) {}

    const std::string* TileCell(int entry) const override;
    const std::string* TileSource(int style) const override;
    const std::string* TileTarget(int style) const override;
    const std::string* LaserGun(int style) const override;
    const std::string* BulbNormal() const override;
    const std::string* BulbGlow() const override;
    const std::string* Theme(int index) const override;

private:
    const ShopConfig& m_Config;
};

} // namespace Korvel
