// The settings popup in the assembled game: the in-game button opens it, each switch is stored
// as it is pressed and its label follows, and the privacy link opens the configured page.
#include "common/GameHarness.h"
#include "common/RecordingSoundPlayer.h"
#include "common/SourceTree.h"
#include "engine/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "frame/ComfortSettings.h"
#include "services/ServicesConfig.h"
#include "services/ServicesController.h"
#include "ui/PopupSettings.h"
#include "ui/ScreenInGame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Korvel
{
namespace
{

// Runs the whole game through the harness and works the settings popup by its buttons, comparing
// labels, stored settings and the sound player's volume after each press. Both tests call Start
// and step two frames before they use scene, then open the popup from the in-game button. The
// store outlives a second Start, which is how the first test checks that choices are kept.
class SettingsPopup : public ::testing::Test, protected Testing::GameHarness
{
protected:
    SettingsPopup() : GameHarness(Testing::SourceContent(), Testing::DevSecretsPath()) {}

    static std::string Label(Engine::Button* button)
    {
        return button->GetNode().Find("Label")->GetComponent<Engine::Text>()->text;
    }
};

TEST_F(SettingsPopup, TheInGameButtonOpensItAndEachSwitchIsStoredAsPressed)
{
    Testing::RecordingSoundPlayer sounds;
    Start(3);
    Step(2);
    PopupSettings& popup = *scene.ui.popupSettings;
    ASSERT_FALSE(popup.GetNode().ActiveSelf());
    scene.ui.inGame->btnSettings->Click();
    Step(30);
    ASSERT_TRUE(popup.GetNode().ActiveInHierarchy());
    EXPECT_EQ(Label(popup.btnSound), "100%");
    EXPECT_EQ(Label(popup.btnSymbols), "Off");

    struct Press
    {
        Engine::Button* button;
        const char* label;
        float volume;
        bool symbols;
        bool calm;
    };
    // The rows are pressed in order and build on each other, so volume, symbols and calm give the
    // full state after each press. Sound goes from 100% to 50%, Off and back to 100%; 0, 0.5 and 1
    // are exact in a float, so EXPECT_EQ is enough.
    for (Press p :
         {Press{popup.btnSound, "50%", 0.5f, false, false}, Press{popup.btnSound, "Off", 0.0f, false, false},
          Press{popup.btnSymbols, "On", 0.0f, true, false}, Press{popup.btnMotion, "On", 0.0f, true, true},
          Press{popup.btnSound, "100%", 1.0f, true, true}, Press{popup.btnSymbols, "Off", 1.0f, false, true}})
    {
        p.button->Click();
        SCOPED_TRACE(p.label);
        EXPECT_EQ(Label(p.button), p.label);
        EXPECT_EQ(ComfortSettings::SoundVolume(), p.volume);
        EXPECT_EQ(ComfortSettings::ColourSymbols(), p.symbols);
        EXPECT_EQ(ComfortSettings::ReducedMotion(), p.calm);
        EXPECT_EQ(sounds.volume, p.volume); // the player hears the volume at once
    }
    EXPECT_GE(store.SaveCount(), 6);

    // A fresh start over the same store shows the stored choices.
    Start(3);
    Step(2);
    scene.ui.inGame->btnSettings->Click();
    EXPECT_EQ(Label(scene.ui.popupSettings->btnMotion), "On");
    EXPECT_EQ(Label(scene.ui.popupSettings->btnSymbols), "Off");
}

TEST_F(SettingsPopup, PrivacyPolicyOpensTheConfiguredPageWithoutAShell)
{
    Start(3);
    Step(2);
    std::vector<std::vector<std::string>> launched;
    // Replaces the real launch: it records the argument list and reports success. Separate entries
    // for program and address show that no shell command line is put together.
    scene.services->launchProgram = [&](const std::vector<std::string>& argv, std::string&)
    {
        launched.push_back(argv);
        return true;
    };
    scene.ui.inGame->btnSettings->Click();
    Step(30);
    scene.ui.popupSettings->btnPrivacy->Click();
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", "https://lumenlink.example/privacy"}));

    // With no address set, the call returns false and never reaches the launcher.
    scene.services->config->privacyPolicyUrl.clear();
    EXPECT_FALSE(scene.services->OpenPrivacyPolicy());
    EXPECT_EQ(launched.size(), 1u);
}

} // namespace
} // namespace Korvel
