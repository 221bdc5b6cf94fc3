// Every word the interface shows comes through the localisation layer: with a table installed,
// a refresh changes every text of every screen, popup and shop item (built, shown or not).
#include "common/GameHarness.h"
#include "common/SourceContent.h"
#include "engine/App.h"
#include "engine/ui/Graphic.h"
#include "game/GameScene.h"
#include "shop/ScreenShopTest.h"
#include "tools/LocalizationWrapper.h"
#include "ui/UIGroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

namespace Korvel
{
namespace
{

class LocalisedInterfaceTest : public ::testing::Test, protected Testing::GameHarness
{
protected:
    LocalisedInterfaceTest() : GameHarness(Testing::SourceContent(), Testing::DevSecretsPath())
    {
        Start();
        Step(3);
        scene.ui.group->OpenShop(); // the shop fills its items' names
        Step(3);
    }
    ~LocalisedInterfaceTest() override { LocalizationWrapper::ResetStatics(); }
};

TEST_F(LocalisedInterfaceTest, ATableChangesEveryTextOfTheInterfaceOnRefresh)
{
    LocalizationWrapper::SetTranslator([](const std::string& term) { return "[" + term + "]"; });
    LocalizationWrapper::LocalizeAll(true);
    int words = 0;
    for (Engine::Text* text : app->FindObjectsOfType<Engine::Text>(true))
    {
        const std::string& shown = text->text;
        bool hasWords =
            std::any_of(shown.begin(), shown.end(), [](unsigned char c) { return std::isalpha(c); });
        if (!hasWords || shown == ScreenShopTest::TEST_PRODUCT_ID)
        {
            continue; // numbers, times and the product id are not words
        }
        ++words;
        EXPECT_NE(shown.find('['), std::string::npos)
            << "\"" << shown << "\" on " << text->GetNode().GetName() << " bypasses the localisation layer";
    }
    EXPECT_GT(words, 20);
}

} // namespace
} // namespace Korvel
