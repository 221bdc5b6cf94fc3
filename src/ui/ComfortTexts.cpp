/*
 * Finds a text's English wording by its id with a linear search through a fixed table.
 */
#include "ui/ComfortTexts.h"

#include <array>
#include <utility>

namespace Korvel
{

namespace
{

// The size must follow the number of entries: one too many does not compile, and one too few
// leaves a blank pair at the end. Both sound levels share "{0}%", so the number has to be filled
// in afterwards, 50 giving "50%".
const std::array<std::pair<ComfortText, std::string>, 15> TEXTS = {{
    {ComfortText::SettingsTitle, "Settings"},
    {ComfortText::Sound, "Sound"},
    {ComfortText::SoundFull, "{0}%"},
    {ComfortText::SoundHalf, "{0}%"},
    {ComfortText::SoundOff, "Off"},
    {ComfortText::ColourSymbols, "Colour symbols"},
    {ComfortText::ReducedMotion, "Reduced motion"},
    {ComfortText::On, "On"},
    {ComfortText::Off, "Off"},
    {ComfortText::ContactSupport, "Contact support"},
    {ComfortText::PrivacyPolicy, "Privacy policy"},
    {ComfortText::AdChoices, "Ad choices"},
    {ComfortText::CaptionLoop, "Pipes off one edge come back on the other"},
    {ComfortText::CaptionOneWay, "Arrows let the flow pass one way only"},
    {ComfortText::Language, "Language"},
}};

} // namespace

const std::string& UiText(ComfortText id)
{
    for (const auto& [key, english] : TEXTS)
    {
        if (key == id)
        {
            return english;
        }
    }
    // Static, because the function returns a reference that must stay valid after the call. An id
    // without an entry gets this empty string.
    static const std::string s_Missing;
    return s_Missing;
}

} // namespace Korvel
