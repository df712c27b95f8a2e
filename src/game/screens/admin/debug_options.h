#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vm::game {

/// The kinds of value that a debug row can show and convert.
enum class DebugValueKind { Text, Bool, Int, Float, Enum };

/// The short name of the type, as a text field's placeholder and the box's errors show it.
std::string DebugTypeName(DebugValueKind kind);

/// One parameter of a debug method.
struct DebugParameter {
    std::string Name;
    DebugValueKind Kind = DebugValueKind::Text;
    /// May be given no value; a text field left empty still fails to convert for a number.
    bool Nullable = false;
    /// The member names of an enumeration, in value order.
    std::vector<std::string> EnumNames;

    /// The short name of the type, as a text field's placeholder shows it.
    std::string TypeName() const;
};

/// A listed debug method. Its arguments arrive converted and checked, as texts in the invariant form ("True",
/// "12", "1.5", a member name); a method that returns a value is called once with no value to read its state.
struct DebugMethodInfo {
    using Call = std::function<std::optional<std::string>(const std::vector<std::optional<std::string>>&)>;

    std::string Name;
    std::string TabKind;
    std::vector<DebugParameter> Parameters;
    bool ReturnsValue = false;
    Call Invoke;
};

/// A listed debug property: a value shown in a row and written back when the row changes. Without a setter it is
/// read only. Only text, bool and enumeration values have a row.
struct DebugPropertyInfo {
    std::string Name;
    std::string TabKind;
    DebugValueKind Kind = DebugValueKind::Text;
    std::vector<std::string> EnumNames;
    std::function<std::string()> Get;
    std::function<void(const std::string&)> Set;

    bool CanWrite() const { return static_cast<bool>(Set); }
};

/// A class of debug members: methods first, then properties, each in declaration order.
struct DebugClass {
    std::string Name;
    std::vector<DebugMethodInfo> Methods;
    std::vector<DebugPropertyInfo> Properties;
};

/// A configured tab: its kind and the name shown for it.
struct DebugTabData {
    std::string Kind;
    std::string Name;
};

/// The marked classes of the program, in a fixed order: the game's own before the kit's.
const std::vector<DebugClass>& DebugClasses();

/// Converts a control's text to a parameter's type; no value on failure.
std::optional<std::string> TryChangeType(const std::string& text, const DebugParameter& parameter);

/// The tabs that the box shows: every kind that a member uses, ordered by its first configured entry, unconfigured
/// kinds first, ties in the order seen. Inserts the default tab at the front of the configuration when it has none.
std::vector<std::string> OrderTabKinds(const std::vector<DebugClass>& classes, std::vector<DebugTabData>& tabDatas);

/// "True" or "False".
std::string DebugBoolText(bool value);
bool ParseDebugBool(const std::string& text);

} // namespace vm::game
