#include "base/frame_loop.h"
#include "engine/scene/scene.h"
#include "engine/ui/builder.h"

#include <benchmark/benchmark.h>

namespace vm {
namespace {

using namespace ui;

/// A screen of framed cards with a label, an icon and a price each, built as screens build them.
void BuildCards(int cards) {
    Node& root = Node::Create("Screen");
    root.Add<Canvas>();
    Column(Repeat(cards / 8,
                  [](int row) {
                      return RowPanel(theme::Card, Repeat(2, [row](int i) {
                                          return Column({Icon(theme::art::Star),
                                                         Literal(fmt::format("Offer {}", row * 2 + i)),
                                                         ButtonWith({Icon(theme::art::Plus, theme::IconSmall),
                                                                     Literal("120", theme::Number)})});
                                      }));
                  }))
        .Width(1000)
        .Instantiate(root);
}

/// Idle frames of a screen of labels, buttons and frames: nothing is laid out or measured again.
void IdleBuiltScreen(benchmark::State& state) {
    FrameLoop::Reset();
    Scene::Reset();
    BuildCards(static_cast<int>(state.range(0)));
    DrawList list;
    FrameLoop::Tick(1.0 / 60);
    list.Collect();
    for (auto _ : state)
        FrameLoop::Tick(1.0 / 60);
    state.counters["nodes"] = Scene::NodeCount();
    state.counters["quads"] = static_cast<double>(list.vertices.size() / 4);
    state.counters["batches"] = static_cast<double>(list.batches.size());
    Scene::Reset();
}
BENCHMARK(IdleBuiltScreen)->Arg(1232)->Unit(benchmark::kMillisecond);

/// The same screen's quads and glyphs gathered into batches, as each drawn frame does before its GL calls.
void CollectBuiltScreen(benchmark::State& state) {
    FrameLoop::Reset();
    Scene::Reset();
    BuildCards(static_cast<int>(state.range(0)));
    DrawList list;
    FrameLoop::Tick(1.0 / 60);
    for (auto _ : state) {
        list.Collect();
        benchmark::DoNotOptimize(list.vertices.data());
    }
    state.counters["batches"] = static_cast<double>(list.batches.size());
    Scene::Reset();
}
BENCHMARK(CollectBuiltScreen)->Arg(1232)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace vm
