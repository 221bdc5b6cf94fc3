// The comfort choices: each defaults to the plain game and survives a restart of the store.
#include "frame/ComfortSettings.h"
#include "common/TempFolder.h"
#include "engine/SettingsStore.h"

#include <gtest/gtest.h>

#include <string>

namespace Korvel
{
namespace
{

TEST(ComfortSettings, EveryChoiceDefaultsToThePlainGameAndSurvivesARestart)
{
    Testing::TempFolder folder;
    const std::string path = (folder.Path() / "settings.db").string();
    {
        Engine::SqliteSettingsStore store(path);
        Engine::Settings::SetStore(&store);
        EXPECT_EQ(ComfortSettings::SoundVolume(), 1.0f);
        EXPECT_FALSE(ComfortSettings::ColourSymbols());
        EXPECT_FALSE(ComfortSettings::ReducedMotion());
        ComfortSettings::SetSoundVolume(1.7f); // out of range: kept as full
        EXPECT_EQ(ComfortSettings::SoundVolume(), 1.0f);
        ComfortSettings::SetSoundVolume(0.25f);
        ComfortSettings::SetColourSymbols(true);
        ComfortSettings::SetReducedMotion(true);
        Engine::Settings::SetStore(nullptr);
    } // the program ends; the next one opens the same file
    Engine::SqliteSettingsStore reopened(path);
    Engine::Settings::SetStore(&reopened);
    EXPECT_EQ(ComfortSettings::SoundVolume(), 0.25f);
    EXPECT_TRUE(ComfortSettings::ColourSymbols());
    EXPECT_TRUE(ComfortSettings::ReducedMotion());
    Engine::Settings::SetStore(nullptr);
}

} // namespace
} // namespace Korvel
