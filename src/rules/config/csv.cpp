#include "rules/config/csv.h"

#include "base/log.h"
#include "rules/config/conf_utils.h"

namespace vm {
namespace {

constexpr std::string_view WhiteSpace = " \t\r\n\v\f";
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

std::string_view TrimView(std::string_view text) {
    const std::size_t first = text.find_first_not_of(WhiteSpace);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(WhiteSpace) - first + 1);
}

/// Takes the text up to the separator off the front.
std::string_view TakeUntil(std::string_view& text, char separator) {
    // Without a separator, find gives npos; the clamp makes the whole rest the last piece, and the
    // clamp below keeps remove_prefix within the text.
    const std::size_t end = std::min(text.find(separator), text.size());
    const std::string_view piece = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    return piece;
}

// Quotes do not protect a comma: each one ends a cell.
void SplitCells(std::string_view line, std::vector<std::string_view>& cells) {
    cells.clear();
    // Must be noted before the loop consumes the line. "a,b," leaves nothing after the second
    // comma, so the loop yields two cells and the third, empty one is added afterwards.
    const bool endsWithEmptyCell = line.ends_with(',');
    while (!line.empty())
        cells.push_back(TakeUntil(line, ','));
    if (endsWithEmptyCell)
        cells.emplace_back();
}

// The fallback also covers a word that is just a pair of quotes.
int IntWord(std::string_view word, int ifEmpty = 0) {
    word = CSV::Unquote(word);
    return word.empty() ? ifEmpty : ParseInt(word);
}

// "gold 5" gives 5 and a bare "gold" gives 1. Needs at least one word; those after the second are
// ignored.
VOCost CostFromWords(const std::vector<std::string>& words) {
    return {words[0], words.size() > 1 ? IntWord(words[1]) : 1};
}

/// The words of each entry between semicolons. An empty entry, as after a final ";", is no entry.
std::vector<std::vector<std::string>> EntriesOf(std::string_view cell) {
    std::vector<std::vector<std::string>> entries;
    while (!cell.empty())
        if (const std::string_view entry = TakeUntil(cell, ';'); !TrimView(entry).empty())
            entries.push_back(Split(entry, ' '));
    return entries;
}

} // namespace

ConfError::ConfError(std::string_view file, int line, std::string_view message)
    : Error(line > 0 ? fmt::format("{}:{}: {}", file, line, message) : fmt::format("{}: {}", file, message)) {}

void CSV::ForEachRow(std::string_view file, std::string_view text, const std::function<void(const CSV&)>& visit) {
    // Left in place, the mark would become part of the first header, and looking up that column by
    // name would miss it.
    if (text.starts_with(ByteOrderMark))
        text.remove_prefix(ByteOrderMark.size());
    CSV row;
    row._file = file;
    for (row._line = 1;; ++row._line) {
        // Splitting at '\n' and trimming also drops the '\r' of Windows line ends. Once the text
        // is used up this yields an empty line, which ends the loop below.
        row._text = TrimView(TakeUntil(text, '\n'));
        if (row._text.empty() || row._text.starts_with("//"))
            return;
        if (row._line == 1) {
            SplitCells(row._text, row._headers);
            continue;
        }
        SplitCells(row._text, row._cells);
        try {
            visit(row);
        } catch (const std::exception& error) {
            throw ConfError(file, row._line, error.what());
        }
    }
}

bool CSV::HasColumn(std::string_view name) const {
    return Contains(_headers, name);
}

std::string_view CSV::Cell(std::string_view name) const {
    // A missing column gives -1, passes the size check and reads as empty. A short row fails just
    // for the columns it lacks: with three headers and two cells, the third column throws while
    // the first two still read.
    const int column = IndexOf(_headers, name);
    if (column >= SizeOf(_cells))
        Fail("The row ends before the column \"{}\"", name);
    return column < 0 ? std::string_view() : Unquote(_cells[column]);
}

// Trims outside the quotes but not inside them, so spaces within quotes survive. A lone quote mark
// reads as empty.
std::string_view CSV::Unquote(std::string_view text) {
    text = TrimView(text);
    if (!text.starts_with('"') && !text.starts_with('\''))
        return text;
    return text.size() < 2 ? std::string_view() : text.substr(1, text.size() - 2);
}

void CSV::Warn(std::string_view message) const {
    Log::Info("{} row: {}", message, fmt::join(_cells, ", "));
}

void CSV::WarnDuplicate() const {
    Log::Warning("CSV Equals: {} at {}", _file, _text);
}

std::string CSV::GetRequiredString(std::string_view name) const {
    const std::string_view cell = Cell(name);
    // A column missing from the table fails here too, since it reads as empty.
    if (cell.empty())
        Fail("The cell \"{}\" must not be empty", name);
    return std::string(cell);
}

std::vector<std::string> CSV::GetList(std::string_view name) const {
    const std::string_view cell = Cell(name);
    return cell.empty() ? std::vector<std::string>() : Split(cell, ';');
}

int CSV::GetInt(std::string_view name, int defValue) const {
    const std::string_view cell = Cell(name);
    // Tests whether a value is present, not whether it is nonzero, so 0 is accepted. An empty cell
    // takes the default and cannot reach the failure below.
    if (const auto value = cell.empty() ? defValue : TryParseInt(cell))
        return *value;
    Fail("The cell \"{}\" is not a whole number: '{}'", name, cell);
}

float CSV::GetFloat(std::string_view name, float defValue) const {
    const std::string_view cell = Cell(name);
    if (const auto value = cell.empty() ? defValue : TryParseFloat(cell))
        return *value;
    Fail("The cell \"{}\" is not a number: '{}'", name, cell);
}

