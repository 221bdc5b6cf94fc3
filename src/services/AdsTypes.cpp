/*
 * Defines the shared load and show outcomes; DONE and DONE_SKIP hold equal fields, while
 * DONE_NO_SKIP differs from them in isSkip.
 */
#include "services/AdsTypes.h"

namespace Korvel
{

const AdsEventArgs AdsEventArgs::FAIL(false, "", true);
const AdsEventArgs AdsEventArgs::FAIL_NO_ID(false, "Empty ads ID", true);
const AdsEventArgs AdsEventArgs::FAIL_NOT_LOADED(false, "Ads not loaded", true);
const AdsEventArgs AdsEventArgs::DONE(true, "", true);
const AdsEventArgs AdsEventArgs::DONE_SKIP(true, "", true);
const AdsEventArgs AdsEventArgs::DONE_NO_SKIP(true, "", false);

} // namespace Korvel
