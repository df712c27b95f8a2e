/*
 * Turns the text typed into debug controls into checked values in one fixed spelling, and works
 * out the order of the debug tabs. Conversion goes by the parameter's kind and answers with text
 * again, or with no value when the input doesn't fit. The tab ordering is separate from this and
 * may add an entry to the caller's configuration. Nothing is kept between calls.
 */
#include "game/screens/admin/debug_options.h"

#include "base/collections.h"
#include "base/log.h"
#include "base/text.h"

#include <charconv>

namespace vm::game {
namespace {

// The whole text must be the number: "12a", " 12" and "+12" all fail, while "-12" passes.
std::optional<long long> ParseWhole(std::string_view text) {
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

} // namespace

std::string DebugParameter::TypeName() const {
    return DebugTypeName(Kind);
}

std::string DebugTypeName(DebugValueKind kind) {
    switch (kind) {
    case DebugValueKind::Bool:
        return "Boolean";
    case DebugValueKind::Int:
        return "Int32";
    case DebugValueKind::Float:
        return "Single";
    case DebugValueKind::Enum:
        return "Enum";
    case DebugValueKind::Text:
        break;
    }
    return "String";
}

std::string DebugBoolText(bool value) {
    return value ? "True" : "False";
}

// Anything but "true" in some casing counts as false, where TryChangeType refuses such text.
bool ParseDebugBool(const std::string& text) {
    return ToLower(text) == "true";
}

std::optional<std::string> TryChangeType(const std::string& text, const DebugParameter& parameter) {
    // Being nullable only adds this log line; the conversion below is the same either way.
    if (parameter.Nullable)
        Log::Info("TryChangeType: IsNullable, GetUnderlyingType from type '{0}'", parameter.TypeName());
    switch (parameter.Kind) {
    case DebugValueKind::Text:
        return text;
    case DebugValueKind::Bool: {
        const std::string lower = ToLower(text);
        if (lower == "true" || lower == "false")
            return DebugBoolText(lower == "true");
        return std::nullopt;
    }
    case DebugValueKind::Int: {
        const auto value = ParseWhole(text);
        // Parsed wide and then narrowed, so 2147483648 is refused here rather than wrapped. The
        // result is rewritten from the number, so "007" becomes "7".
        if (!value || *value < INT32_MIN || *value > INT32_MAX)
            return std::nullopt;
        return std::to_string(*value);
    }
    case DebugValueKind::Float: {
        float value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (text.empty() || error != std::errc{} || end != text.data() + text.size())
            return std::nullopt;
        // The parse is only a check: "1.50" comes back as typed.
        return text;
    }
    case DebugValueKind::Enum: {
        // Names are tried before numbers, so a member's own name wins over a position.
        if (Contains(parameter.EnumNames, text))
            return text;
        // A number stands for the member of that value.
        const auto value = ParseWhole(text);
        // With the names {"Low", "High"}, "1" gives "High" and "2" gives no value.
        if (value && *value >= 0 && *value < static_cast<long long>(parameter.EnumNames.size()))
            return parameter.EnumNames[static_cast<std::size_t>(*value)];
        return std::nullopt;
    }
    }
    return std::nullopt;
}

std::vector<std::string> OrderTabKinds(const std::vector<DebugClass>& classes, std::vector<DebugTabData>& tabDatas) {
    std::vector<std::string> seen;
    const auto see = [&](const std::string& kind) {
        if (!Contains(seen, kind))
            seen.push_back(kind);
    };
    for (const DebugClass& each : classes) {
        for (const DebugMethodInfo& method : each.Methods)
            see(method.TabKind);
        for (const DebugPropertyInfo& property : each.Properties)
            see(property.TabKind);
    }
    // Has to come before the sort, as it shifts every position. A later call finds the entry and
    // adds no second one.
    if (!FindWhere(tabDatas, [](const DebugTabData& tab) { return tab.Kind.empty(); }))
        tabDatas.insert(tabDatas.begin(), DebugTabData{"", "Default"});
    const auto indexOf = [&](const std::string& kind) {
        for (std::size_t i = 0; i < tabDatas.size(); ++i)
            if (tabDatas[i].Kind == kind)
                return static_cast<int>(i);
        // Sorts before position 0. With the tabs "", "a", "b" and the kinds seen as "b", "x", "a",
        // the ranks 2, -1, 1 give "x", "a", "b".
        return -1;
    };
    StableSort(seen, [&](const std::string& a, const std::string& b) { return indexOf(a) < indexOf(b); });
    return seen;
}

} // namespace vm::game
