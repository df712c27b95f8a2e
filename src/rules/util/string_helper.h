#pragma once

#include <string>

namespace vm {

struct CombatEffectDesc;

/// The coloured texts that compare two pieces of gear.
class StringHelper {
public:
    /// " (+5)" in green or " (-3)" in red.
    static std::string CreateBonusString(int value);
    /// Either effect may be null.
    static std::string CreateSpecialsString(const CombatEffectDesc* specials, const CombatEffectDesc* newSpecials,
                                            bool isChangeItem);
};

} // namespace vm
