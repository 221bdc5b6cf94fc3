/*
 * Defines the shared outcomes that advert callbacks receive, and the printable names of the
 * formats.
 */
#include "services/AdsTypes.h"

namespace Korvel
{

const AdsEventArgs AdsEventArgs::FAIL(false, "", true);
const AdsEventArgs AdsEventArgs::FAIL_NO_ID(false, "Empty ads ID", true);
const AdsEventArgs AdsEventArgs::FAIL_NOT_LOADED(false, "Ads not loaded", true);
// DONE and DONE_SKIP hold equal fields, so a receiver cannot tell them apart by content; isSkip is
// false in DONE_NO_SKIP alone.
const AdsEventArgs AdsEventArgs::DONE(true, "", true);
const AdsEventArgs AdsEventArgs::DONE_SKIP(true, "", true);
const AdsEventArgs AdsEventArgs::DONE_NO_SKIP(true, "", false);

const char* AdsEnumName(AdsEnum type)
{
    switch (type)
    {
    case AdsEnum::BANNER_TOP:
        return "BANNER_TOP";
    case AdsEnum::BANNER_BOTTOM:
        return "BANNER_BOTTOM";
    case AdsEnum::INTERSTITIAL:
        return "INTERSTITIAL";
    case AdsEnum::REWARD:
        return "REWARD";
    }
    // Reached only by a number cast to AdsEnum that matches no enumerator.
    return "UNKNOWN";
}

} // namespace Korvel
