// Hints: which cells a hint may turn is decided once per level, from the solved layout, by a
// breadth-first walk from every source (the same walk fixes the entry side of one-way blocks).
// A hint then turns the first wrongly rotated candidates, up to a quota by board size, and makes
// them glow. Each hint is paid for by a rewarded advert (the in-game screen asks for it).
#pragma once

#include "engine/Notify.h"
#include "frame/BaseBehaviour_.h"
#include "frame/EventInterfaces.h"
#include "frame/Shortcut.h"

#include <vector>

namespace Korvel
{

class BaseComponent;

class HintController : public BaseBehaviour_, public IController, public IEventListener
{
public:
    // "GamePlay.GAME_AFTER_HINT" follows a hint after this long (the 0.15 s turns have ended).
    static constexpr float AFTER_HINT_DELAY = 0.3f;
    // Cells per hint: this share of the board's larger inner dimension.
    static constexpr float QUOTA_RATIO = 0.7f;

    // A hint starts, before its cells turn; with the hints used in this level so far, this one
    // included. The interface and the analytics listen.
    Engine::Notify<int, int> onHintStarted;

    bool IsActive() override { return GetNode().ActiveSelf(); }
    void LocateController() override;
    void OnEventRaise(std::string_view gameEvent, EventParam param) override;

    // Builds the group's hint candidates from the freshly spawned, still solved board, and sets
    // up the one-way arrows on the way. Called by the spawner before the scramble.
    void CheckSoulution();
    // One hint, if the board is playing, takes taps and no hint is running.
    void StartHint();
    // Cells per hint for a board whose larger side (border included) is maxSize.
    static int HintQuota(int maxSize);

    const std::vector<BaseComponent*>& LastHint() const { return m_ListTempHint; }

private:
    std::vector<BaseComponent*> m_ListGridSolution;
    std::vector<BaseComponent*> m_ListTempHint;
};

// The shortcut HintControllerOf() of every behaviour (frame/Shortcut.h).
template <> struct ShortcutSource<Shortcut::HintControllerOf> : ControllerEntry<HintController>
{
};

} // namespace Korvel
