/*
 * Fills the object pool with cells ahead of use and works out the gift box figures of a level.
 * Templates, TemplateFields and prewarmCounts go by the same index, so their order must match.
 */
#include "levels/GameConfig.h"

#include "levels/RandomHelper.h"

#include <vector>

namespace Korvel
{

std::array<Engine::NodeTemplate*, 8> GameConfig::Templates()
{
    return {&sourceObj, &targetObj, &straightObj, &crossObj, &curveObj, &noneObj, &wallObj, &gridChooseObj};
}

const std::array<const char*, 8>& GameConfig::TemplateFields()
{
    static const std::array<const char*, 8> s_Fields = {"sourceObj", "targetObj",    "straightObj",
                                                        "crossObj",  "curveObj",     "noneObj",
                                                        "wallObj",   "gridChooseObj"};
    return s_Fields;
}

void GameConfig::OnInit(Engine::ObjectPool& pool)
{
    if (!pool.Holder())
    {
        return;
    }
    auto templates = Templates();
    std::vector<Engine::Node*> built;
    for (size_t t = 0; t < templates.size(); ++t)
    {
        const Engine::NodeTemplate& tmpl = *templates[t];
        if (!tmpl.build)
        {
            continue;
        }
        // Free and spawned nodes both count: a target of 20 with 5 free and 3 spawned builds 12.
        // Zero or less builds none.
        int wanted = prewarmCounts[t] - static_cast<int>(pool.FreeCount(tmpl) + pool.SpawnedCount(tmpl));
        built.clear();
        for (int i = 0; i < wanted; ++i)
        {
            if (Engine::Node* node = pool.Spawn(tmpl, nullptr))
            {
                built.push_back(node);
            }
        }
        // Recycling waits for the whole batch, since a node returned at once could be handed out
        // again by the next Spawn.
        for (Engine::Node* node : built)
        {
            pool.Recycle(node);
        }
    }
}

int GameConfig::GetGiftboxValue(int level)
{
    if (level <= 1)
    {
        return 2;
    }
    if (level == 2)
    {
        return 3;
    }
    if (level <= 7)
    {
        return 4;
    }
    if (level <= 15)
    {
        return 5;
    }
    if (level <= 34)
    {
        return 6;
    }
    return level <= 64 ? 9 : 10;
}

int GameConfig::GetGiftboxReward(int level)
{
    if (level <= 1)
    {
        return 10;
    }
    if (level == 2)
    {
        return 12;
    }
    // Level 3 gives 14 and level 64 gives 136; above that the level itself is the seed.
    return level <= 64 ? 2 * level + 8 : RandomHelper::RangeWithSeed(level, 300, 350);
}

} // namespace Korvel
