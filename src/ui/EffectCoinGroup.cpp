/*
 * Runs a burst of reused coin nodes from one world point to another and reports the gold through
 * actionAddGold. ShowEffect grows m_ListCoin on demand, resets its coins, then places the moves
 * and callbacks on one sequence whose id is tied to the node, so a new call replaces the running
 * one. The coins are only the picture: the sound and the gold come from a separate callback, and
 * the sequence's end asks for a save.
 */
#include "ui/EffectCoinGroup.h"

#include "board/GameSounds.h"
#include "engine/Node.h"
#include "engine/Random.h"
#include "engine/Sound.h"
#include "engine/Tween.h"
#include "frame/ComfortSettings.h"
#include "frame/EventController.h"
#include "frame/EventList.h"
#include "frame/Pool.h"

#include <cmath>

namespace Korvel
{

std::string EffectCoinGroup::TweenId() const
{
    return "EffectCoin" + std::to_string(GetNode().GetInstanceID());
}

void EffectCoinGroup::LocateGroup()
{
    Pool::Set<EffectCoinGroup>(this);
}

void EffectCoinGroup::ShowEffect(int addNumber, int coinNumber)
{
    const std::string id = TweenId();
    Engine::Tween::KillById(id);
    Engine::Node* parent = coinParent ? coinParent : &GetNode();
    // Coins are kept for later calls, so only the shortfall is built: 6 kept and 10 wanted makes 4
    // new ones. Without a build function none are made.
    while (static_cast<int>(m_ListCoin.size()) < coinNumber && coinTemplate.build)
    {
        Engine::Node* coin = parent->CreateChild(coinTemplate.name.empty() ? "Coin" : coinTemplate.name);
        coinTemplate.build(*coin);
        coin->SetLocalScale(Engine::Vector3::One());
        coin->SetLocalPosition({1.0f, 1.0f, 1.0f});
        m_ListCoin.push_back(coin);
    }
    Engine::Vector3 from = coinMoveFromT ? coinMoveFromT->Position() : GetNode().Position();
    Engine::Vector3 to = coinMoveToT ? coinMoveToT->Position() : from;
    for (Engine::Node* coin : m_ListCoin)
    {
        coin->SetPosition(from);
        coin->SetActive(false);
    }
    int used = std::min(coinNumber, static_cast<int>(m_ListCoin.size()));
    // Reduced motion: the coins fly unseen, and the gold arrives at the same moment.
    const bool shown = !ComfortSettings::ReducedMotion();
    float burst = timeFly * 0.3f;
    Engine::Sequence seq = Engine::Tween::NewSequence();
    seq.SetId(id).SetTarget(this);
    for (int k = 0; k < used; ++k)
    {
        Engine::Node* coin = m_ListCoin[static_cast<size_t>(k)];
        coin->SetActive(shown);
        // A random point of the unit disc.
        float angle = Engine::Random::Range(0.0f, 2.0f * Engine::PI);
        // The square root spreads the points evenly over the disc: a random value of 0.25 gives
        // half the radius, which encloses a quarter of the area.
        float radius = std::sqrt(Engine::Random::Value()) * spawnRadius;
        Engine::Vector3 spot =
            from + Engine::Vector3(std::cos(angle) * radius, std::sin(angle) * radius, 0.0f);
        seq.Insert(0.0f, Engine::Tween::Move(coin, spot, burst).SetEase(Engine::Ease::InQuart));
        // With timeFly 0.5 the burst lasts 0.15 s; coin 0 leaves at 0.17 s and lands at 0.67 s,
        // and each later coin follows 0.02 s behind.
        float start = burst + static_cast<float>(k + 1) * 0.02f;
        seq.Insert(start, Engine::Tween::Move(coin, to, timeFly).SetEase(Engine::Ease::InQuart));
        Engine::Ref<Engine::Node> ref(coin);
        seq.InsertCallback(start + timeFly,
                           [ref]
                           {
                               if (Engine::Node* n = ref.Get())
                               {
                                   n->SetActive(false);
                               }
                           });
    }
    Engine::Ref<EffectCoinGroup> self(this);
    // This is the landing time of coin 0, whatever the number of coins.
    seq.InsertCallback(burst + timeFly + 0.02f,
                       [self, addNumber]
                       {
                           EffectCoinGroup* g = self.Get();
                           if (g)
                           {
                               Engine::Sound::Play(GameSounds::COINS_LANDED);
                               g->actionAddGold.Invoke(addNumber);
                           }
                       });
    seq.OnComplete([] { EventController::RaiseEvent(EventList::SAVE_DATA); });
}

} // namespace Korvel
