// Every interface text of the settings popup and the first levels' help, by id, with its English
// wording: the one place these texts are spelt.
#pragma once

#include <string>

namespace Korvel
{

enum class ComfortText
{
    SettingsTitle,
    Sound,
    SoundFull,
    SoundHalf,
    SoundOff,
    ColourSymbols,
    ReducedMotion,
    On,
    Off,
    ContactSupport,
    PrivacyPolicy,
    AdChoices,
    CaptionLoop,
    CaptionOneWay,
    Language,
};

const std::string& UiText(ComfortText id);

} // namespace Korvel
