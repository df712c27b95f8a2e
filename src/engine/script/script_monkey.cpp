#include "base/collections.h"
#include "base/date_time.h"
#include "base/frame_loop.h"
#include "base/random.h"
#include "base/text.h"
#include "engine/input/input.h"
#include "engine/scene/scene.h"
#include "engine/scene/screen.h"
#include "engine/script/script_commands.h"
#include "engine/script/script_targets.h"

#include <cstdio>

// A player who knows nothing: random taps on what can be tapped, drags, the back key, pauses, jumps of the clock,
// relaunches and kills. What must hold is checked by the driver (no unhandled exception), by the game's relaunch
// command (the save comes back as it went) and by its kill command (what was on disk comes back at the next start);
// the monkey itself fails on a screen where nothing takes the pointer for long.
namespace vm::script {
namespace {

/// Longer than any loading screen or replay, shorter than a player's patience.
constexpr double DeadScreenSeconds = 90;
/// The points of a save's write at which the game's kill command can stop it.
constexpr int KillPoints = 6;

struct Target {
    Node* node;
    Vec2 point;
};

/// The nodes a finger could reach now with a handler of those kinds, and where to press them.
template <class... Handlers>
std::vector<Target> Reachable() {
    std::vector<Node*> nodes;
    Scene::Root().Visit(
        [&](Node& node) {
            if (!IsShown(node))
                return;
            for (const auto& component : node.ComponentList())
                if (component->IsRunning() && (dynamic_cast<Handlers*>(component.get()) || ...)) {
                    nodes.push_back(&node);
                    return;
                }
        },
        false);
    std::vector<Target> targets;
    for (Node* node : nodes) {
        Vec2 point{0};
        try {
            point = TouchPoint(*node);
        } catch (const std::exception&) {
            continue;
        }
        if (!Screen::Bounds().Contains(point) || MaskHiding(*node, point) || DisabledControlOver(*node) ||
            IsUnwired(*node))
            continue;
        const Hit hit = Input::Raycast(point);
        if (hit.node && NearestWith<Handlers...>(hit.node) == node)
            targets.push_back({node, point});
    }
    return targets;
}

Vec2 RandomPoint(Random& random) {
    const Rect bounds = Screen::Bounds();
    return {random.Range(bounds.min.x, bounds.max.x), random.Range(bounds.min.y, bounds.max.y)};
}

Task<> Slide(Vec2 from, Vec2 to, double seconds) {
    co_await PressAndMove(from, to, seconds);
    Input::PointerUp(to);
    co_await NextFrame();
}

Task<> Relaunch(int& relaunches) {
    const ScriptDriver::Command* relaunch = FindCommand("relaunch");
    if (!relaunch)
        co_return;
    ++relaunches;
    co_await (*relaunch)({"relaunch"});
}

/// Holds quits for as long as the monkey plays, so that "quit" in a menu is a relaunch, not the end of the test.
struct QuitHold {
    QuitHold() { SetQuitHeld(true); }
    ~QuitHold() { SetQuitHeld(false); }
    QuitHold(const QuitHold&) = delete;
    QuitHold& operator=(const QuitHold&) = delete;
};

/// The last steps, printed if the monkey is stopped by a fault, to say what led to it.
class Trail {
public:
    Trail() = default;
    Trail(const Trail&) = delete;
    Trail& operator=(const Trail&) = delete;
    ~Trail() {
        if (_finished)
            return;
        fmt::print(stderr, "monkey: the last steps were:\n");
        for (const std::string& step : _steps)
            fmt::print(stderr, "  {}\n", step);
        std::fflush(stderr);
    }
    void Add(std::string step) {
        if (_steps.size() == 12)
            _steps.erase(_steps.begin());
        _steps.push_back(std::move(step));
    }
    void Finish() { _finished = true; }

private:
    std::vector<std::string> _steps;
    bool _finished = false;
};

std::string Describe(const Target& target) {
    const std::optional<std::string> text = ShownText(*target.node);
    return fmt::format("{} \"{}\" at {:.0f},{:.0f}", target.node->FullName(), text.value_or(""), target.point.x,
                       target.point.y);
}

} // namespace

Task<> Monkey(Arguments words) {
    if (words.size() != 3 && words.size() != 4)
        Fail("expected \"monkey SEED STEPS [FROM]\"");
    const std::optional<double> seed = TryParseDouble(words[1]);
    const std::optional<double> steps = TryParseDouble(words[2]);
    const std::optional<double> from = words.size() == 4 ? TryParseDouble(words[3]) : 0.0;
    if (!seed || !steps || !from || *seed < 0 || *steps < 1 || *from < 0 || *from > *steps)
        Fail("expected a seed of at least 0, at least one step and a first step among them, not \"{}\"",
             Join(Arguments(words.begin() + 1, words.end()), " "));
    Random random(static_cast<std::uint64_t>(*seed));
    const QuitHold hold;
    Trail trail;
    int taps = 0, misses = 0, drags = 0, backs = 0, pauses = 0, jumps = 0, relaunches = 0, quits = 0;
    // Printed before a kill too, so that the parts of a killed run add up.
    const auto summary = [&](int end) {
        fmt::print("monkey: steps {} to {}: {} taps, {} taps anywhere, {} drags, {} back keys, {} pauses, {} clock "
                   "jumps, {} relaunches, {} quits\n",
                   static_cast<int>(*from), end, taps, misses, drags, backs, pauses, jumps, relaunches, quits);
        std::fflush(stdout);
    };
    double lastAlive = FrameLoop::UnscaledTime();
    const int last = static_cast<int>(*steps);
    for (int step = static_cast<int>(*from); step < last; ++step) {
        AllowMoreTime(DeadScreenSeconds);
        if (TakeQuitRequest()) {
            // Quitting and starting again is what a player does next.
            ++quits;
            trail.Add(fmt::format("{}: the game asked to quit: relaunch", step));
            co_await Relaunch(relaunches);
            continue;
        }
        const std::vector<Target> tappable = Reachable<IClickHandler, IPressHandler>();
        if (!tappable.empty())
            lastAlive = FrameLoop::UnscaledTime();
        else if (FrameLoop::UnscaledTime() - lastAlive > DeadScreenSeconds)
            Fail("after step {}, nothing on the screen has taken a tap for {:g} s:\n{}", step, DeadScreenSeconds,
                 DescribeShownTree());
        const int roll = random.Next(100);
        if (roll < 55 && !tappable.empty()) {
            ++taps;
            const Target& target = tappable[static_cast<std::size_t>(random.Next(SizeOf(tappable)))];
            trail.Add(fmt::format("{}: tap {}", step, Describe(target)));
            co_await TapAt(target.point);
        } else if (roll < 62) {
            ++misses;
            const Vec2 point = RandomPoint(random);
            trail.Add(fmt::format("{}: tap at {:.0f},{:.0f}", step, point.x, point.y));
            co_await TapAt(point);
        } else if (roll < 76) {
            ++drags;
            const std::vector<Target> draggable = Reachable<IDragHandler>();
            const Vec2 from = !draggable.empty() && random.Next(4) != 0
                                  ? draggable[static_cast<std::size_t>(random.Next(SizeOf(draggable)))].point
                                  : RandomPoint(random);
            const Vec2 to = RandomPoint(random);
            trail.Add(fmt::format("{}: drag from {:.0f},{:.0f} to {:.0f},{:.0f}", step, from.x, from.y, to.x, to.y));
            co_await Slide(from, to, random.Range(0.05f, 0.6f));
        } else if (roll < 82) {
            ++backs;
            trail.Add(fmt::format("{}: back", step));
            Input::KeyDown(Key::Escape);
            co_await NextFrame();
        } else if (roll < 95) {
            ++pauses;
            const float seconds = random.Range(0.05f, 2.5f);
            trail.Add(fmt::format("{}: wait {:.2f} s", step, seconds));
            co_await DelayReal(seconds);
        } else if (roll < 98) {
            if (Clock::IsVirtual()) {
                ++jumps;
                // From a few minutes to two days: timers end, days turn, events open and close.
                const float minutes = random.Range(1, 2880);
                trail.Add(fmt::format("{}: the clock jumps {:.0f} min", step, minutes));
                Clock::Advance(TimeSpan::FromMinutes(minutes));
            }
            co_await NextFrame();
        } else if (const ScriptDriver::Command* kill = FindCommand("kill"); kill && random.Next(6) == 0) {
            // The harder stop: the process dies, between two frames or at a point of a save's write, and the next
            // start goes on from the next step with a seed drawn here, so that one seed still plays one game.
            const int point = random.Next(-1, KillPoints);
            Arguments killing{"kill"};
            if (point < 0) {
                killing.emplace_back("now");
            } else {
                killing.emplace_back("saving");
                killing.push_back(std::to_string(point));
            }
            for (std::string word :
                 {std::string("monkey"), std::to_string(random.Next()), std::to_string(last), std::to_string(step + 1)})
                killing.push_back(std::move(word));
            trail.Add(fmt::format("{}: {}", step, Join(killing, " ")));
            summary(step + 1);
            fmt::print("monkey: step {}: {}\n", step, Join(killing, " "));
            std::fflush(stdout);
            co_await (*kill)(killing);
        } else {
            trail.Add(fmt::format("{}: relaunch", step));
            co_await Relaunch(relaunches);
        }
    }
    trail.Finish();
    summary(last);
}

} // namespace vm::script
