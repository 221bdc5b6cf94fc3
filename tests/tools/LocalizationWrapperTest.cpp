/*
 * Checks how LocalizationWrapper builds a text from prefix, translated term and suffix, and how it
 * keeps track of the texts it was given. Translation writes the text at once and registers it;
 * LocalizeAll goes over the registered texts again with the installed translator. The
 * registrations are static state, so the fixture resets them after each test.
 */
#include "tools/LocalizationWrapper.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/Node.h"
#include "engine/ui/Graphic.h"

namespace Korvel
{
namespace
{

class LocalizationWrapperTest : public ::testing::Test
{
protected:
    void TearDown() override { LocalizationWrapper::ResetStatics(); }
    Engine::Node m_Node{"Texts"};
};

TEST_F(LocalizationWrapperTest, JoinsPrefixTermSuffixAndKeepsOneRegistrationPerText)
{
    auto* level = m_Node.AddComponent<Engine::Text>();
    LocalizationWrapper::Translation(level, "Level", " 7", "");
    EXPECT_EQ(level->text, "Level 7");
    // The arguments are term, suffix, prefix: this gives "< " + "Level" + " 8" and updates the
    // first registration instead of adding a second.
    LocalizationWrapper::Translation(level, "Level", " 8", "< ");
    EXPECT_EQ(level->text, "< Level 8");
    ASSERT_EQ(LocalizationWrapper::Registrations().size(), 1u);
    EXPECT_EQ(LocalizationWrapper::Registrations()[0].listContent[0].content, "< ");
}

TEST_F(LocalizationWrapperTest, AnInstalledTableChangesEveryRegisteredTextOnRefresh)
{
    auto* title = m_Node.AddComponent<Engine::Text>();
    auto* label = m_Node.AddComponent<Engine::Text>();
    LocalizationWrapper::Translation(title, "Tile");
    LocalizationWrapper::Translation(label, "Level", " 3");
    EXPECT_EQ(title->text, "Tile");

    std::map<std::string, std::string> table{{"Tile", "Fliese"}, {"Level", "Stufe"}};
    LocalizationWrapper::SetTranslator(
        [&table](const std::string& term)
        {
            auto it = table.find(term);
            return it == table.end() ? term : it->second;
        });
    LocalizationWrapper::LocalizeAll(true);
    EXPECT_EQ(title->text, "Fliese");
    // Fixed parts are never looked up.
    EXPECT_EQ(label->text, "Stufe 3");
}

TEST_F(LocalizationWrapperTest, ADestroyedTextLeavesTheRegistrations)
{
    {
        Engine::Node child{"Gone"};
        // The text dies with its node at the end of this scope, before LocalizeAll runs.
        LocalizationWrapper::Translation(child.AddComponent<Engine::Text>(), "Buy");
    }
    LocalizationWrapper::LocalizeAll(false);
    EXPECT_TRUE(LocalizationWrapper::Registrations().empty());
}

} // namespace
} // namespace Korvel
