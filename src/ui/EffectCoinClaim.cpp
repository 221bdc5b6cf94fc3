/*
 * Animates a money gain as flying coins while the counter's text climbs with them. SpawnEffect
 * first stops the previous flight, then puts the coins on one tween sequence: a spread move, a
 * flight to the end point and a landing callback that raises m_Shown by an equal share. The
 * sequence's completion writes the exact total, hides the container and calls the caller back. The
 * callbacks hold engine objects through Engine::Ref and test them before use, because they may be
 * gone while the coins are in the air.
 */
#include "ui/EffectCoinClaim.h"

#include "engine/Node.h"
#include "engine/Random.h"
#include "engine/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTween.h"
#include "frame/ComfortSettings.h"
#include "ui/StringHelper.h"

#include <algorithm>

namespace Korvel
{

namespace
{
constexpr float SPREAD_X = 400.0f;
constexpr float SPREAD_Y = 300.0f;
} // namespace

// The instance number keeps two claim nodes apart, so a kill by id stops only this node's flight.
std::string EffectCoinClaim::TweenId() const
{
    return "EffectCoinClaim" + std::to_string(GetNode().GetInstanceID());
}

void EffectCoinClaim::SpawnEffect(Engine::Text* text, Engine::Vector2 endPoint, int32_t moneyAdd,
                                  int32_t endMoney, std::function<void()> callback)
{
    // With nothing to add, the callback still runs, at once, and the text stays as it was.
    if (moneyAdd <= 0)
    {
        if (callback)
        {
            callback();
        }
        return;
    }
    Engine::Tween::KillById(TweenId());
    // A coin of a flight cut short would stay visible where it stopped, so the coins are hidden
    // before the new ones start.
    for (Engine::Image* coin : effectCoins)
    {
        BaseBehaviour_::SetActive(coin, false);
    }
    int count = std::min(static_cast<int>(effectCoins.size()), moneyAdd);
    int64_t start = static_cast<int64_t>(endMoney) - moneyAdd;
    // Whole division leaves a rest: 25 gold on 10 coins gives steps of 2, so the landings add 20
    // and the completion supplies the last 5.
    int32_t step = count > 0 ? moneyAdd / count : 0;
    BaseBehaviour_::SetActive(EffectCoins, true);
    m_Shown = start;
    Engine::Ref<Engine::Text> textRef(text);
    if (text)
    {
        text->text = StringHelper::ToStringCached(start);
    }
    Engine::Sequence seq = Engine::Tween::NewSequence();
    seq.SetId(TweenId()).SetTarget(this);
    Engine::Ref<EffectCoinClaim> self(this);
    // Reduced motion: the coins fly unseen; the counter counts up at the same moments.
    const bool shown = !ComfortSettings::ReducedMotion();
    for (int i = 0; i < count; ++i)
    {
        Engine::Image* coin = effectCoins[static_cast<size_t>(i)];
        Engine::RectTransform* rect = coin ? coin->Rect() : nullptr;
        if (!rect)
        {
            continue;
        }
        rect->GetNode().SetLocalScale(Engine::Vector3::One());
        rect->anchoredPosition = START_POINT;
        rect->GetNode().SetActive(shown);
        Engine::Vector2 spread = START_POINT + Engine::Vector2(Engine::Random::Range(-SPREAD_X, SPREAD_X),
                                                               Engine::Random::Range(-SPREAD_Y, SPREAD_Y));
        float fi = static_cast<float>(i);
        // With allTimeSpawn 0.3 and 10 coins, coin 0 spreads for 0.2 s and lands at 0.3 s; coin 9
        // spreads for 0.6 * 0.9 + 0.2 = 0.74 s, flies 0.325 s and lands at 1.065 s.
        float spreadTime = 2.0f * allTimeSpawn * fi / static_cast<float>(count) + 0.2f;
        float flyTime = 0.025f * fi + 0.1f;
        seq.Insert(0.0f, Engine::UiTween::AnchorPos(rect, spread, spreadTime).SetEase(Engine::Ease::OutQuad));
        seq.Insert(spreadTime,
                   Engine::UiTween::AnchorPos(rect, endPoint, flyTime).SetEase(Engine::Ease::OutQuad));
        Engine::Ref<Engine::Image> coinRef(coin);
        seq.InsertCallback(spreadTime + flyTime,
                           [self, coinRef, textRef, step]
                           {
                               EffectCoinClaim* e = self.Get();
                               if (!e)
                               {
                                   return;
                               }
                               e->m_Shown += step;
                               if (Engine::Text* t = textRef.Get())
                               {
                                   t->text = StringHelper::ToStringCached(e->m_Shown);
                               }
                               BaseBehaviour_::SetActive(coinRef.Get(), false);
                           });
    }
    seq.OnComplete(
        [self, textRef, endMoney, callback = std::move(callback)]
        {
            EffectCoinClaim* e = self.Get();
            if (Engine::Text* t = textRef.Get())
            {
                t->text = StringHelper::ToStringCached(endMoney);
            }
            if (e)
            {
                e->m_Shown = endMoney;
                BaseBehaviour_::SetActive(e->EffectCoins, false);
            }
            if (callback)
            {
                callback();
            }
        });
}

} // namespace Korvel
