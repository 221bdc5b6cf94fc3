// The game's side of the developer menu: at start it puts the menu's opening corners in place,
// installs the code of the day and registers the game's commands (the two resets, level, gold,
// gift box, win and lose); each time the menu opens from hidden it exposes the Game record's
// switches again; on every state change it reports the menu's analytics. On desktops the arrow
// keys step the level.
#pragma once

#include "frame/BaseBehaviour_.h"
#include "frame/EventInterfaces.h"
#include "tools/DateTime.h"

#include <cstdint>
#include <optional>
#include <string>

namespace KorvelModules_
{
class CheatCode;
}

namespace Korvel
{

class CheatCodeController : public BaseBehaviour_,
                            public IController,
                            public IEventListener,
                            public IEventAwake,
                            public IEventStart,
                            public IEventUpdate
{
public:
    // The six-digit code valid on the UTC day of `utcNow`: the whole hours from 1970-01-01 to
    // that day's midnight plus `offset` seed the game's seeded generator; its first draw below
    // 1,000,000, padded with zeros.
    static std::string DailyCode(DateTime utcNow, int32_t offset);

    // The secret offset of the code (the program sets it from the secrets file); without one no
    // code passes the prompt.
    static void SetCodeOffset(std::optional<int32_t> offset) { s_CodeOffset = offset; }

    // The highest level (and gift-box level) a command sets; the title still shows it whole.
    static constexpr int32_t MAX_LEVEL = 1'000'000;

    KorvelModules_::CheatCode* cheatCode = nullptr;

    void LocateController() override { Controllers::Add<CheatCodeController>(this); }
    bool IsActive() override { return GetNode().ActiveSelf(); }
    void OnEventRaise(std::string_view gameEvent, EventParam param) override;
    void BehaviourAwake() override {}
    void BehaviourStart() override;
    void BehaviourUpdate(float deltaTime) override;

private:
    void RegisterCommands();

    static inline std::optional<int32_t> s_CodeOffset;
};

} // namespace Korvel
