#include "board/BoardBuilder.h"
#include "game/GameScene.h"
#include "levels/GameConfig.h"

namespace Korvel
{

void AssignCellTemplates(GameConfig& config)
{
    // The configuration keeps its own template objects (the pool files nodes by template), with
    // the names from the file and the board's builders.
    config.sourceObj.build = BoardBuilder::SourceTemplate().build;
    config.targetObj.build = BoardBuilder::TargetTemplate().build;
    config.straightObj.build = BoardBuilder::StraightTemplate().build;
    config.crossObj.build = BoardBuilder::CrossTemplate().build;
    config.curveObj.build = BoardBuilder::CurveTemplate().build;
    config.noneObj.build = BoardBuilder::NoneTemplate().build;
    config.wallObj.build = BoardBuilder::WallTemplate().build;
    config.gridChooseObj.build = BoardBuilder::ChooserTemplate().build;
}

} // namespace Korvel
