// The drawing order of canvases: lowest sortingOrder first, the order they were enabled in among
// equals, whenever the orders change.
#include "engine/App.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ui/Canvas.h"

#include <gtest/gtest.h>

namespace Korvel::Engine
{
namespace
{

TEST(CanvasOrderTest, LowestOrderFirstThenEnableOrderEvenAfterChanges)
{
    ManualClock clock;
    App app(&clock);
    auto scene = std::make_unique<Scene>("Main");
    std::vector<Canvas*> c;
    for (const char* name : {"a", "b", "c", "d"})
    {
        c.push_back(scene->CreateRoot(name)->AddComponent<Canvas>());
    }
    c[0]->sortingOrder = 5;
    c[3]->sortingOrder = -1;
    app.LoadScene(std::move(scene));
    EXPECT_EQ(Canvas::ActiveCanvases(), (std::vector<Canvas*>{c[3], c[1], c[2], c[0]}));

    c[1]->GetNode().SetActive(false);
    c[1]->GetNode().SetActive(true); // enabled last now: after c among equals
    EXPECT_EQ(Canvas::ActiveCanvases(), (std::vector<Canvas*>{c[3], c[2], c[1], c[0]}));

    c[0]->sortingOrder = 0; // enabled first, so first among the zeros
    c[3]->sortingOrder = 9;
    EXPECT_EQ(Canvas::ActiveCanvases(), (std::vector<Canvas*>{c[0], c[2], c[1], c[3]}));

    c[2]->SetEnabled(false);
    c[1]->sortingOrder = -3;
    c[2]->SetEnabled(true);
    EXPECT_EQ(Canvas::ActiveCanvases(), (std::vector<Canvas*>{c[1], c[0], c[2], c[3]}));
}

} // namespace
} // namespace Korvel::Engine
