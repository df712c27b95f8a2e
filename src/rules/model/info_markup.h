#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

/// One line of an explanation page: its text and the name of its icon, empty for none.
struct InfoItemText {
    std::string Desc;
    std::string IconName;
};

/// A group of lines under one heading type.
struct InfoGroupText {
    std::string GroupType;
    std::vector<InfoItemText> Items;
};

/// Reads an explanation page's light markup: groups opened by <group="type"> holding items opened by <icon="name">.
/// An item with an icon loses a leading dash and the blanks after it. A piece without its closing ">" throws.
std::vector<InfoGroupText> ParseInfoMarkup(std::string_view text);

/// The catalogue key of an info icon.
std::string InfoIconPath(std::string_view iconName);

} // namespace vm
