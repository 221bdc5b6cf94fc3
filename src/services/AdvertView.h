// What the advert on screen and the bottom banner look like this frame: the overlay's card in
// the engine's terms, with the game's name for what is up. The advert display fills it; the
// platform's overlay draws the card part.
#pragma once

#include "engine/OverlayCardView.h"

namespace Korvel
{

struct AdvertView : Engine::OverlayCardView
{
    enum class Kind
    {
        None,
        Interstitial,
        Rewarded,
    };

    Kind kind = Kind::None;
    bool personalised = true; // false: the player declined personalised adverts

    // Puts `what` up (None: takes the card down): a full-screen card, timed for a rewarded advert.
    void SetKind(Kind what)
    {
        kind = what;
        fullScreen = what != Kind::None;
        timed = what == Kind::Rewarded;
    }
};

} // namespace Korvel
