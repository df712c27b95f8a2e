/*
 * Formats gear differences as coloured text, taking the effect wording from LangHelper and the
 * colour tags from Utils.
 */
#include "rules/util/string_helper.h"

#include "base/text.h"
#include "rules/util/lang_helper.h"
#include "rules/util/utils.h"

#include <vector>

namespace vm {

// A negative number brings its own minus sign. Zero counts as no gain and gives " (0)" in red.
std::string StringHelper::CreateBonusString(int value) {
    return Utils::ColoredString(fmt::format(" ({}{})", value > 0 ? "+" : "", value),
                                value > 0 ? RGBAColor::Green : RGBAColor::Red);
}

std::string StringHelper::CreateSpecialsString(const CombatEffectDesc* specials, const CombatEffectDesc* newSpecials,
                                               bool isChangeItem) {
    std::vector<std::string> lines;
    if (specials) {
        const std::string text = LangHelper::GetEffect(*specials);
        // The old effect is marked as lost when the item is being swapped; otherwise it stands
        // uncoloured.
        lines.push_back(isChangeItem ? Utils::ColoredString("-" + text, RGBAColor::Red) : text);
    }
    if (newSpecials)
        lines.push_back(Utils::ColoredString("+" + LangHelper::GetEffect(*newSpecials), RGBAColor::Green));
    return Join(lines, "\n");
}

} // namespace vm
