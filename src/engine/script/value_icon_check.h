#pragma once

#include "base/math.h"
#include "engine/script/drawn_walk.h"

#include <string>
#include <string_view>
#include <vector>

namespace vm {
class Node;
class TextLabel;
} // namespace vm

// Whether each number stands beside its own icon, so that it is read as that icon's value.
namespace vm::script {

/// How much nearer another icon must be than the value's own before the value reads as the other's.
inline constexpr float ValueIconTolerance = 2;

/// A number that stands nearer to another row's icon on its line or in its column than to any icon of its own row. A
/// row of the screen holds a value with its icon when its line of children has a picture and a number side by side, as
/// a stat's line or a price.
struct ValueIconFault {
    const TextLabel* value;
    /// The nearest icon of the value's own row and the nearer one of another row.
    const Node* own;
    const Node* other;
    float ownDistance;
    float otherDistance;

    std::string Describe() const;
};

struct ValueIconRead {
    /// The values read, each in a row with an icon of its own.
    int values = 0;
    std::vector<ValueIconFault> faults;
};

/// Reads the screen as it is now, in front of the front-most veil.
ValueIconRead FindValueIconFaults();

/// Fails naming every fault, or without `failing` prints a line for each: place, screen, value and both icons.
void CheckValueIcons(std::string_view screen, bool failing);
/// Prints how many values and screens the check read and what it found, once a script ends, and starts again.
void EndValueIcons();

using ValueIconMode = CheckMode;
/// From the variable VM_VALUE_ICONS: "check" fails a screenshot on a fault, "report" prints a line for each one.
ValueIconMode ValueIconModeFromEnvironment();

} // namespace vm::script
