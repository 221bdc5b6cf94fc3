// The settings popup in the assembled game: the in-game button opens it, each switch is stored
// as it is pressed and its label follows, and the privacy link opens the configured page.
#include "common/GameHarness.h"
#include "common/RecordingSoundPlayer.h"
#include "common/SourceContent.h"
#include "common/TempFolder.h"
#include "engine/App.h"
#include "engine/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "frame/ComfortSettings.h"
#include "services/ServicesConfig.h"
#include "services/ServicesController.h"
#include "tools/LanguageTable.h"
#include "tools/LocalizationWrapper.h"
#include "ui/PopupSettings.h"
#include "ui/ScreenInGame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Korvel
{
namespace
{

class SettingsPopup : public ::testing::Test, protected Testing::GameHarness
{
protected:
    SettingsPopup() : GameHarness(Testing::SourceContent(), Testing::DevSecretsPath()) {}

    // Reads the text the player sees on a button. The button must have a child node called "Label"
    // with a Text on it, as neither lookup is checked.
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

    // Each row holds the full state expected after its press, not just the value that was pressed,
    // so a switch that disturbs another setting is caught.
    struct Press
    {
        Engine::Button* button;
        const char* label;
        float volume;
        bool symbols;
        bool calm;
    };
    // The order matters, as each row builds on the one before. Sound steps from 100% to 50%, Off
    // and back to 100%, while symbols and motion toggle; the later sound press must leave both of
    // those on.
    for (Press p :
         {Press{popup.btnSound, "50%", 0.5f, false, false}, Press{popup.btnSound, "Off", 0.0f, false, false},
          Press{popup.btnSymbols, "On", 0.0f, true, false}, Press{popup.btnMotion, "On", 0.0f, true, true},
          Press{popup.btnSound, "100%", 1.0f, true, true}, Press{popup.btnSymbols, "Off", 1.0f, false, true}})
    {
        p.button->Click();
        // Names the row in any failure below, since the checks themselves are the same for all six
        // presses.
        SCOPED_TRACE(p.label);
        EXPECT_EQ(Label(p.button), p.label);
        EXPECT_EQ(ComfortSettings::SoundVolume(), p.volume);
        EXPECT_EQ(ComfortSettings::ColourSymbols(), p.symbols);
        EXPECT_EQ(ComfortSettings::ReducedMotion(), p.calm);
        EXPECT_EQ(sounds.volume, p.volume); // the player hears the volume at once
    }
    // At least one save for each of the six presses; other parts of the game may save as well.
    EXPECT_GE(store.SaveCount(), 6);

    // A fresh start over the same store shows the stored choices.
    Start(3);
    Step(2);
    scene.ui.inGame->btnSettings->Click();
    // Motion was pressed once and symbols twice, so On and Off are what the store should hold. The
    // popup is read through the scene again, because the restart built a new one.
    EXPECT_EQ(Label(scene.ui.popupSettings->btnMotion), "On");
    EXPECT_EQ(Label(scene.ui.popupSettings->btnSymbols), "Off");
}

TEST_F(SettingsPopup, PrivacyPolicyOpensTheConfiguredPageWithoutAShell)
{
    Start(3);
    Step(2);
    std::vector<std::vector<std::string>> launched;
    // Stands in for starting a real program: it records the arguments and reports success.
    scene.services->launchProgram = [&](const std::vector<std::string>& argv, std::string&)
    {
        launched.push_back(argv);
        return true;
    };
    scene.ui.inGame->btnSettings->Click();
    Step(30);
    scene.ui.popupSettings->btnPrivacy->Click();
    ASSERT_EQ(launched.size(), 1u);
    // The program and the address arrive as separate arguments, so no command line is put together
    // that a shell would have to split.
    EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", "https://lumenlink.example/privacy"}));

    // With no address configured the call reports failure before it reaches the launcher, so the
    // count stays at 1.
    scene.services->config->privacyPolicyUrl.clear();
    EXPECT_FALSE(scene.services->OpenPrivacyPolicy());
    EXPECT_EQ(launched.size(), 1u);
}

TEST_F(SettingsPopup, TheLanguageSwitchShowsEachLanguageInItselfAndTheChoiceIsKept)
{
    Start(3);
    Step(2);
    PopupSettings& popup = *scene.ui.popupSettings;
    popup.Show();
    Step(30);
    EXPECT_EQ(Label(popup.btnLanguage), "English");
    std::vector<std::string> names;
    // At most one press per loaded language, a full round of the switch, so the loop ends even if
    // German is missing; the assertion after it then reports that.
    for (size_t i = 0; i < Languages::All().size(); ++i)
    {
        popup.btnLanguage->Click();
        names.push_back(Label(popup.btnLanguage));
        if (Label(popup.btnLanguage) == "Deutsch")
        {
            break;
        }
    }
    ASSERT_EQ(names.back(), "Deutsch") << "the switch steps through every loaded language";
    // The same language goes by three names: "Deutsch" on its button, "German" as the current
    // language and "de" in the store.
    EXPECT_EQ(LocalizationWrapper::CurrentLanguage(), "German");
    EXPECT_EQ(Label(popup.btnSound), "100\u00a0%") << "numbers the German way";
    EXPECT_EQ(scene.ui.inGame->txtLevel->text, "Level 3");
    EXPECT_EQ(store.GetString(Languages::STORE_KEY), "de");

    Start(3); // the next start keeps the choice, whatever the system's language
    Step(2);
    EXPECT_EQ(Languages::Current().code, "de");
    EXPECT_EQ(Label(scene.ui.popupSettings->btnSupport), "Support kontaktieren");
    // The chosen language is static and outlives this scene, so English is put back for the tests
    // that expect English labels.
    LocalizationWrapper::ChangeLanguage("en");
}

TEST_F(SettingsPopup, AProgramThatCannotStartShowsANoticeForAWhile)
{
    // The support mail writes its log.txt into the data folder: a temporary one here.
    Testing::TempFolder data;
    const std::string previous = Engine::Application::PersistentDataPath();
    Engine::Application::SetPersistentDataPath(data.Path().string());
    // Puts the old data path back even when an assertion leaves the test early. It is declared
    // after the temporary folder, so the path is restored before the folder goes.
    struct Restore
    {
        std::string path;
        ~Restore() { Engine::Application::SetPersistentDataPath(path); }
    } restore{previous};
    Start(3);
    Step(2);
    scene.services->launchProgram = [](const std::vector<std::string>&, std::string& error)
    {
        // The reason given here isn't what the player reads: the notice has its own wording for
        // each button.
        error = "not found";
        return false;
    };
    PopupSettings& popup = *scene.ui.popupSettings;
    popup.Show();
    Step(30);
    // The text sits inside the notice, and it is this parent node that is switched on and off.
    Engine::Node& notice = *popup.txtNotice->GetNode().Parent();
    popup.btnSupport->Click();
    ASSERT_TRUE(notice.ActiveInHierarchy());
    EXPECT_EQ(popup.txtNotice->text, "Your mail app could not open");
    // Turns the seconds into steps at 60 a second, with 5 more so that the check doesn't land on
    // the very frame where the notice ends.
    Step(static_cast<int>(PopupSettings::NOTICE_SECONDS * 60.0f) + 5);
    EXPECT_FALSE(notice.ActiveInHierarchy());
    // Pressed after the first notice has gone, so this shows that it can appear a second time,
    // with the text of the other button.
    popup.btnPrivacy->Click();
    ASSERT_TRUE(notice.ActiveInHierarchy());
    EXPECT_EQ(popup.txtNotice->text, "Your browser could not open");
}

TEST_F(SettingsPopup, TheSymbolSampleShowsAtOnceOnASingleColourLevel)
{
    Start(3);
    Step(2);
    PopupSettings& popup = *scene.ui.popupSettings;
    popup.Show();
    Step(30);
    ASSERT_NE(popup.symbolSample, nullptr);
    EXPECT_FALSE(popup.symbolSample->ActiveInHierarchy());
    // No step is taken between a press and its check, so the sample has to follow within the
    // click. The second press hides it again and leaves the setting off.
    popup.btnSymbols->Click();
    EXPECT_TRUE(popup.symbolSample->ActiveInHierarchy());
    popup.btnSymbols->Click();
    EXPECT_FALSE(popup.symbolSample->ActiveInHierarchy());
}

} // namespace
} // namespace Korvel
