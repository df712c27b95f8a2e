#pragma once

#include "base/date_time.h"
#include "rules/config/cost.h"
#include "rules/config/requirement.h"
#include "rules/config/table.h"

#include <array>
#include <functional>

namespace vm {

/// A fault in a configuration file. The text is "<file>:<line>: <message>", without the line if no row is to blame.
class ConfError : public Error {
public:
    ConfError(std::string_view file, int line, std::string_view message);
};

/// One row of a table while it is being read. Cells are found by column name, trimmed and unquoted; a column that the
/// table lacks reads as empty. The static Parse functions read the same forms from any text.
class CSV {
public:
    static constexpr std::array<std::string_view, 6> RarityList{"common", "rare", "epic", "legend", "ancient", "all"};

    /// Visits each row up to the first blank or "//" line. Whatever the visitor throws comes out as a ConfError.
    static void ForEachRow(std::string_view file, std::string_view text, const std::function<void(const CSV&)>& visit);
    /// Reads a whole table, dropping duplicate rows with a warning.
    template <class Row>
    static Table<Row> ReadTable(std::string_view file, std::string_view text);

    int Line() const { return _line; }
    bool HasColumn(std::string_view name) const;
    void Warn(std::string_view message) const;

    std::string GetString(std::string_view name) const { return std::string(Cell(name)); }
    /// The pieces between semicolons; none for an empty cell.
    std::vector<std::string> GetList(std::string_view name) const;
    int GetInt(std::string_view name, int defValue = 0) const;
    float GetFloat(std::string_view name, float defValue = 0) const;
    /// Anything but "0" is true.
    bool GetBool(std::string_view name, bool defValue = false) const;
    TRarity GetRarity(std::string_view name) const;
    std::optional<VOCost> GetCost(std::string_view name) const { return ParseCost(Cell(name)); }
    std::vector<VOCost> GetCostList(std::string_view name) const;
    /// Sorts the entries of a reward cell into fixed and random ones.
    void GetComplexRewards(std::string_view name, std::vector<VOCost>& rewards, std::vector<VOCost>& random) const;
    std::optional<VORequirement> GetRequirement(std::string_view name) const;
    /// In seconds.
    double GetTime(std::string_view name) const;
    /// Table dates are written three hours ahead of UTC.
    DateTime GetDateTime(std::string_view name) const;

    /// Throws for an empty cell.
    std::string GetRequiredString(std::string_view name) const;
    std::vector<VOCost> GetRequiredCostList(std::string_view name) const;
    /// The enum member at the position of the cell's word among the words; throws for any other word.
    template <class E>
    E GetWord(std::string_view name, std::initializer_list<std::string_view> words) const {
        return static_cast<E>(WordIndex(name, Cell(name), words));
    }

    static std::string_view Unquote(std::string_view text);
    static std::optional<VOCost> ParseCost(std::string_view text);
    static std::optional<VOCost> ParseChanceCost(std::string_view text);
    /// The row, if given, is named in warnings.
    static std::optional<VORequirement> ParseRequirement(std::string_view text, const CSV* row = nullptr);
    /// An empty entry among the words holds the place of a member that no table may name.
    static int WordIndex(std::string_view what, std::string_view word, std::span<const std::string_view> words);
    /// Warns and gives Common for an unknown word.
    static TRarity GetRarityFromString(std::string_view word);
    static std::optional<TRarity> TryParseRarity(std::string_view word);
    static std::string GetRarityString(TRarity rarity);

private:
    CSV() = default;

    std::string_view Cell(std::string_view name) const;
    void WarnDuplicate() const;

    std::string_view _file;
    std::string_view _text;
    int _line = 0;
    std::vector<std::string_view> _headers;
    std::vector<std::string_view> _cells;
};

template <class Row>
Table<Row> CSV::ReadTable(std::string_view file, std::string_view text) {
    Table<Row> table;
    table.SourceFile = file;
    const auto isDuplicate = [&](const Row& row) {
        if constexpr (requires { row.CheckEqual(row); })
            return FindWhere(table, [&](const Row& earlier) { return earlier.CheckEqual(row); }) != nullptr;
        else if constexpr (KeyedRow<Row> && !Row::KeepsRepeatedKeys)
            return table.Find(row.Key()) != nullptr;
        else
            return false;
    };
    ForEachRow(file, text, [&](const CSV& csv) {
        Row row;
        row.SourceLine = csv.Line();
        row.Assign(csv);
        if (isDuplicate(row))
            csv.WarnDuplicate();
        else
            table.Add(std::move(row));
    });
    return table;
}

} // namespace vm
