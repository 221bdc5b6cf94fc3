// The input chain: order, consuming, the press's capture of its drags and release, and handlers
// that join or leave while an event is being handed down.
#include "engine/InputChain.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Korvel::Engine
{
namespace
{

struct Recorder final : IInputHandler
{
    Recorder(std::string n, std::vector<std::string>& l, bool c) : name(std::move(n)), log(l), consumes(c) {}
    bool OnPointer(const PointerEvent& event) override
    {
        static const char* PHASES[] = {"press", "drag", "release"};
        log.push_back(name + ":" + PHASES[static_cast<int>(event.phase)]);
        if (then)
        {
            then();
        }
        return consumes;
    }
    std::string name;
    std::vector<std::string>& log;
    bool consumes;
    std::function<void()> then;
};

using Log = std::vector<std::string>;

TEST(InputChain, AsksOverlaysThenCanvasThenWorldUntilOneConsumes)
{
    Log log;
    InputChain chain;
    Recorder world("world", log, true), canvas("canvas", log, false), overlay("overlay", log, false),
        later("later", log, false);
    // Added in another order than they are asked in.
    chain.Add(world, InputOrder::World);
    chain.Add(overlay, InputOrder::Overlay);
    chain.Add(canvas, InputOrder::Canvas);
    chain.Add(later, InputOrder::Overlay); // the newer overlay is on top
    EXPECT_TRUE(chain.Dispatch({PointerPhase::Press, {}}));
    EXPECT_EQ(log, (Log{"later:press", "overlay:press", "canvas:press", "world:press"}));

    // The one that took the press gets its drag and release alone; then the chain is open again.
    log.clear();
    chain.Dispatch({PointerPhase::Drag, {}});
    chain.Dispatch({PointerPhase::Release, {}});
    EXPECT_EQ(log, (Log{"world:drag", "world:release"}));
    log.clear();
    EXPECT_TRUE(chain.Dispatch({PointerPhase::Drag, {}}));
    EXPECT_EQ(log, (Log{"later:drag", "overlay:drag", "canvas:drag", "world:drag"}));

    // A consuming overlay blocks everything below; with none consuming, the event is not taken.
    log.clear();
    overlay.consumes = true;
    chain.Dispatch({PointerPhase::Press, {}});
    EXPECT_EQ(log, (Log{"later:press", "overlay:press"}));
    chain.Remove(overlay);
    chain.Remove(world);
    log.clear();
    EXPECT_FALSE(chain.Dispatch({PointerPhase::Release, {}})) << "the capturer left: the chain is asked";
    EXPECT_EQ(log, (Log{"later:release", "canvas:release"}));
}

TEST(InputChain, HandlersMayLeaveAndJoinDuringADispatch)
{
    Log log;
    InputChain chain;
    Recorder top("top", log, false), middle("middle", log, false), bottom("bottom", log, true),
        joiner("joiner", log, true);
    chain.Add(bottom, InputOrder::World);
    chain.Add(middle, InputOrder::Canvas);
    chain.Add(top, InputOrder::Overlay);
    // The top one closes itself and the one below it, and opens a new overlay.
    top.then = [&]
    {
        chain.Remove(top);
        chain.Remove(middle);
        chain.Add(joiner, InputOrder::Overlay);
    };
    EXPECT_TRUE(chain.Dispatch({PointerPhase::Press, {}}));
    EXPECT_EQ(log, (Log{"top:press", "bottom:press"}))
        << "a handler that left is not called; a new one waits";
    EXPECT_FALSE(chain.Contains(top));

    // A capturer that leaves while it handles its own drag does not get the release.
    log.clear();
    bottom.then = [&]
    {
        chain.Remove(bottom);
    };
    chain.Dispatch({PointerPhase::Drag, {}});
    chain.Dispatch({PointerPhase::Release, {}});
    EXPECT_EQ(log, (Log{"bottom:drag", "joiner:release"}));
}

} // namespace
} // namespace Korvel::Engine
