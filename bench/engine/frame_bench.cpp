#include "base/frame_loop.h"
#include "engine/platform/frame_pacer.h"
#include "engine/platform/window.h"
#include "engine/scene/scene.h"
#include "engine/text/text_label.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

#include <benchmark/benchmark.h>

#include <ctime>

namespace vm {
namespace {

/// Panels of a title over rows of images, as a busy screen has them, with nothing moving.
void BuildIdleScreen(int nodes) {
    Node& root = Node::Create("Screen");
    root.Add<Canvas>();
    for (int made = 1; made < nodes;) {
        Node& panel = root.AddChild("Panel");
        panel.SetSize({1000, 400});
        panel.Add<Image>();
        Node& title = panel.AddChild("Title");
        title.SetSize({600, 60});
        title.Add<TextLabel>().SetText("Ravenhold Keep");
        ++made;
        for (int i = 0; i < 48 && ++made < nodes; ++i) {
            Node& cell = panel.AddChild("Cell");
            cell.SetAnchors(Vec2(i % 7 / 7.f, i / 7 / 7.f), Vec2((i % 7 + 1) / 7.f, (i / 7 + 1) / 7.f));
            cell.Add<Image>().SetColor(Color::Rgb(0x7a5cff));
        }
        ++made;
    }
}

void IdleNodesPerFrame(benchmark::State& state) {
    FrameLoop::Reset();
    Scene::Reset();
    BuildIdleScreen(static_cast<int>(state.range(0)));
    FrameLoop::Tick(1.0 / 60);
    for (auto _ : state)
        FrameLoop::Tick(1.0 / 60);
    state.counters["nodes"] = Scene::NodeCount();
    Scene::Reset();
}
BENCHMARK(IdleNodesPerFrame)->Arg(2000)->Unit(benchmark::kMillisecond);

/// A frame as a window runs it up to the first GL call: the frame loop, then the UI's quads gathered into batches.
void IdleNodesPerFrameWithQuads(benchmark::State& state) {
    FrameLoop::Reset();
    Scene::Reset();
    BuildIdleScreen(static_cast<int>(state.range(0)));
    DrawList list;
    FrameLoop::Tick(1.0 / 60);
    for (auto _ : state) {
        FrameLoop::Tick(1.0 / 60);
        list.Collect();
        benchmark::DoNotOptimize(list.vertices.data());
    }
    state.counters["quads"] = static_cast<double>(list.vertices.size() / 4);
    state.counters["batches"] = static_cast<double>(list.batches.size());
    Scene::Reset();
}
BENCHMARK(IdleNodesPerFrameWithQuads)->Arg(2000)->Unit(benchmark::kMillisecond);

/// The processor's time used while a frame of nothing waits for its turn, against the real time it takes.
void PacedEmptyFrame(benchmark::State& state) {
    FramePacer pacer;
    std::clock_t used = 0;
    for (auto _ : state) {
        const std::clock_t start = std::clock();
        benchmark::DoNotOptimize(pacer.BeginFrame());
        pacer.Wait(static_cast<int>(state.range(0)));
        used += std::clock() - start;
    }
    state.counters["cpu_share"] =
        static_cast<double>(used) / CLOCKS_PER_SEC / (static_cast<double>(state.iterations()) / state.range(0));
}
BENCHMARK(PacedEmptyFrame)->Arg(60)->Arg(30)->Iterations(60)->Unit(benchmark::kMillisecond)->UseRealTime();

/// What the loop does while the window is minimised: it waits on the window's events and runs no frame.
void MinimisedWait(benchmark::State& state) {
    Window::RequireContext();
    for (auto _ : state)
        benchmark::DoNotOptimize(Window::PollEvents(true));
}
BENCHMARK(MinimisedWait)->Iterations(4)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace vm
