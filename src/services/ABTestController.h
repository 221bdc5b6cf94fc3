// Applies the A/B tests at its start step: the newest test the player takes part in (or the
// one forced from the developer menu, "ForceSetAB" in the secure store) sets the feature
// switches of the game record, after the results of every older test are baked in; then
// "GamePlay.APPLY_AB_TEST" tells the game to pick them up.
#pragma once

#include "frame/BaseBehaviour_.h"
#include "frame/EventInterfaces.h"
#include "services/ABTest.h"

#include <functional>
#include <map>
#include <string>

namespace Korvel
{

class Game;
class ServicesController;

class ABTestController : public BaseBehaviour_,
                         public IController,
                         public IEventListener,
                         public IEventAwake,
                         public IEventStart
{
public:
    static constexpr const char* FORCE_SET_AB = "ForceSetAB";
    static constexpr const char* NO_FORCE_SET = "No Force Set";
    static constexpr float TIME_DELAY_FULL_ADS = 30.0f;

    // Runs on the game record after every application (the program's --flag overrides).
    std::function<void(Game&)> onApplied;

    void LocateController() override { Controllers::Add<ABTestController>(this); }
    bool IsActive() override { return GetNode().ActiveSelf(); }
    void OnEventRaise(std::string_view, EventParam) override {}
    void BehaviourAwake() override {}
    void BehaviourStart() override;

    void ApplyAbTest(const ABTestConfig* abConfig);
    void PresetAllAbTest();
    // API kept for its callers.
    void ResultAllAbTest() {}
    // Date -> (date, version) keeps the result; empty in this game.
    // API kept for its callers.
    std::map<int32_t, std::function<bool(int32_t, int32_t)>> GetDictOverrideResult() const { return {}; }
    // The test applied last, none before the start step.
    const ABTestConfig* Applied() const { return m_Applied; }

private:
    using Handler = std::function<void(Game&, int32_t)>;
    static const std::map<std::string, Handler>& Handlers();
    ServicesController* Services() const;

    const ABTestConfig* m_Applied = nullptr;
};

} // namespace Korvel
