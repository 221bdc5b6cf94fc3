/*
 * Picks one A/B test at start and turns its variant into feature switches on the shared Game
 * record. BehaviourStart prefers a test forced by key name, then the last listed test with a
 * stored value, and hands it to ApplyAbTest. That resets the record, runs the result handlers of
 * earlier-dated tests and then the chosen test's update handler, so the chosen test has the last
 * word. The onApplied hook and the APPLY_AB_TEST event follow once the record is complete. The two
 * developer menu dropdowns go through ApplyAbTest again with another test or variant.
 */
#include "services/ABTestController.h"

#include "engine/Log.h"
#include "frame/EventController.h"
#include "frame/EventList.h"
#include "frame/Game.h"
#include "frame/Pool.h"
#include "modules/CheatCode.h"
#include "modules/ModuleController.h"
#include "services/ServicesController.h"

#include <algorithm>

namespace Korvel
{

using Engine::Debug;

// Keys are the names GetAbTestAction builds, or a test's custom action; a name without an entry is
// skipped by ApplyAbTest. The map is built once, on the first call. A result handler sets what
// remains of a finished test, an update handler sets the switches for the variant in use.
const std::map<std::string, ABTestController::Handler>& ABTestController::Handlers()
{
    static const std::map<std::string, Handler> s_Handlers = {
        {"ResultAb20221015",
         [](Game&, int32_t) {
         }},
        {"UpdateAb20221015",
         [](Game&, int32_t) {
         }},
        {"ResultAb20221105",
         [](Game& g, int32_t)
         {
             g.isHaveBlankMode = false;
         }},
        {"UpdateAb20221105",
         [](Game& g, int32_t v)
         {
             // Only variant 1 turns the mode on; every other value turns it off.
             g.isHaveBlankMode = v == 1;
         }},
        {"ResultAb20221112",
         [](Game&, int32_t) {
         }},
        {"UpdateAb20221112",
         [](Game& g, int32_t v)
         {
             // The two switches exclude each other: variant 1 gives hints, variant 2 the block
             // choice, any other value neither.
             g.isHaveHintSuggestion = v == 1;
             g.isChooseBlockMode = v == 2;
         }},
        {"ResultAb20221124",
         [](Game&, int32_t) {
         }},
        {"UpdateAb20221124",
         [](Game& g, int32_t v)
         {
             g.isHaveOneWayBlock = v == 1;
         }},
        {"ResultAb20221207",
         [](Game&, int32_t) {
         }},
        {"UpdateAb20221207",
         [](Game& g, int32_t v)
         {
             g.isHaveLaserEffect = v == 1;
             // On for every variant. The result handler of 20221112 sets nothing, so hints from
             // that test do not carry over and later update handlers switch them on themselves.
             g.isHaveHintSuggestion = true;
         }},
        {"ResultAb20221216",
         [](Game&, int32_t) {
         }},
        {"UpdateAb20221216",
         [](Game& g, int32_t v)
         {
             g.isHaveEndgameReward = v == 1;
             g.isHaveShop = v == 1;
             g.isHaveHintSuggestion = true;
         }},
        {"ResultAb20221221",
         [](Game&, int32_t) {
         }},
        {"UpdateAb20221221",
         [](Game& g, int32_t)
         {
             g.isHaveHintSuggestion = true;
         }},
        {"ResultAb20221227",
         [](Game&, int32_t) {
         }},
        {"UpdateAb20221227",
         [](Game& g, int32_t v)
         {
             g.isHaveLaserLineEffect = v == 1;
             g.isHaveHintSuggestion = true;
         }},
        {"ResultAb20230106",
         [](Game&, int32_t) {
         }},
        {"UpdateAb20230106",
         [](Game& g, int32_t v)
         {
             g.isHaveProgressReward = v == 1;
             g.isHaveShop = v == 1;
             // Off for every variant, while the shop follows the progress reward.
             g.isHaveEndgameReward = false;
             g.isHaveHintSuggestion = true;
         }},
    };
    return s_Handlers;
}

ServicesController* ABTestController::Services() const
{
    return Controllers::Get<ServicesController>();
}

// Used when no test applies: it sets the advert delay and leaves every other switch of the record
// as it is.
void ABTestController::PresetAllAbTest()
{
    Pool::Get<Game>()->timeDelayFullAds = TIME_DELAY_FULL_ADS;
}

void ABTestController::BehaviourStart()
{
    ServicesController* services = Services();
    IAnalyticABTestService* ab = services ? services->ABTest() : nullptr;
    // Returning here skips onApplied and the event too, so listeners hear nothing.
    if (!services || !ab)
    {
        Debug::LogError("ABTestController: no services controller with its A/B tests");
        return;
    }
    std::vector<const ABTestConfig*> list = services->config->GetListAbTestConfig();
    // There is no early exit, so the last match in list order wins: with values stored for tests 0
    // and 2, last ends as 2. The list's order therefore decides, not the dates.
    int last = -1;
    for (size_t i = 0; i < list.size(); ++i)
    {
        if (ab->HasValue(list[i]->KeyName))
        {
            last = static_cast<int>(i);
        }
    }
    std::string forced = services->DataSecure()->GetString(FORCE_SET_AB, NO_FORCE_SET);
    int index = -1;
    for (size_t i = 0; i < list.size(); ++i)
    {
        if (list[i]->KeyName == forced)
        {
            index = static_cast<int>(i);
        }
    }
    // A forced key that matches no listed test leaves index at -1, so the drawn test is used
    // instead.
    if (index < 0)
    {
        index = last;
    }
    if (index >= 0)
    {
        if (KorvelModules_::CheatCode* menu = KorvelModules_::ModuleController::cheatCode.Get())
        {
            // Names keep the list's order, because the callback uses the dropdown position as an
            // index into the list.
            std::vector<std::string> names;
            names.reserve(list.size());
            for (const ABTestConfig* test : list)
            {
                names.push_back(test->KeyName);
            }
            // The callback outlives this function, so it holds its own copy of the list. The copy
            // holds pointers only, so the configs themselves must live as long as the menu.
            menu->AddCheatCodeButtonWithDropdown(
                "AB Test Config",
                [this, list](KorvelModules_::CheatCodeParam& param)
                {
                    // The cast turns a negative choice into a huge index, so the single comparison
                    // below rejects both ends.
                    auto k = static_cast<size_t>(param.dropdownParam.value);
                    ServicesController* s = Services();
                    if (!s || k >= list.size())
                    {
                        return;
                    }
                    // Saved before applying, so the next start finds the same test forced.
                    s->DataSecure()->SetString(FORCE_SET_AB, list[k]->KeyName);
                    s->DataSecure()->Save();
                    ApplyAbTest(list[k]);
                },
                names, index);
        }
        ApplyAbTest(list[static_cast<size_t>(index)]);
        return;
    }
    Debug::LogError("No AB Test");
    // Even without a test, the hook and the event below still run, so listeners get their signal.
    PresetAllAbTest();
    if (onApplied)
    {
        onApplied(*Pool::Get<Game>());
    }
    EventController::RaiseEvent(EventList::GamePlay::APPLY_AB_TEST);
}

void ABTestController::ApplyAbTest(const ABTestConfig* abConfig)
{
    // A fresh record in place: every flag at its default (holders of the record keep it).
    Game& game = *Pool::Get<Game>();
    // The reset comes before the check below, so a failed call leaves a default record while
    // m_Applied keeps the previous test. It also wipes the advert delay, which is set again right
    // after.
    game = Game();
    game.timeDelayFullAds = TIME_DELAY_FULL_ADS;
    ServicesController* services = Services();
    if (!abConfig || !services || !services->ABTest())
    {
        Debug::LogError("ApplyAbTest found no AB test");
        return;
    }
    std::vector<const ABTestConfig*> list = services->config->GetListAbTestConfig();
    int32_t v = services->ABTest()->GetValue(abConfig->KeyName, 0);
    ABTestDate applied = abConfig->GetAbTestDate(v);
    const auto& handlers = Handlers();
    auto run = [&handlers, &game](const std::string& name, int32_t value)
    {
        auto it = handlers.find(name);
        if (it != handlers.end())
        {
            it->second(game, value);
        }
    };
    for (const ABTestConfig* test : list)
    {
        // The date does not depend on the variant, so 0 will do. The comparison is strict: with
        // 20221216 applied, results up to 20221207 run, while that test's own result and those of
        // later ones do not.
        if (test->GetAbTestDate(0).date < applied.date)
        {
            run(test->GetResultAbTestAction(), 0);
        }
    }
    // Must follow the result handlers, which could otherwise overwrite the switches this variant
    // sets.
    run(abConfig->GetUpdateAbTestAction(), v);
    if (KorvelModules_::CheatCode* menu = KorvelModules_::ModuleController::cheatCode.Get())
    {
        // Added again on each application, so the choices and the selected entry match the test
        // now in force. The callback keeps the config pointer, which must outlive the menu entry.
        menu->AddCheatCodeButtonWithDropdown(
            "AB Test Version",
            [this, abConfig](KorvelModules_::CheatCodeParam& param)
            {
                if (ServicesController* s = Services())
                {
                    // A test with a forced value ignores this choice, because GetValue puts
                    // ForceValue first.
                    s->DataNormal()->SetInt(abConfig->KeyName, param.dropdownParam.value);
                    s->DataNormal()->Save();
                }
                ApplyAbTest(abConfig);
                ResultAllAbTest();
            },
            abConfig->ListEventsAB, v);
    }
    // This is the number in the variant's name, not its index: variant 1 named with "_v4" gives 4.
    game.abVersion = applied.version;
    m_Applied = abConfig;
    if (onApplied)
    {
        // Runs after the handlers and before the event, so its overrides stand when listeners read
        // the record.
        onApplied(game);
    }
    EventController::RaiseEvent(EventList::GamePlay::APPLY_AB_TEST);
}

} // namespace Korvel
