// The coin flight: coin images spread from a start point, then fly one after another to the
// gold counter, each adding its share to the counter's text; the text ends at the exact total.
#pragma once

#include "engine/Math.h"
#include "frame/BaseBehaviour_.h"

#include <functional>
#include <vector>

namespace Korvel
{

namespace Engine
{
class Image;
class Text;
} // namespace Engine

class EffectCoinClaim : public BaseBehaviour_
{
public:
    // Where the coins start, in their anchored coordinates.
    static constexpr Engine::Vector2 START_POINT{-325.0f, -1245.0f};

    // Its length caps the number of flying coins.
    std::vector<Engine::Image*> effectCoins;
    // Their container, shown while the flight runs.
    Engine::Node* EffectCoins = nullptr;
    float allTimeSpawn = 0.3f;
    float velocityCoinMove = 10.0f; // not used by the flight

    // endPoint: the landing point in the coins' anchored coordinates.
    void SpawnEffect(Engine::Text* text, Engine::Vector2 endPoint, int32_t moneyAdd, int32_t endMoney,
                     std::function<void()> callback);
    // "EffectCoinClaim" + the instance number of its node.
    std::string TweenId() const;

private:
    int64_t m_Shown = 0;
};

} // namespace Korvel
