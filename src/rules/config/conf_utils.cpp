/*
 * Turns weights into random picks, splits card counts into stacks and reads the time texts used in
 * the tables. CalcCardDrop computes weights and hands them to RandomIndexProbs, while
 * ApplyLuckToProbs changes a weight list in place before such a draw. Weighted picks and stack
 * sizes draw from Random::ForRange, whereas RandomIndex draws from Random::ForConf. Text that
 * can't be read ends in Fail and not in a default value.
 */
#include "rules/config/conf_utils.h"

#include "base/log.h"
#include "base/text.h"
#include "kit/quorvane.h"
#include "rules/util/utils.h"

namespace vm {
namespace {

int PartCount(int cards) {
    // The thresholds must stay in falling order because the first match wins: 30 cards pass 100
    // and 50 and stop at 25, which gives 4 parts. Zero or fewer cards give no parts.
    for (const auto& [least, parts] : {std::pair{100, 10}, {50, 5}, {25, 4}, {7, 3}, {2, 2}, {1, 1}})
        if (cards >= least)
            return parts;
    return 0;
}

int SecondsOfUnit(char unit) {
    switch (unit) {
    case 'D':
        return 86400;
    case 'H':
        return 3600;
    case 'M':
        return 60;
    case 'S':
        return 1;
    default:
        return 0;
    }
}

} // namespace

int ConfUtils::RandomIndexProbs(std::span<const int> probabilities) {
    if (probabilities.empty())
        Fail("RandomIndex: probabilities is null/empty");
    const int total = std::accumulate(probabilities.begin(), probabilities.end(), 0, SaturatingAdd);
    const int draw = vm::Random::ForRange().Next(total);
    int sum = 0;
    for (int i = 0; i < SizeOf(probabilities); ++i) {
        // With weights 10, 30 and 60 a draw of 25 passes the running sum 10 and stops at 40, which
        // is index 1. An entry of weight zero doesn't raise the sum and so can't be picked.
        sum = SaturatingAdd(sum, probabilities[i]);
        if (draw < sum)
            return i;
    }
    Fail("RandomIndex: Can't be here");
}

void ConfUtils::ApplyLuckToProbs(std::vector<int>& probabilities, int luck) {
    if (luck == 0 || probabilities.empty())
        return;
    const auto log = [&](std::string_view when) {
        if (Quorvane::IsAdmin())
            Log::Info("[ADMIN] Probabilities {} Luck ({}): {}", when, luck, fmt::join(probabilities, ","));
    };
    log("before");
    // Taken before the loop, as the loop overwrites the weights. Entries that tie for the largest
    // all lose weight.
    const int largest = std::ranges::max(probabilities);
    for (int& weight : probabilities) {
        // With luck 10 the weights 70, 20 and 10 become 63, 22 and 11. The total falls to 96,
        // which does no harm because RandomIndexProbs draws against the actual sum.
        const int change = Utils::ValueOfPercent(weight, luck);
        weight += weight == largest ? -change : change;
    }
    log("after");
}

int ConfUtils::CalcCardDrop(const std::vector<std::pair<std::string, int>>& cards) {
    // Starting at 1 avoids a division by zero when nothing is held.
    int most = 1;
    for (const auto& [kind, held] : cards)
        most = std::max(most, held);
    std::vector<int> weights;
    // Weights run from 25 for the kind held most to 75 for one not held: amounts 0, 5 and 10 give
    // 75, 50 and 25.
    for (const auto& [kind, held] : cards)
        weights.push_back(RoundToInt(Clamp01(1 - static_cast<float>(held) / static_cast<float>(most)) * 50 + 25));
    return RandomIndexProbs(weights);
}

std::vector<int> ConfUtils::ConvertCardCountToParts(int count) {
    std::vector<int> parts(PartCount(count));
    if (parts.empty())
        return parts;
    const float average = std::nearbyint(static_cast<float>(count) / static_cast<float>(parts.size()));
    const int low = std::max(1, FloorToInt(average - average * 0.2f));
    const int high = std::max(1, CeilToInt(average + average * 0.2f));

    // Each part is sure of low cards, and rest is what remains to hand out. For 30 cards in 4
    // parts the average 7.5 rounds to 8, low is 6, high is 10 and rest is 6.
    int rest = count - SizeOf(parts) * low;
    std::vector<int*> open;
    for (int& part : parts) {
        part = low + vm::Random::ForRange().Next(Clamp(rest, 0, high - low) + 1);
        rest -= part - low;
        if (part < high)
            open.push_back(&part);
    }
    // Cards left after the first pass go one by one to random parts below high. A part that
    // reaches high leaves the list, so no part grows past it and the sum ends at count.
    for (; rest > 0; --rest) {
        const int index = RandomIndex(open);
        if (++*At(open, index) == high)
            open.erase(open.begin() + index);
    }
    return parts;
}

int ConfUtils::ValueOfPercent(int value, int percent) {
    return RoundToInt(Utils::ExactValueOfPercent(value, percent));
}

double ConfUtils::ParseTime(std::string_view data) {
    if (data.empty())
        return 0;
    double seconds = 0;
    for (const std::string& part : Split(data, ';')) {
        // An unknown last letter gives unit 0, and then the whole part must parse as a number of
        // seconds. "1D;2H;30M;15S" adds up to 86400 + 7200 + 1800 + 15 = 95415.
        const double unit = part.empty() ? 0 : SecondsOfUnit(part.back());
        const auto count = TryParseInt(unit > 0 ? part.substr(0, part.size() - 1) : part);
        if (!count)
            Fail("Not a duration: '{}'", data);
        seconds += *count * std::max(unit, 1.0);
    }
    return seconds;
}

DateTime ConfUtils::ParseDateTime(std::string_view data, std::string_view offset) {
    constexpr std::string_view shape = "00.00.0000_00:00";
    const auto fits = [](char c, char wanted) { return wanted == '0' ? c >= '0' && c <= '9' : c == wanted; };
    // The shape check fixes length and positions, which makes the substr calls below valid. It
    // lets an impossible day or month through, and TryParse decides on those.
    if (std::ranges::equal(data, shape, fits) && offset.size() >= 5) {
        // Reorders day, month and year to ISO order and pads the offset's hour to two digits, so
        // "+3:00" is written as "+03:00".
        const std::string iso = fmt::format("{}-{}-{}T{}:00{}{:0>5}", data.substr(6, 4), data.substr(3, 2),
                                            data.substr(0, 2), data.substr(11), offset[0], offset.substr(1));
        if (const auto moment = DateTime::TryParse(iso))
            return *moment;
    }
    Fail("ParseDateTime: incorrect format for string {}", data);
}

} // namespace vm
