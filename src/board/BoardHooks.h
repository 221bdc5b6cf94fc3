// The board's hooks for features built elsewhere (gift box, hint button, scramble, the reset
// steps of the choose-block palette and the UI group). An unset hook makes its step do nothing.
#pragma once

#include "engine/Notify.h"

#include <functional>

namespace Korvel
{

class BaseComponent;

class BoardHooks
{
public:
    // Gift box: a cell earned its point this check (add it to the player, show the effect).
    Engine::Notify<BaseComponent&> onGiveProgressPoint;
    // Gift box: refresh the progress display, once per check before the flow spreads.
    Engine::Notify<> onUpdateProgressReward;
    // Gift box: the shake countdown ran out while the gift can be collected.
    Engine::Notify<> onShakeRewardButton;
    // The hint button's enabling, at the end of every check.
    Engine::Notify<bool> onEnableHint;
    // Board reset steps of other features (choose-block palette, UI group).
    Engine::Notify<> onResetChooseBlock;
    Engine::Notify<> onResetUI;

    // The scramble: the starting rotation of a rotatable cell (level code: tutorial rules and
    // seeded draws). It answers rather than notifies, so there is one: the level spawner sets it
    // for each level, replacing the last. Unset: the cell stays at its solution rotation.
    using ScrambleProvider = std::function<int(BaseComponent& cell)>;
    void SetScrambleRotation(ScrambleProvider provider) { m_ScrambleRotation = std::move(provider); }
    const ScrambleProvider& GetScrambleRotation() const { return m_ScrambleRotation; }

private:
    ScrambleProvider m_ScrambleRotation;
};

} // namespace Korvel
