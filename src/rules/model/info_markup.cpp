/*
 * Turns the text of an explanation page into groups of items. ParseInfoMarkup cuts the text at
 * group markers, then each group's body at icon markers, and Head separates the name from the
 * content of every piece. The helpers pass views into the caller's text, and strings are copied
 * only when stored in the result.
 */
#include "rules/model/info_markup.h"

#include "base/error.h"
#include "base/text.h"

namespace vm {

namespace {

constexpr std::string_view GroupMarker = "<group=\"";
constexpr std::string_view IconMarker = "<icon=\"";

std::string_view TrimLineBreaks(std::string_view text) {
    while (!text.empty() && (text.front() == '\n' || text.front() == '\r'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

std::string_view TrimBlank(std::string_view text) {
    constexpr std::string_view Blank = " \t\r\n";
    const std::size_t first = text.find_first_not_of(Blank);
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(Blank);
    return text.substr(first, last - first + 1);
}

/// Splits at every marker and drops the empty pieces.
std::vector<std::string_view> SplitAt(std::string_view text, std::string_view marker) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    // Allowing start to equal the size lets a text that ends in a marker finish with one empty
    // piece, which is dropped.
    while (start <= text.size()) {
        const std::size_t next = text.find(marker, start);
        const std::string_view piece = text.substr(start, next == std::string_view::npos ? next : next - start);
        if (!piece.empty())
            pieces.push_back(piece);
        if (next == std::string_view::npos)
            break;
        start = next + marker.size();
    }
    return pieces;
}

/// The name before the first ">", less its closing quote, and what follows.
std::pair<std::string, std::string_view> Head(std::string_view piece) {
    const std::size_t end = piece.find('>');
    if (end == std::string_view::npos)
        Fail("InfoDialog: a piece without \">\": {}", piece);
    std::string_view name = piece.substr(0, end);
    // The marker already consumed the opening quote, so a piece such as hp">More life leaves hp"
    // here and loses its last character. An empty name is skipped because shortening an empty view
    // is undefined.
    if (!name.empty())
        name.remove_suffix(1);
    return {std::string(name), piece.substr(end + 1)};
}

} // namespace

std::vector<InfoGroupText> ParseInfoMarkup(std::string_view text) {
    std::vector<InfoGroupText> groups;
    // Line breaks before the first marker would otherwise form a piece of their own, and Head
    // throws on a piece that has no closing bracket.
    for (const std::string_view piece : SplitAt(TrimLineBreaks(text), GroupMarker)) {
        auto [type, rest] = Head(piece);
        InfoGroupText& group = groups.emplace_back();
        group.GroupType = std::move(type);
        for (const std::string_view itemPiece : SplitAt(TrimBlank(rest), IconMarker)) {
            auto [icon, body] = Head(itemPiece);
            std::string_view desc = TrimBlank(body);
            // Items with an empty icon name keep their dash. The name is tested here, before it is
            // moved into the item below.
            if (!icon.empty() && desc.starts_with('-'))
                desc = TrimBlank(desc.substr(1));
            group.Items.push_back({std::string(desc), std::move(icon)});
        }
    }
    return groups;
}

std::string InfoIconPath(std::string_view iconName) {
    return iconName.empty() ? std::string() : "Icons/InfoItems/info_items.spriteatlas[" + std::string(iconName) + "]";
}

} // namespace vm
