#include "engine/script/script_commands.h"

#include "base/frame_loop.h"
#include "base/log.h"
#include "base/text.h"
#include "engine/input/input.h"
#include "engine/platform/app.h"
#include "engine/platform/device.h"
#include "engine/render/renderer.h"
#include "engine/scene/screen.h"
#include "engine/script/legibility.h"
#include "engine/script/notice_check.h"
#include "engine/script/overlap_check.h"
#include "engine/script/passing_blocker.h"
#include "engine/script/script_targets.h"
#include "engine/script/value_icon_check.h"
#include "engine/script/veil_check.h"
#include "engine/text/text_label.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/layout.h"

#include <chrono>
#include <cstdio>

namespace vm::script {

const Node* DisabledControlOver(const Node& node) {
    for (const Node* step = &node; step; step = step->Parent())
        if (const Selectable* control = step->Get<Selectable>(); control && control->IsRunning())
            return control->IsInteractable() ? nullptr : step;
    return nullptr;
}

const Node* MaskHiding(const Node& node, Vec2 point) {
    for (const Node* step = node.Parent(); step; step = step->Parent())
        if (const RectMask* mask = step->Get<RectMask>();
            mask && mask->IsRunning() && !mask->WorldClip().Contains(point))
            return step;
    return nullptr;
}

bool IsUnwired(const Node& node) {
    const PushButton* button = node.Get<PushButton>();
    return button && typeid(*button) == typeid(PushButton) && button->Clicked.ListenerCount() == 0;
}

namespace {

constexpr double DefaultHoldSeconds = 1;
constexpr double DefaultDragSeconds = 0.3;

double NumberAt(const Arguments& words, std::size_t index, std::string_view what) {
    if (index >= words.size())
        Fail("{} is missing", what);
    const std::optional<double> number = TryParseDouble(words[index]);
    if (!number || *number < 0)
        Fail("{} must be a number of at least 0, not \"{}\"", what, words[index]);
    return *number;
}

double OptionalNumberAt(const Arguments& words, std::size_t index, std::string_view what, double fallback) {
    return index < words.size() ? NumberAt(words, index, what) : fallback;
}

const std::string& WordAt(const Arguments& words, std::size_t index, std::string_view what) {
    if (index >= words.size())
        Fail("{} is missing", what);
    return words[index];
}

void RequireCount(const Arguments& words, std::size_t low, std::size_t high, std::string_view usage) {
    if (words.size() < low || words.size() > high)
        Fail("expected \"{}\"", usage);
}

/// Where a press on the target lands, after checking that a player's press there would reach a handler of one of those
/// kinds that belongs to the target. The front-most match that passes wins; else the first one's fault is reported.
template <class... Handlers>
Vec2 AimAt(std::string_view name, std::string_view action) {
    const std::vector<Node*> candidates = FindShown(name);
    if (candidates.empty())
        Fail("nothing shown is named or reads \"{}\"", name);
    std::optional<std::string> firstFault;
    for (Node* target : candidates) {
        Vec2 point{0};
        const auto fault = [&]() -> std::optional<std::string> {
            try {
                point = TouchPoint(*target);
            } catch (const Error& error) {
                return error.what();
            }
            if (const Node* mask = MaskHiding(*target, point))
                return fmt::format("\"{}\" is out of sight in \"{}\"; scroll it into view first", name,
                                   mask->FullName());
            if (!Screen::Bounds().Contains(point))
                return fmt::format("\"{}\" is off the screen, at {:.0f},{:.0f}", name, point.x, point.y);
            if (const Node* disabled = DisabledControlOver(*target))
                return fmt::format("\"{}\" is disabled ({})", name, disabled->FullName());
            const Hit hit = Input::Raycast(point);
            if (!hit.node)
                return fmt::format("nothing at {:.0f},{:.0f} takes the pointer, so \"{}\" cannot be {}", point.x,
                                   point.y, name, action);
            if (!hit.node->IsInside(*target) && !target->IsInside(*hit.node))
                return fmt::format("\"{}\" is covered by \"{}\"", name, hit.node->FullName());
            const Node* handler = NearestWith<Handlers...>(hit.node);
            if (!handler)
                return fmt::format("nothing handles \"{}\" being {}", name, action);
            if (IsUnwired(*handler))
                return fmt::format("\"{}\" is a button that nothing listens to", name);
            return std::nullopt;
        }();
        if (!fault)
            return point;
        if (!firstFault)
            firstFault = fault;
    }
    Fail("{}", *firstFault);
}

/// A player's finger waits for a passing blocker, such as a dialog's opening clip, to go before it presses.
Task<> Settled() {
    if (PassingBlocker::AnyShown())
        co_await WaitUntil([] { return !PassingBlocker::AnyShown(); });
}

Task<> Tap(Arguments words) {
    RequireCount(words, 2, 2, "tap NAME");
    co_await Settled();
    co_await TapAt(AimAt<IClickHandler, IPressHandler>(words[1], "tapped"));
}

/// The lines after each "then": run in turn while the pointer is still down, such as a check and a screenshot of a
/// drag in flight.
std::vector<Arguments> TakeWhileHeld(Arguments& words) {
    std::vector<Arguments> lines;
    auto then = std::ranges::find(words, "then");
    const auto end = then;
    while (then != words.end()) {
        const auto next = std::find(then + 1, words.end(), "then");
        if (next == then + 1)
            Fail("\"then\" is followed by no command");
        if (!FindCommand(*(then + 1)))
            Fail("there is no command \"{}\" to run while held", *(then + 1));
        lines.emplace_back(then + 1, next);
        then = next;
    }
    words.erase(end, words.end());
    return lines;
}

/// Runs the held lines, and lets go of the pointer at that point whether they pass or fail.
Task<> WhileHeld(std::vector<Arguments> lines, Vec2 point) {
    std::exception_ptr failed;
    try {
        for (const Arguments& line : lines)
            co_await (*FindCommand(line[0]))(line);
    } catch (...) {
        failed = std::current_exception();
    }
    Input::PointerUp(point);
    if (failed)
        std::rethrow_exception(failed);
    co_await NextFrame();
}

Task<> Hold(Arguments words) {
    const std::vector<Arguments> held = TakeWhileHeld(words);
    RequireCount(words, 2, 3, "hold NAME [SECONDS] [then COMMAND ...]");
    const double seconds = OptionalNumberAt(words, 2, "The time to hold", DefaultHoldSeconds);
    AllowMoreTime(seconds);
    co_await Settled();
    const Vec2 point = AimAt<IPressHandler, IClickHandler>(words[1], "held");
    Input::PointerMove(point);
    Input::PointerDown(point);
    co_await DelayReal(seconds);
    co_await WhileHeld(held, point);
}

/// "drag NAME DX DY [SECONDS]" moves by screen units with y up; "drag NAME to OTHER [SECONDS]" ends on another. Either
/// may end in lines that each start with "then", run before the release.
Task<> Drag(Arguments words) {
    const std::vector<Arguments> held = TakeWhileHeld(words);
    RequireCount(words, 4, 5, "drag NAME DX DY [SECONDS] or drag NAME to OTHER [SECONDS], either [then COMMAND ...]");
    co_await Settled();
    const Vec2 from = AimAt<IDragHandler>(words[1], "dragged");
    Vec2 to;
    if (words[2] == "to") {
        to = TouchPoint(RequireShown(words[3]));
    } else {
        const auto dx = TryParseFloat(words[2]), dy = TryParseFloat(words[3]);
        if (!dx || !dy)
            Fail("expected a distance such as \"0 -400\", not \"{} {}\"", words[2], words[3]);
        to = from + Vec2(*dx, *dy);
    }
    const double seconds = OptionalNumberAt(words, 4, "The time of the drag", DefaultDragSeconds);
    AllowMoreTime(seconds);
    co_await PressAndMove(from, to, seconds);
    co_await WhileHeld(held, to);
}

Task<> Wheel(Arguments words) {
    RequireCount(words, 3, 3, "wheel NAME NOTCHES");
    const std::optional<float> notches = TryParseFloat(words[2]);
    if (!notches)
        Fail("expected a number of notches, not \"{}\"", words[2]);
    co_await Settled();
    const Vec2 point = AimAt<IWheelHandler>(words[1], "scrolled");
    Input::PointerMove(point);
    Input::Wheel(*notches);
    co_await NextFrame();
}

Key ToKey(std::string_view name) {
    static const std::vector<std::pair<std::string_view, Key>> keys{
        {"escape", Key::Escape}, {"back", Key::Escape}, {"enter", Key::Enter},
        {"tab", Key::Tab},       {"space", Key::Space}, {"backspace", Key::Backspace},
        {"delete", Key::Delete}, {"left", Key::Left},   {"right", Key::Right},
        {"up", Key::Up},         {"down", Key::Down},   {"home", Key::Home},
        {"end", Key::End},       {"paste", Key::Paste}, {"f1", Key::F1},
        {"f2", Key::F2},         {"f3", Key::F3},       {"f12", Key::F12}};
    for (const auto& [keyName, key] : keys)
        if (EqualsIgnoreCase(keyName, name))
            return key;
    Fail("there is no key \"{}\"", name);
}

Task<> PressKey(Arguments words) {
    RequireCount(words, 2, 2, "key NAME");
    Input::KeyDown(ToKey(words[1]));
    co_await NextFrame();
}

Task<> Type(Arguments words) {
    RequireCount(words, 2, 2, "type TEXT");
    if (!Input::Focus())
        Fail("nothing has the keyboard to type into");
    Input::TypeText(words[1]);
    co_await NextFrame();
}

/// "log_error TEXT": an error in the log, as a failing part of the game writes one.
Task<> LogError(Arguments words) {
    RequireCount(words, 2, 2, "log_error TEXT");
    Log::Error("{}", words[1]);
    co_return;
}

/// "wait NAME [SECONDS]" until it is shown; "wait no NAME [SECONDS]" until it is not.
Task<> Wait(Arguments words) {
    const bool isAbsence = words.size() > 2 && words[1] == "no";
    const std::size_t at = isAbsence ? 2 : 1;
    RequireCount(words, at + 1, at + 2, "wait [no] NAME [SECONDS]");
    const std::string name = words[at];
    const double seconds = OptionalNumberAt(words, at + 1, "The time to wait", 0);
    AllowMoreTime(seconds);
    const double deadline = FrameLoop::UnscaledTime() + seconds;
    const auto isOver = [=] { return seconds > 0 && FrameLoop::UnscaledTime() >= deadline; };
    co_await WaitUntil([=] { return FindShown(name).empty() == isAbsence || isOver(); });
    if (FindShown(name).empty() != isAbsence)
        Fail("\"{}\" is {} after {} s", name, isAbsence ? "still shown" : "not shown", seconds);
}

Task<> Advance(Arguments words) {
    RequireCount(words, 2, 2, "advance SECONDS");
    const double seconds = NumberAt(words, 1, "The time");
    AllowMoreTime(seconds);
    co_await DelayReal(seconds);
}

/// "expect NAME", "expect no NAME", and "expect NAME TEXT" for what its label reads.
Task<> Expect(Arguments words) {
    RequireCount(words, 2, 3, "expect [no] NAME or expect NAME TEXT");
    if (words[1] == "no" && words.size() == 3) {
        if (const std::vector<Node*> found = FindShown(words[2]); !found.empty())
            Fail("\"{}\" is shown: {}", words[2], found.front()->FullName());
        co_return;
    }
    const Node& node = RequireShown(words[1]);
    if (words.size() == 3) {
        const std::optional<std::string> text = ShownText(node);
        if (!text)
            Fail("\"{}\" shows no text", node.FullName());
        if (!ReadsAs(*text, words[2]))
            Fail("\"{}\" reads \"{}\"", node.FullName(), *text);
    }
}

/// "expect_pointing NAME at OTHER [DISTANCE]": fails unless the pivot of NAME, such as a pointing hand's fingertip,
/// stands within that many screen units (40 unless told) of where a finger would touch OTHER.
/// "expect_pointing NAME on OTHER": fails unless that pivot lies inside OTHER's rectangle on the screen.
Task<> ExpectPointing(Arguments words) {
    constexpr std::string_view Usage = "expect_pointing NAME at OTHER [DISTANCE] or expect_pointing NAME on OTHER";
    RequireCount(words, 4, 5, Usage);
    const bool inside = words[2] == "on";
    if ((!inside && words[2] != "at") || (inside && words.size() != 4))
        Fail("expected \"{}\"", Usage);
    const Node& pointer = RequireShown(words[1]);
    const Node& target = RequireShown(words[3]);
    Layout::Flush();
    const Vec2 tip = Vec2(pointer.Position());
    if (inside) {
        if (const Rect rect = ScreenRect(target); !rect.Contains(tip))
            Fail("\"{}\" points at ({:.0f}, {:.0f}), outside \"{}\" from ({:.0f}, {:.0f}) to ({:.0f}, {:.0f})",
                 pointer.FullName(), tip.x, tip.y, target.FullName(), rect.min.x, rect.min.y, rect.max.x, rect.max.y);
        co_return;
    }
    const double within = words.size() == 5 ? NumberAt(words, 4, "The distance") : 40;
    const Vec2 aim = TouchPoint(target);
    if (const double off = glm::distance(tip, aim); off > within)
        Fail("\"{}\" points at ({:.0f}, {:.0f}), {:.0f} units from \"{}\" at ({:.0f}, {:.0f})", pointer.FullName(),
             tip.x, tip.y, off, target.FullName(), aim.x, aim.y);
    co_return;
}

/// "expect_inside NAME in OTHER": fails unless every shown text at or under NAME, as its lines are drawn, lies inside
/// OTHER's rectangle on the screen, as a word that spills out of its tile or button does not.
Task<> ExpectInside(Arguments words) {
    constexpr std::string_view Usage = "expect_inside NAME in OTHER";
    RequireCount(words, 4, 4, Usage);
    if (words[2] != "in")
        Fail("expected \"{}\"", Usage);
    Node& inner = RequireShown(words[1]);
    const Node& outer = RequireShown(words[3]);
    const Rect room = ScreenRect(outer);
    constexpr float Tolerance = 1;
    int texts = 0;
    std::string spills;
    inner.Visit(
        [&](Node& node) {
            TextLabel* label = node.Get<TextLabel>();
            if (!label || !label->IsRunning() || !IsShown(node))
                return;
            const Rect local = label->TextBounds();
            if (local.IsEmpty())
                return;
            ++texts;
            const Rect drawn = node.WorldBounds(local);
            if (!room.Holds(drawn, Tolerance))
                spills += fmt::format("{}\"{}\" of {} is drawn from ({:.0f}, {:.0f}) to ({:.0f}, {:.0f})",
                                      spills.empty() ? "" : "; ", label->PlainText(), node.FullName(), drawn.min.x,
                                      drawn.min.y, drawn.max.x, drawn.max.y);
        },
        false);
    if (texts == 0)
        Fail("\"{}\" shows no text", inner.FullName());
    if (!spills.empty())
        Fail("{}, outside \"{}\" from ({:.0f}, {:.0f}) to ({:.0f}, {:.0f})", spills, outer.FullName(), room.min.x,
             room.min.y, room.max.x, room.max.y);
    co_return;
}

Task<> Screenshot(Arguments words) {
    RequireCount(words, 2, 2, "screenshot FILE.png");
    const Path file = std::filesystem::absolute(WordAt(words, 1, "The file"));
    if (file.extension() != ".png")
        Fail("a screenshot is a .png file");
    std::filesystem::create_directories(file.parent_path());
    App::SaveScreenshot(file);
    fmt::print("screenshot {}\n", file.string());
    std::fflush(stdout);
    if (const LegibilityMode mode = LegibilityModeFromEnvironment(); mode != LegibilityMode::Off)
        CheckLegibility(file.filename().string(), mode == LegibilityMode::Check);
    if (const VeilMode mode = VeilModeFromEnvironment(); mode != VeilMode::Off)
        CheckVeils(file.filename().string(), mode == VeilMode::Check);
    if (const OverlapMode mode = OverlapModeFromEnvironment(); mode != OverlapMode::Off)
        CheckOverlaps(file.filename().string(), mode == OverlapMode::Check);
    if (const ValueIconMode mode = ValueIconModeFromEnvironment(); mode != ValueIconMode::Off)
        CheckValueIcons(file.filename().string(), mode == ValueIconMode::Check);
    if (const NoticeMode mode = NoticeModeFromEnvironment(); mode != NoticeMode::Off)
        CheckNotices(file.filename().string(), mode == NoticeMode::Check);
    co_return;
}

/// "expect_legible": fails when a label that a player can see now is drawn under its least size or spills out of its
/// button; in the report mode of the legibility check it prints them instead, as a screenshot does.
Task<> ExpectLegible(Arguments words) {
    RequireCount(words, 1, 1, "expect_legible");
    CheckLegibility("expect_legible", LegibilityModeFromEnvironment() != LegibilityMode::Report);
    co_return;
}

/// Taken as the program is loaded, before main: the start that a player waits through.
const std::chrono::steady_clock::time_point processStart = std::chrono::steady_clock::now();

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/// "elapsed LABEL": how long the program has run, on the real clock.
Task<> Elapsed(Arguments words) {
    RequireCount(words, 2, 2, "elapsed LABEL");
    fmt::print("elapsed {}: {:.3f} s\n", words[1], SecondsSince(processStart));
    std::fflush(stdout);
    co_return;
}

/// "memory LABEL": what the process holds in memory now, to see that it stays flat over many levels.
Task<> Memory(Arguments words) {
    RequireCount(words, 2, 2, "memory LABEL");
    fmt::print("memory {}: {:.1f} MB\n", words[1], static_cast<double>(Device::UsedMemoryBytes()) / (1024.0 * 1024.0));
    std::fflush(stdout);
    co_return;
}

/// "frames SECONDS LABEL": lets frames run unpaced for that long and prints what each took on the real clock.
Task<> Frames(Arguments words) {
    RequireCount(words, 3, 3, "frames SECONDS LABEL");
    const double seconds = NumberAt(words, 1, "The time");
    AllowMoreTime(seconds * 4);
    const int paced = App::TargetFrameRate();
    App::SetTargetFrameRate(1000);
    std::vector<double> times;
    int drawCalls = 0;
    const double end = FrameLoop::UnscaledTime() + seconds;
    auto last = std::chrono::steady_clock::now();
    while (FrameLoop::UnscaledTime() < end) {
        co_await NextFrame();
        times.push_back(SecondsSince(last) * 1000);
        last = std::chrono::steady_clock::now();
        drawCalls = std::max(drawCalls, Renderer::DrawCalls());
    }
    App::SetTargetFrameRate(paced);
    if (times.empty())
        Fail("no frame ran in {} s", seconds);
    std::ranges::sort(times);
    const auto at = [&](double share) { return times[static_cast<std::size_t>(share * (times.size() - 1))]; };
    fmt::print("frames {}: {} frames, median {:.2f} ms, 99th percentile {:.2f} ms, longest {:.2f} ms, up to {} draw "
               "calls\n",
               words[2], times.size(), at(0.5), at(0.99), times.back(), drawCalls);
    std::fflush(stdout);
}

Task<> PrintTree(Arguments words) {
    RequireCount(words, 1, 1, "tree");
    fmt::print("{}", DescribeShownTree());
    std::fflush(stdout);
    co_return;
}

} // namespace

Task<> TapAt(Vec2 point) {
    Input::PointerMove(point);
    Input::PointerDown(point);
    co_await NextFrame();
    Input::PointerUp(point);
    co_await NextFrame();
}

Task<> PressAndMove(Vec2 from, Vec2 to, double seconds) {
    Input::PointerMove(from);
    Input::PointerDown(from);
    co_await NextFrame();
    const double start = FrameLoop::UnscaledTime();
    for (double t = 0; t < 1;) {
        t = seconds > 0 ? std::min(1.0, (FrameLoop::UnscaledTime() - start) / seconds) : 1.0;
        Input::PointerMove(Lerp(from, to, static_cast<float>(t)));
        co_await NextFrame();
    }
}

Arguments SplitLine(std::string_view line) {
    Arguments words;
    std::size_t at = 0;
    while (true) {
        while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at])))
            ++at;
        if (at == line.size())
            return words;
        if (line[at] == '"') {
            const std::size_t end = line.find('"', at + 1);
            if (end == std::string_view::npos)
                Fail("a quotation is not closed");
            words.emplace_back(line.substr(at + 1, end - at - 1));
            at = end + 1;
        } else {
            const std::size_t start = at;
            while (at < line.size() && !std::isspace(static_cast<unsigned char>(line[at])))
                ++at;
            words.emplace_back(line.substr(start, at - start));
        }
    }
}

void AddBuiltInCommands(CommandTable& table) {
    table["tap"] = Tap;
    table["hold"] = Hold;
    table["drag"] = Drag;
    table["wheel"] = Wheel;
    table["key"] = PressKey;
    table["type"] = Type;
    table["wait"] = Wait;
    table["advance"] = Advance;
    table["expect"] = Expect;
    table["expect_pointing"] = ExpectPointing;
    table["expect_inside"] = ExpectInside;
    table["screenshot"] = Screenshot;
    table["expect_legible"] = ExpectLegible;
    table["log_error"] = LogError;
    table["tree"] = PrintTree;
    table["monkey"] = Monkey;
    table["elapsed"] = Elapsed;
    table["frames"] = Frames;
    table["memory"] = Memory;
}

} // namespace vm::script
