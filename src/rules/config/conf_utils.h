#pragma once

#include "base/collections.h"
#include "base/date_time.h"
#include "base/random.h"

#include <span>
#include <string>
#include <vector>

namespace vm {

/// The draws, the rounding and the time texts of the tables.
class ConfUtils {
public:
    static vm::Random& Random() { return vm::Random::ForConf(); }
    static int RandomNext() { return Random().Next(); }
    template <class Range>
    static int RandomIndex(const Range& range) {
        return Random().Next(SizeOf(range));
    }
    /// An index drawn by weight. Throws unless some weight is positive.
    static int RandomIndexProbs(std::span<const int> probabilities);
    /// Moves weight from the likeliest entries to all others.
    static void ApplyLuckToProbs(std::vector<int>& probabilities, int luck);
    /// Picks among (kind, amount held), favouring what the player has least of.
    static int CalcCardDrop(const std::vector<std::pair<std::string, int>>& cards);
    /// Splits a number of cards into up to ten stacks of about the same size.
    static std::vector<int> ConvertCardCountToParts(int count);

    /// Halves go to the even neighbour, whereas Utils::ValueOfPercent rounds up. The balance depends on both.
    static int ValueOfPercent(int value, int percent);

    /// The seconds of "1D;2H;30M;15S" or of a plain number.
    static double ParseTime(std::string_view data);
    /// Reads "dd.MM.yyyy_HH:mm" in the zone given as "+3:00".
    static DateTime ParseDateTime(std::string_view data, std::string_view offset);
    static DateTime ResetTime(DateTime dt) { return dt.Date(); }
    static DateTimeOffset ResetTime(DateTimeOffset dt) { return {dt.Local().Date() - dt.offset, dt.offset}; }
    static DateTime SetTime(DateTime dt, double timeSeconds) { return dt.Date().AddSeconds(timeSeconds); }
};

} // namespace vm
