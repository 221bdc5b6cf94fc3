// A world-space coin burst: coins burst around a start point, then fly one after another to an
// end point, and the gold is added just after the last leaves.
#pragma once

#include "engine/Notify.h"
#include "engine/ObjectPool.h"
#include "frame/BaseBehaviour_.h"
#include "frame/EventInterfaces.h"

#include <vector>

namespace Korvel
{

class EffectCoinGroup : public BaseBehaviour_, public IGroup
{
public:
    Engine::NodeTemplate coinTemplate;
    // Where made coins go (the template's parent in the scene).
    Engine::Node* coinParent = nullptr;
    float spawnRadius = 0.8f;
    float timeFly = 0.5f;
    Engine::Node* coinMoveFromT = nullptr;
    Engine::Node* coinMoveToT = nullptr;
    Engine::Notify<int> actionAddGold;

    void LocateGroup() override;
    void ShowEffect(int addNumber, int coinNumber);
    const std::vector<Engine::Node*>& Coins() const { return m_ListCoin; }
    std::string TweenId() const;

private:
    std::vector<Engine::Node*> m_ListCoin;
};

} // namespace Korvel
