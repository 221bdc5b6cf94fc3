// One headless frame of the whole game (hub, controllers, board, interface) while a 9 x 9 level
// waits for a tap, and while its flow animates: the frame should not allocate.
#include "AllocCounter.h"
#include "BenchGame.h"

#include "board/BaseComponent.h"
#include "board/GamePlayGroup.h"

#include <benchmark/benchmark.h>

namespace Korvel
{
namespace
{

constexpr int LEVEL_9X9 = 300; // a 9 x 9 board in the shipped catalogues

struct GameFixture : Bench::BenchGame
{
    GameFixture() : BenchGame(LEVEL_9X9) { Step(240); } // spawned, grown, settled

    // Taps a cell picked by `i` (a press and a release, a frame each); false on an empty place.
    bool TapSomeCell(int i)
    {
        GamePlayGroup& group = Board();
        BaseComponent* cell =
            group.BoardTile(1 + i % (group.TotalRow - 2), 1 + (i / 3) % (group.TotalCol - 2));
        if (cell)
        {
            TapCell(*cell);
        }
        return cell != nullptr;
    }
};

void BM_GameFrameIdle(benchmark::State& state)
{
    GameFixture fixture;
    Bench::MeasureWithAllocs(state, [&] { fixture.Step(); });
}
BENCHMARK(BM_GameFrameIdle);

// Frames while cells turn and the flow drains and grows again (a tap every 20 frames).
void BM_GameFrameAnimating(benchmark::State& state)
{
    GameFixture fixture;
    int frame = 0;
    Bench::MeasureWithAllocs(state,
                             [&]
                             {
                                 if (++frame % 20 == 0 && fixture.TapSomeCell(frame / 20))
                                 {
                                     return; // the tap's press and release took two frames
                                 }
                                 fixture.Step();
                             });
}
BENCHMARK(BM_GameFrameAnimating);

} // namespace
} // namespace Korvel

BENCHMARK_MAIN();
