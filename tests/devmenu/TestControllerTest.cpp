// The developer's test controller: silent while its object is off; switched on, it logs the hello
// label and swings it, and the space key reloads the first scene.
#include "game/TestController.h"

#include "common/GameHarness.h"
#include "common/LogCapture.h"
#include "common/SourceContent.h"
#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/ui/Graphic.h"
#include "game/GameScene.h"
#include "ui/UIGroup.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace Korvel
{
namespace
{

class TestControllerTest : public ::testing::Test, protected Testing::GameHarness
{
protected:
    TestControllerTest() : GameHarness(Testing::SourceContent(), Testing::DevSecretsPath()) {}

    static bool Logged(const Testing::LogCapture& log, const std::string& text)
    {
        return std::any_of(log.lines.begin(), log.lines.end(),
                           [&](const Testing::LogCapture::Line& line)
                           { return line.text.find(text) != std::string::npos; });
    }
};

TEST_F(TestControllerTest, OffItDoesNothingOnItSwingsTheLabelAndSpaceReloads)
{
    {
        Testing::LogCapture log;
        Start(1);
        Step(2);
        EXPECT_FALSE(Logged(log, "textHello"));
    }
    Testing::LogCapture log;
    int reloads = 0;
    Start(1,
          [&](GameScene& built)
          {
              built.test->GetNode().SetActive(true);
              built.test->reloadFirstScene = [&reloads]
              {
                  ++reloads;
              };
          });
    Step(2);
    EXPECT_TRUE(Logged(log, "textHello TextHello"));
    Engine::Node& label = scene.ui.group->textHello->GetNode();
    const float start = label.LocalPosition().y;
    Step(60); // 1 s: on its way down (eased)
    EXPECT_LT(label.LocalPosition().y, start - 100.0f);
    EXPECT_GT(label.LocalPosition().y, start - 200.0f);
    Step(180); // 4 s: down and back up
    EXPECT_NEAR(label.LocalPosition().y, start, 5.0f);

    Engine::Input::KeyDown("space");
    Step();
    EXPECT_TRUE(Logged(log, "Reload Scene"));
    EXPECT_EQ(reloads, 1);
}

} // namespace
} // namespace Korvel