// Compares text, so "false" counts as true.
bool CSV::GetBool(std::string_view name, bool defValue) const {
    const std::string_view cell = Cell(name);
    return cell.empty() ? defValue : cell != "0";
}

TRarity CSV::GetRarity(std::string_view name) const {
    const std::string_view cell = Cell(name);
    return cell.empty() ? TRarity::Common : GetRarityFromString(cell);
}

// Entries of the same kind stay separate: "gold 1;gold 2" gives two costs.
std::vector<VOCost> CSV::GetCostList(std::string_view name) const {
    std::vector<VOCost> costs;
    for (const auto& words : EntriesOf(Cell(name)))
        costs.push_back(CostFromWords(words));
    return costs;
}

std::vector<VOCost> CSV::GetRequiredCostList(std::string_view name) const {
    std::vector<VOCost> costs = GetCostList(name);
    // A cell holding nothing but semicolons fails as well, because blank entries are skipped.
    if (costs.empty())
        Fail("The cell \"{}\" must not be empty", name);
    return costs;
}

// Appends to both lists without clearing them, so one pair can gather several cells.
void CSV::GetComplexRewards(std::string_view name, std::vector<VOCost>& rewards, std::vector<VOCost>& random) const {
    const std::string_view cell = Cell(name);
    for (const auto& words : EntriesOf(cell)) {
        const std::string& kind = words[0];
        if (kind.starts_with("equip") || kind.starts_with(VOCost::HeroCardRandom)) {
            if (words.size() > 2)
                Fail("Invalid equip_random count: {}", cell);
            const int count = CostFromWords(words).Count();
            // Equal ends give a fixed amount that still reports IsRandom(): "equip_random 2"
            // becomes the range 2 to 2.
            random.push_back(VORandCost(kind, count, count));
        } else if (kind.starts_with(VOCost::Card)) {
            // These kinds need both ends of the range: "card_random 2 5" draws from 2 to 5.
            if (words.size() != 3)
                Fail("Invalid card_random count: {}", cell);
            random.push_back(VORandCost(kind, IntWord(words[1]), IntWord(words[2])));
        } else {
            rewards.push_back(CostFromWords(words));
        }
    }
}

std::optional<VORequirement> CSV::GetRequirement(std::string_view name) const {
    return ParseRequirement(Cell(name), this);
}

double CSV::GetTime(std::string_view name) const {
    return ConfUtils::ParseTime(Cell(name));
}

DateTime CSV::GetDateTime(std::string_view name) const {
    return ConfUtils::ParseDateTime(Cell(name), "+3:00");
}

std::optional<VOCost> CSV::ParseCost(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    return CostFromWords(Split(text, ' '));
}

// Unlike ParseCost, requires the count and the chance to be written out: "gold 10 25" is 10 gold
// at 25 percent.
std::optional<VOCost> CSV::ParseChanceCost(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    const std::vector<std::string> words = Split(text, ' ');
    if (words.size() < 3)
        Fail("A chance reward needs a kind, a count and a chance: '{}'", text);
    return VOChanceCost(words[0], IntWord(words[1]), IntWord(words[2]));
}

// Empty text and a lone word give no requirement, the latter with a warning. An unknown first word
// warns too, but gives a default-made requirement.
std::optional<VORequirement> CSV::ParseRequirement(std::string_view text, const CSV* row) {
    if (text.empty())
        return std::nullopt;
    const auto warn = [&](std::string_view what) {
        const std::string message = fmt::format("{}: {}", what, text);
        row ? row->Warn(message) : Log::Info("{} row: ", message);
    };
    const std::vector<std::string> words = Split(text, ' ');
    if (words.size() < 2) {
        warn("bad requirement");
        return std::nullopt;
    }
    if (words[0] == "level")
        return VORequirement::CreateLevelRequirement(IntWord(words[1]));
    if (words[0] == "build") {
        if (words.size() < 3)
            Fail("A building requirement needs a level: '{}'", text);
        // The level word must be there, but if it is an empty pair of quotes the level is 1.
        return VORequirement::CreateBuildingRequirement(words[1], IntWord(words[2], 1));
    }
    if (words[0] == "hero")
        return VORequirement{VORequirement::HERO, 1, words[1]};
    // A "card" whose name lacks the hero prefix skips both branches and gets the default
    // requirement without a warning.
    if (words[0] != "card")
        warn("bad requirement variance");
    else if (words[1].starts_with(VOCost::HeroCardPrefix))
        return VORequirement{VORequirement::HERO_CARD, words.size() > 2 ? IntWord(words[2], 1) : 1, words[1]};
    return VORequirement{};
}

int CSV::WordIndex(std::string_view what, std::string_view word, std::span<const std::string_view> words) {
    // An empty word is turned away before the search, as it would otherwise match an empty
    // placeholder. With the words "", "a", the word "a" gives 1 and an empty cell throws.
    const int index = word.empty() ? -1 : IndexOf(words, word);
    if (index < 0)
        Fail("Unknown {}: '{}'", what, word);
    return index;
}

std::optional<TRarity> CSV::TryParseRarity(std::string_view word) {
    const int index = IndexOf(RarityList, word);
    // The position becomes the enum value, so RarityList must keep the order of TRarity: "epic" is
    // 2.
    return index < 0 ? std::nullopt : std::optional(static_cast<TRarity>(index));
}

TRarity CSV::GetRarityFromString(std::string_view word) {
    const auto rarity = TryParseRarity(word);
    if (!rarity)
        Log::Warning("bad rarity: '{}'", word);
    return rarity.value_or(TRarity::Common);
}

std::string CSV::GetRarityString(TRarity rarity) {
    return std::string(At(RarityList, static_cast<int>(rarity)));
}

} // namespace vm
