#pragma once

#include "engine/scene/node.h"
#include "engine/script/script_driver.h"

#include <map>

// The parts of the script driver that its own files share.
namespace vm::script {

using Arguments = ScriptDriver::Arguments;
using CommandTable = std::map<std::string, ScriptDriver::Command, std::less<>>;

/// The words of a line: runs of text between spaces, or between double quotes.
Arguments SplitLine(std::string_view line);

/// Taps, holds, drags, keys, waits, checks, screenshots and the printed tree.
void AddBuiltInCommands(CommandTable& table);

/// Lets the current line run that much longer than the time-out before it fails.
void AllowMoreTime(double seconds);

/// The nearest node at or above this one with a running handler of any of those kinds.
template <class... Handlers>
Node* NearestWith(Node* node) {
    for (; node; node = node->Parent())
        for (const auto& component : node->ComponentList())
            if (component->IsRunning() && (dynamic_cast<Handlers*>(component.get()) || ...))
                return node;
    return nullptr;
}
/// A control at or above the node that would refuse the pointer.
const Node* DisabledControlOver(const Node& node);
/// A clipping rectangle above the node that the point lies outside of, as when a list has scrolled it away.
const Node* MaskHiding(const Node& node, Vec2 point);
/// A plain button that nobody listens to does nothing when tapped.
bool IsUnwired(const Node& node);

/// A finger's tap at the point, in screen units: down, a frame, up, a frame.
Task<> TapAt(Vec2 point);
/// A finger put down at `from` and moved to `to` over that time, a step a frame; it is still down at the end.
Task<> PressAndMove(Vec2 from, Vec2 to, double seconds);

/// "name:line" of the line that runs now.
std::string CurrentPlace();

/// Reads every label that a player can see on this screen and, of those drawn under their least size, fails naming
/// them all, or without `failing` prints a line for each: place, screen, size, least size, node and text.
void CheckLegibility(std::string_view screen, bool failing);
/// Prints how many labels and screens the checks read, once a script ends, and starts the count again.
void EndLegibility();

/// A command of the driver or of the game, or null.
const ScriptDriver::Command* FindCommand(std::string_view name);

/// "monkey SEED STEPS": random taps, drags, back keys, pauses, clock jumps and relaunches.
Task<> Monkey(Arguments words);
/// While a monkey plays, a quit that the game asks for is taken as the player closing and opening the game again.
bool IsQuitHeld();
void SetQuitHeld(bool held);
/// Whether the game asked to quit since the last call.
bool TakeQuitRequest();

} // namespace vm::script
